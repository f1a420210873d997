/*
 * Tests the dictionary editor against a test HTTP server: it loads the terms as lines of text,
 * sends the edited lines back and shows what the service kept. The fixture answers a GET with its
 * stored terms and a PUT with a prepared answer or the request's own body. Saving depends on a
 * finished load, so most tests load first and then wait for saving() to fall back to false.
 */
#include "ui/main/dictionary/DictionaryScreen.h"

#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHttpServer.h"
#include "ui/core/service/NetworkTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace parlora;
using namespace parlora::test;

namespace {

QByteArray termsJson(const QStringList &terms)
{
    return QJsonDocument(QJsonObject { { "terms", QJsonArray::fromStringList(terms) } }).toJson();
}

class DictionaryScreenTest : public ::testing::Test
{
protected:
    // Made when the test has set the service up, as the shell makes it when the tab is shown.
    DictionaryScreen &screen()
    {
        // The first call creates the screen and so starts the load. A test that needs another
        // server answer for the load must set it before touching screen().
        if (!m_screen)
            m_screen = std::make_unique<DictionaryScreen>(DictionaryScreen::Dependencies {
                createServiceClient(
                    { server.baseUrl(), [] { return QStringLiteral("tok"); }, std::make_shared<NetworkTransport>() }),
                [this] { ++signOuts; } });
        return *m_screen;
    }

    void loadAndWait()
    {
        ASSERT_TRUE(waitUntil([&] { return screen().loaded(); }));
    }

    // Needs a loaded dictionary, since save() does nothing before that. The first check relies on
    // saving() being true as soon as save() returns.
    void saveAndWait()
    {
        screen().save();
        ASSERT_TRUE(screen().saving());
        ASSERT_TRUE(waitUntil([&] { return !screen().saving(); }));
    }

    QList<RecordedRequest> puts() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.method == "PUT")
                found.append(request);
        }
        return found;
    }

    QStringList stored { "Kubernetes", "PostgreSQL" };
    // What the service answers to a save, else the terms as sent.
    std::optional<TestResponse> putAnswer;
    // Reads stored and putAnswer at each request, so tests can change them between calls. Without
    // a putAnswer the PUT body is echoed, as if the service kept every term.
    TestHttpServer server { [this](const RecordedRequest &request) {
        if (request.method == "GET")
            return TestResponse::json(200, termsJson(stored));
        return putAnswer.value_or(TestResponse::json(200, request.body));
    } };
    int signOuts = 0;

private:
    // Declared last and so destroyed first, while the server and the counter its callback uses
    // still exist.
    std::unique_ptr<DictionaryScreen> m_screen;
};

TEST_F(DictionaryScreenTest, ShowsTheTermsAsLinesAndSavesEveryLineAsTyped)
{
    EXPECT_FALSE(screen().canSave()) << "the editor waits for the dictionary";
    loadAndWait();
    EXPECT_EQ(screen().text(), "Kubernetes\nPostgreSQL");
    EXPECT_TRUE(screen().canSave());

    // The service answers with two terms although three lines are sent, which shows that the
    // editor afterwards takes its text from the answer.
    putAnswer = TestResponse::json(200, termsJson(stored));
    screen().setText("Kubernetes\nPostgreSQL\n");
    screen().save();
    EXPECT_EQ(screen().saveLabel(), "Saving…");
    EXPECT_FALSE(screen().canSave());
    screen().save();
    ASSERT_TRUE(waitUntil([&] { return !screen().saving(); }));

    ASSERT_EQ(puts().size(), 1) << "a second save while saving is ignored";
    // The newline at the end makes a third, empty line, and it is sent as it is: dropping blank
    // terms is left to the service.
    EXPECT_EQ(QJsonDocument::fromJson(puts().first().body).object().value("terms").toArray(),
        QJsonArray({ "Kubernetes", "PostgreSQL", "" }));
    EXPECT_EQ(screen().text(), "Kubernetes\nPostgreSQL");
    EXPECT_EQ(screen().message(), "Saved 2 terms.");
    EXPECT_EQ(screen().saveLabel(), "Save");
}

TEST_F(DictionaryScreenTest, TheMessageCountsTheTermsTheServiceKept)
{
    loadAndWait();
    // The editor's text is not changed between the cases, so the number can only come from the
    // answer. One term gets the singular, and spaces around a term are shown as returned.
    const std::pair<QStringList, QString> cases[] = {
        { {}, "Saved 0 terms." },
        { { "  spaced  " }, "Saved 1 term." },
        { { "a", "b", "c" }, "Saved 3 terms." },
    };
    for (const auto &[kept, message] : cases) {
        putAnswer = TestResponse::json(200, termsJson(kept));
        saveAndWait();
        EXPECT_EQ(screen().message(), message);
        EXPECT_EQ(screen().text(), kept.join('\n'));
    }
}

TEST_F(DictionaryScreenTest, AFailedSaveKeepsWhatWasTypedAndShowsTheFailure)
{
    loadAndWait();
    putAnswer = TestResponse::json(500, R"({"error":"internal_error","message":"boom"})");
    // The blank line and the space at the end would show any tidying of the text when a save
    // fails.
    screen().setText("Kubernetes\n\nkubectl ");

    saveAndWait();

    EXPECT_EQ(screen().message(), "Something went wrong on the server.");
    EXPECT_EQ(screen().text(), "Kubernetes\n\nkubectl ");
    EXPECT_TRUE(screen().canSave());
    EXPECT_EQ(signOuts, 0);
}

TEST_F(DictionaryScreenTest, ADictionaryThatCannotBeLoadedLeavesTheEditorDisabled)
{
    server.setHandler([](const RecordedRequest &) { return TestResponse::json(503, R"({"error":"internal_error"})"); });

    ASSERT_TRUE(waitUntil([&] { return !screen().message().isEmpty(); }));

    EXPECT_EQ(screen().message(), "Something went wrong on the server.");
    EXPECT_FALSE(screen().loaded());
    // Saving stays blocked after a failed load; otherwise the empty editor could replace a
    // dictionary the user never saw.
    screen().save();
    EXPECT_FALSE(screen().saving());
    EXPECT_TRUE(puts().isEmpty());
}

TEST_F(DictionaryScreenTest, AnUnauthorizedLoadOrSaveSignsOut)
{
    auto unauthorized = TestResponse::json(401, R"({"error":"unauthorized","message":"expired"})");
    loadAndWait();
    putAnswer = unauthorized;
    saveAndWait();
    EXPECT_EQ(signOuts, 1);
    // An expired session is passed on through the sign-out callback and leaves no message on the
    // screen.
    EXPECT_EQ(screen().message(), "");

    server.setHandler([&](const RecordedRequest &) { return unauthorized; });
    // The first screen has already loaded, so a second one is made to meet the 401 during its
    // load. It adds to the same counter: one sign-out from the save and one from this load make 2.
    DictionaryScreen again({ createServiceClient({ server.baseUrl(), {}, std::make_shared<NetworkTransport>() }),
        [this] { ++signOuts; } });
    EXPECT_TRUE(waitUntil([&] { return signOuts == 2; }));
}

} // namespace
