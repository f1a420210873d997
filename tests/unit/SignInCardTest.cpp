/*
 * Covers sign-in from the field rules up to a signed-in shell. The first tests call the email and
 * field checks directly with tables of input. The fixture then joins a real card and shell to a
 * local HTTP server: submit() checks the fields, sends the request, and passes a received token to
 * the shell, which stores it and changes its view. The card is busy from submit() until the
 * answer, so tests wait for that to end before they read the result.
 */
#include "ui/main/signin/SignInCard.h"

#include "tests/support/Await.h"
#include "tests/support/FakeDesktopAdapter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"
#include "ui/main/MainShell.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;

namespace {

TEST(SignInFieldsTest, EmailFollowsTheHtmlRule)
{
    // Nothing is trimmed, so a space or line break at either end makes an address invalid. A
    // domain label may hold 63 characters, hence 63 letters pass and 64 fail, and a hyphen may not
    // begin or end it.
    const std::pair<QString, bool> cases[] = {
        { "ada@example.com", true },
        { "a.b+c!#$%&'*/=?^_`{|}~-@x", true },
        { "ada@localhost", true },
        { "ada@sub-domain.example.co", true },
        { "", false },
        { "ada", false },
        { "ada@", false },
        { "@example.com", false },
        { "ada@@example.com", false },
        { "ada @example.com", false },
        { " ada@example.com", false },
        { "ada@example.com\n", false },
        { "ada@-example.com", false },
        { "ada@example-.com", false },
        { "ada@example..com", false },
        { "ada@exa_mple.com", false },
        { "ädä@example.com", false },
        { "ada@" + QString(63, 'a') + ".com", true },
        { "ada@" + QString(64, 'a') + ".com", false },
    };
    for (const auto &[email, valid] : cases)
        EXPECT_EQ(isValidEmail(email), valid) << email.toStdString();
}

TEST(SignInFieldsTest, EmptyFieldsAndShortNewPasswordsStopTheSubmission)
{
    using Field = FieldProblem::Field;
    // An empty `stops` means that the submission may go ahead.
    struct Case {
        SignInMode mode;
        QString email;
        QString password;
        std::optional<Field> stops;
    };
    // The minimum of eight characters holds for new accounts only: 1234567 passes at Login and
    // stops RegisterAccount, where 12345678 passes. A single space counts as a password, since it
    // isn't trimmed away.
    const Case cases[] = {
        { SignInMode::Login, "", "secret", Field::Email },
        { SignInMode::Login, "nope", "secret", Field::Email },
        { SignInMode::Login, "ada@example.com", "", Field::Password },
        { SignInMode::RegisterAccount, "ada@example.com", "", Field::Password },
        { SignInMode::Login, "ada@example.com", "1234567", std::nullopt },
        { SignInMode::RegisterAccount, "ada@example.com", "1234567", Field::Password },
        { SignInMode::RegisterAccount, "ada@example.com", "12345678", std::nullopt },
        { SignInMode::Login, "ada@example.com", " ", std::nullopt },
    };
    for (const auto &c : cases) {
        const auto problem = checkSignInFields(c.mode, c.email, c.password);
        EXPECT_EQ(problem.has_value(), c.stops.has_value())
            << c.email.toStdString() << " / " << c.password.toStdString();
        // Both must hold a value before either is dereferenced; a mismatch has already been
        // reported by the check above.
        if (problem && c.stops) {
            EXPECT_EQ(problem->field, *c.stops);
            EXPECT_FALSE(problem->hint.isEmpty());
        }
    }
}

class SignInCardTest : public ::testing::Test
{
protected:
    void SetUp() override { shell.start(); }

    void fill(const QString &email, const QString &password)
    {
        card.setEmail(email);
        card.setPassword(password);
    }

    // Submits and waits until the card is idle again.
    void submitAndWait()
    {
        // The card has to be busy as soon as submit() returns, or the wait below would end before
        // the request had been answered. A failed ASSERT leaves this helper only, not the test
        // that called it.
        card.submit();
        ASSERT_TRUE(card.busy());
        ASSERT_TRUE(waitUntil([&] { return !card.busy(); }));
    }

