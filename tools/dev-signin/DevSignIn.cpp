/*
 * Runs one sign-in as a chain of asynchronous service calls. run() tries the stored token first;
 * when the service refuses it, or there is none, signIn() logs in with the password from the file
 * and registers the account if the login is rejected. The answers end in keep(), which stores the
 * token, or in fail(), and both report through m_finished. The client reads m_token through a
 * callback, so changing that member changes what later requests are given.
 */
#include "tools/dev-signin/DevSignIn.h"

#include "base/WholeFile.h"
#include "tools/dev-signin/Logging.h"
#include "ui/core/errors/UserMessage.h"
#include "ui/core/settings/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace parlora {
namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Returns nullopt with `error` set on failure. An existing file is read with surrounding white
// space trimmed, so a final newline does no harm.
std::optional<QString> readOrCreatePassword(const QString &path, QString *error)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly))
        return QString::fromUtf8(existing.readAll()).trimmed();
    // A file that exists but can't be read is not replaced: a fresh random password would no
    // longer match the account.
    if (existing.exists()) {
        *error = "cannot read " + path + ": " + existing.errorString();
        return std::nullopt;
    }
    // 24 bytes are filled as 6 32-bit words and make 32 Base64 characters, with no padding.
    QByteArray random(24, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QString password = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const auto written = writeWholeFile(path, password.toUtf8(), ownerOnly); !written) {
        *error = "cannot write " + path + ": " + written.error();
        return std::nullopt;
    }
    return password;
}

} // namespace

// m_client is declared after m_account and m_token, so both exist when it is built from them.
DevSignIn::DevSignIn(DevAccount account, SettingsStore &store)
    : m_account(std::move(account))
    , m_store(store)
    , m_client(createServiceClient({ m_account.baseUrl, [this] { return m_token; }, {} }))
{ }

void DevSignIn::run(std::function<void(std::optional<QString>)> finished)
{
    m_finished = std::move(finished);
    m_token = m_store.get(settings_keys::token).value_or(QString());
    if (m_token.isEmpty()) {
        signIn();
        return;
    }
    m_client.usage(whenAlive(this, [this](const Result<UsageRecord, ApiError> &usage) {
        if (usage.ok()) {
            qCInfo(lcDevSignIn) << "the stored token is still accepted";
            m_finished(std::nullopt);
        } else if (isUnauthorized(usage.error())) {
            // Only a refused token leads to a new sign-in; other errors, such as a failed
            // connection, end the run and leave the stored token alone.
            signIn();
        } else {
            fail(userMessage(usage.error()));
        }
    }));
}

void DevSignIn::signIn()
{
    // From here the client's token callback no longer hands out the refused token.
    m_token.clear();
    QString error;
    const std::optional<QString> password = readOrCreatePassword(m_account.passwordFile, &error);
    if (!password) {
        fail(error);
        return;
    }
    m_password = *password;
    m_client.login(m_account.email, m_password, whenAlive(this, [this](const Result<TokenAnswer, ApiError> &answer) {
        // Rejected credentials can mean a missing account or a different password. Registering
        // tells them apart: it succeeds in the first case and answers email_taken in the second,
        // which keep() explains.
        if (answer.ok() || answer.error().code != "invalid_credentials") {
            keep(answer);
            return;
        }
        qCInfo(lcDevSignIn) << "creating the development account";
        m_client.registerAccount(m_account.email, m_password,
            whenAlive(this, [this](const Result<TokenAnswer, ApiError> &created) { keep(created); }));
    }));
}

void DevSignIn::keep(const Result<TokenAnswer, ApiError> &answer)
{
    if (!answer.ok()) {
        if (answer.error().code == "email_taken")
            fail(m_account.email + " exists with a password other than the one in " + m_account.passwordFile);
        else
            fail(userMessage(answer.error()));
        return;
    }
    m_store.set(settings_keys::token, answer.value().accessToken);
    // The store only logs a failed write; read the file afresh to be sure the app will see it.
    if (SettingsStore(m_store.filePath()).get(settings_keys::token) != answer.value().accessToken) {
        fail("cannot write the token to " + m_store.filePath());
        return;
    }
    m_finished(std::nullopt);
}

void DevSignIn::fail(const QString &error)
{
    m_finished(error);
}

} // namespace parlora
