#pragma once

#include "ui/core/service/ServiceClient.h"
#include "ui/core/settings/SettingsStore.h"

#include <QObject>

namespace parlora {

struct DevAccount {
    QString baseUrl;
    QString email;
    // Holds the account's password; made with a random one (mode 0600) when missing.
    QString passwordFile;
};

// Makes sure the settings store holds a token the service accepts: a stored token that still
// works is kept; otherwise the development account signs in, and is created first if needed.
class DevSignIn : public QObject
{
public:
    DevSignIn(DevAccount account, SettingsStore &store);

    // Calls `finished` once, with an error text on failure.
    void run(std::function<void(std::optional<QString> error)> finished);

private:
    void signIn();
    void keep(const Result<TokenAnswer, ApiError> &answer);
    void fail(const QString &error);

    DevAccount m_account;
    SettingsStore &m_store;
    QString m_token;
    QString m_password;
    ServiceClient m_client;
    std::function<void(std::optional<QString>)> m_finished;
};

} // namespace parlora