    static QJsonObject bodyOf(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

    // The order of these members matters: the shell and the card take the transport and the
    // server's address when they are built, and the card, whose callback uses the shell, is
    // destroyed before it.
    FakeDesktopAdapter adapter;
    TestHttpServer server { [](const RecordedRequest &) {
        return TestResponse::json(200, R"({"access_token":"tok-1","token_type":"bearer"})");
    } };
    std::shared_ptr<HttpTransport> transport = std::make_shared<NetworkTransport>();
    MainShell shell { adapter, transport, server.baseUrl() };
    SignInCard card { { transport, server.baseUrl(), [this](const QString &token) { shell.signIn(token); } } };
};

TEST_F(SignInCardTest, ASevenCharacterPasswordCreatesNoAccountButSignsIn)
{
    card.switchMode();
    ASSERT_EQ(card.mode(), SignInMode::RegisterAccount);
    fill("ada@example.com", "1234567");

    // No wait is needed: the short password is caught inside submit(), so the card doesn't become
    // busy.
    card.submit();
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(card.hintField(), SignInCard::Field::Password);

    // Switching the mode keeps both fields, so the same seven characters are now sent as a login.
    card.switchMode();
    EXPECT_EQ(card.email(), "ada@example.com");
    EXPECT_EQ(card.password(), "1234567");
    submitAndWait();

    // The record screen shown after the sign-in makes its own requests.
    ASSERT_EQ(std::count_if(server.requests().begin(), server.requests().end(),
                  [](const RecordedRequest &request) { return request.target.startsWith("/v1/auth/"); }),
        1);
    EXPECT_EQ(server.requests().first().target, "/v1/auth/login");
    EXPECT_EQ(
        bodyOf(server.requests().first()), (QJsonObject { { "email", "ada@example.com" }, { "password", "1234567" } }));
    EXPECT_FALSE(server.requests().first().headers.contains("authorization"));
}

TEST_F(SignInCardTest, FailureShowsItsMessageAndKeepsTheTypedText)
{
    // The last two cases answer 200 with a missing or an empty token: the status alone doesn't
    // make a sign-in.
    const struct {
        TestResponse answer;
        QString error;
    } cases[] = {
        { TestResponse::json(401, R"({"error":"invalid_credentials","message":"bad"})"), "Wrong email or password." },
        { TestResponse::json(200, R"({"token_type":"bearer"})"), "Something went wrong." },
        { TestResponse::json(200, R"({"access_token":"","token_type":"bearer"})"), "Something went wrong." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // `c` names an element of `cases`, which outlives the loop, so the handler's reference
        // stays valid until the next handler replaces it.
        server.setHandler([&c](const RecordedRequest &) { return c.answer; });
        fill("ada@example.com", "wrong password");

        card.submit();
        EXPECT_EQ(card.submitLabel(), "Please wait…");
        ASSERT_TRUE(waitUntil([&] { return !card.busy(); }));

        EXPECT_EQ(card.error(), c.error);
        EXPECT_EQ(shell.view(), MainShell::View::SignedOut);
        EXPECT_FALSE(adapter.storage().get("parlora.token"));
    }
    EXPECT_EQ(card.submitLabel(), "Sign in");
    EXPECT_EQ(card.email(), "ada@example.com");
    EXPECT_EQ(card.password(), "wrong password");

    // The error belongs to the attempt that failed and goes with the mode, while the typed email
    // stays.
    card.switchMode();
    EXPECT_EQ(card.error(), "");
    EXPECT_EQ(card.email(), "ada@example.com");
}

TEST_F(SignInCardTest, CreatingAnAccountSignsInWithItsTokenOnTheRecordTab)
{
    // Another tab is chosen first, so the last check can tell that signing in moves the user to
    // the record tab.
    shell.selectTab("history");
    card.switchMode();
    // The leading space makes this email invalid, so the hint points at the email field and
    // nothing is sent.
    fill(" ada@example.com", "long enough");
    card.submit();
    EXPECT_EQ(card.hintField(), SignInCard::Field::Email);
    // The spaces around the password are part of it and must reach the server unchanged.
    fill("ada@example.com", " long enough ");

    submitAndWait();

    EXPECT_EQ(server.requests().first().target, "/v1/auth/register");
    EXPECT_EQ(bodyOf(server.requests().first()).value("password"), " long enough ");
    EXPECT_EQ(adapter.storage().get("parlora.token"), "tok-1");
    EXPECT_EQ(shell.view(), MainShell::View::SignedIn);
    EXPECT_EQ(shell.selectedTab(), "record");
}

} // namespace
