// The main window as a user drives it with the keyboard alone, and as a screen reader sees it: the
// parlora app against the reference service on 127.0.0.1, keys pressed with xdotool, the window
// read from outside the process over the accessibility bus.
#include "tests/e2e/MainWindowFixture.h"
#include "tests/support/Await.h"
#include "tests/support/QtPrinters.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace parlora::test;

namespace {

const QString email = QStringLiteral("reader@example.com");
// Chosen before; signing out keeps them.
const QJsonObject otherSettings { { "parlora.language", "en" }, { "parlora.autoCopy", "true" } };

QString randomPassword()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

class MainWindowEndToEnd : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_NO_FATAL_FAILURE(startService());
        ASSERT_NO_FATAL_FAILURE(writeSettings(otherSettings));
        ASSERT_NO_FATAL_FAILURE(startWindow());
        // Signed out, the focus starts in the e-mail field of the focused window.
        ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
            const auto window = tree.find("frame", "Parlora");
            return window && window->has("active") && isFocused(tree, "text", "Email");
        })) << "the window did not start signed out with the focus in Email\n"
            << lastTree.dump() << "\n"
            << app.transcript();
    }

    void TearDown() override
    {
        target.finish();
        app.finish();
        service.finish();
        expectTargetKeptFocus();
        expectNotInLogs({ { "password", password }, { "wrong password", wrongPassword }, { "first token", firstToken },
                            { "second token", secondToken } },
            { { "app", &app }, { "service", &service } });
    }

    // Types into the focused e-mail field and waits until the field holds the text.
    void typeEmail()
    {
        ASSERT_TRUE(xdotool({ "type", email }));
        ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
            const auto field = tree.find("text", "Email");
            return field && field->text == email;
        })) << lastTree.dump();
    }

    // Waits for the signed-in view on `record`, the keyboard on its tab, and for the token it
    // stored; returns the token.
    QString expectSignedIn()
    {
        const bool shown = waitForTree([](const AccessibleTree &tree) {
            const auto record = tree.find("page tab", "Record");
            return record && record->has("selected") && record->has("focused") && tree.find("push button", "Sign out");
        });
        EXPECT_TRUE(shown) << "the signed-in view on record did not show\n" << lastTree.dump();
        if (!shown)
            return {};
        for (const QString &tab : QStringList { "History", "Dictionary" }) {
            const auto other = lastTree.find("page tab", tab);
            EXPECT_TRUE(other && !other->has("selected")) << tab.toStdString() << "\n" << lastTree.dump();
        }
        EXPECT_TRUE(lastTree.find("heading", "Parlora")) << lastTree.dump();
        QString token = settings().value("parlora.token").toString();
        EXPECT_FALSE(token.isEmpty()) << readFile(settingsPath()).toStdString();
        return token;
    }

    const QString password = randomPassword();
    const QString wrongPassword = randomPassword();
    QString firstToken;
    QString secondToken;
};

TEST_F(MainWindowEndToEnd, KeyboardAloneCreatesAnAccountSignsOutAndInAndTheStoredTokenDictates)
{
    // Tab goes through the card in reading order to the link that switches to a new account.
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "password text", "Password"));
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "push button", "Sign in"));
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "push button", "New here? Create an account"));
    // Pressed, the link switches the card and keeps the focus.
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("space", "push button", "Have an account? Sign in"));
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("shift+Tab", "push button", "Create account"));
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("shift+Tab", "password text", "Password"));
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("shift+Tab", "text", "Email"));

    ASSERT_NO_FATAL_FAILURE(typeEmail());
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "password text", "Password"));
    ASSERT_NO_FATAL_FAILURE(typeSecret(password));
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "push button", "Create account"));
    ASSERT_TRUE(xdotool({ "key", "Return" }));
    firstToken = expectSignedIn();
    ASSERT_FALSE(firstToken.isEmpty());

    // The record screen may have stored choices of its own by now; sign-out keeps them all.
    QJsonObject keptSettings = settings();
    keptSettings.remove("parlora.token");
    for (auto stored = otherSettings.begin(); stored != otherSettings.end(); ++stored)
        EXPECT_EQ(keptSettings.value(stored.key()), stored.value()) << stored.key().toStdString();
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("shift+Tab", "push button", "Sign out"));
    // A fresh card, its focus in the e-mail field again.
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("space", "text", "Email"));
    EXPECT_TRUE(lastTree.find("push button", "Sign in")) << lastTree.dump();
    EXPECT_TRUE(settings() == keptSettings)
        << "sign-out takes the token and only the token: " << readFile(settingsPath()).toStdString();

    // Enter in a field submits.
    ASSERT_NO_FATAL_FAILURE(typeEmail());
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "password text", "Password"));
    ASSERT_NO_FATAL_FAILURE(typeSecret(password));
    ASSERT_TRUE(xdotool({ "key", "Return" }));
    secondToken = expectSignedIn();
    ASSERT_FALSE(secondToken.isEmpty());

    // The pill's dictation signs its request with what the window stored.
    ASSERT_NO_FATAL_FAILURE(focusTarget());
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));
    ASSERT_NO_FATAL_FAILURE(waitForMicrophone());
    ASSERT_NO_FATAL_FAILURE(say(sentence));
    ASSERT_TRUE(xdotool({ "key", "ctrl+shift+space" }));
    expectInserted(sentence);
}

TEST_F(MainWindowEndToEnd, TheCardNamesEachControlTabsThroughThemInOrderAndAlertsAWrongPassword)
{
    ASSERT_FALSE(createAccount(email, password).isEmpty());
    const QString footerNotice = "label: Parlora turns your voice into text through its dictation service. "
                                 "Your dictations are handled as the Privacy Policy describes.";
    EXPECT_EQ(lastTree.shown(),
        QStringList({ "application: Parlora", "frame: Parlora", "heading: Parlora",
            "label: Speak naturally. Get polished text.", "form: Sign in", "text: Email", "password text: Password",
            "push button: Sign in", "push button: New here? Create an account", footerNotice, "push button: Terms",
            "push button: Privacy" }))
        << lastTree.dump();
    // Tab meets the controls in the order they are read, and comes round again.
    const std::pair<QString, QString> tabChain[] = { { "password text", "Password" }, { "push button", "Sign in" },
        { "push button", "New here? Create an account" }, { "push button", "Terms" }, { "push button", "Privacy" },
        { "text", "Email" } };
    for (const auto &[role, name] : tabChain)
        ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", role, name));

    ASSERT_NO_FATAL_FAILURE(typeEmail());
    ASSERT_NO_FATAL_FAILURE(pressMovingFocusTo("Tab", "password text", "Password"));
    ASSERT_NO_FATAL_FAILURE(typeSecret(wrongPassword));
    ASSERT_TRUE(xdotool({ "key", "Return" }));

    ASSERT_TRUE(waitForTree([](const AccessibleTree &tree) {
        return tree.find("alert", "Wrong email or password.") && tree.find("push button", "Sign in");
    })) << lastTree.dump();
    EXPECT_EQ(lastTree.find("text", "Email").value_or(AccessibleNode()).text, email) << "the typed e-mail stays";
    EXPECT_TRUE(lastTree.find("push button", "Sign in")->has("enabled")) << lastTree.dump();
    EXPECT_FALSE(settings().contains("parlora.token"));
}

} // namespace
