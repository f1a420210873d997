/*
 * Command-line front end of the development sign-in. It parses the options, runs DevSignIn once
 * inside the event loop, prints the outcome to standard output or standard error, and exits with 0
 * or 1.
 */
#include "tools/dev-signin/DevSignIn.h"
#include "ui/core/settings/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>

using namespace parlora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("parlora-dev-signin");

    QCommandLineParser parser;
    parser.setApplicationDescription("Signs Parlora in to a development account of the local dictation service.");
    parser.addHelpOption();
    const QCommandLineOption baseUrl("base-url", "The service's origin.", "url", defaultServiceBaseUrl());
    const QCommandLineOption email("email", "The development account.", "email", "dev@parlora.local");
    const QCommandLineOption passwordFile("password-file",
        "File holding the account's password; created with a random one when missing.", "path",
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Parlora/dev-account-password");
    parser.addOptions({ baseUrl, email, passwordFile });
    // Ends the process itself after --help or an unknown option, so the code below sees only valid
    // options.
    parser.process(app);

    SettingsStore store(SettingsStore::defaultFilePath());
    // signIn keeps a reference to the store, so the store is declared first and destroyed last.
    // The callbacks capture these locals by reference, which holds because exec() returns before
    // they go.
    DevSignIn signIn({ parser.value(baseUrl), parser.value(email), parser.value(passwordFile) }, store);
    int status = 0;
    // Started from the event loop, so that even an immediate failure finds it running.
    QMetaObject::invokeMethod(
        &app,
        [&] {
            signIn.run([&](std::optional<QString> error) {
                if (error) {
                    QTextStream(stderr) << "parlora-dev-signin: " << *error << '\n';
                    status = 1;
                } else {
                    QTextStream(stdout) << "Signed in as " << parser.value(email) << "; token in " << store.filePath()
                                        << '\n';
                }
                QCoreApplication::exit(status);
            });
        },
        Qt::QueuedConnection);
    // exit(status) makes exec() return that status: 0 for a success, 1 for an error.
    return QCoreApplication::exec() == 0 ? status : 1;
}
