#pragma once

#include "src/host/login/LoginItemFile.h"

namespace parlora::host {

// macOS: a per-user launch agent, ~/Library/LaunchAgents/<product>.plist, run at login.
class LaunchAgent final : public LoginItemFile
{
public:
    explicit LaunchAgent(QString programPath);

protected:
    Result<QString, QString> folder() const override;
    QByteArray content() const override;
};

} // namespace parlora::host
