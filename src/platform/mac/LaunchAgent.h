#pragma once

#include "src/platform/LoginItemFile.h"

namespace parlora::platform {

// macOS: a per-user launch agent, ~/Library/LaunchAgents/<product>.plist, run at login.
class LaunchAgent final : public LoginItemFile
{
public:
    explicit LaunchAgent(QString programPath);

protected:
    Result<QString, QString> folder() const override;
    QByteArray content() const override;
};

} // namespace parlora::platform
