#pragma once

#include "src/platform/LoginItemFile.h"

namespace parlora::platform {

// Linux and other XDG desktops: an autostart entry in $XDG_CONFIG_HOME/autostart (default
// ~/.config/autostart) that starts the program.
class XdgAutostart final : public LoginItemFile
{
public:
    explicit XdgAutostart(QString programPath);

protected:
    Result<QString, QString> folder() const override;
    QByteArray content() const override;
};

} // namespace parlora::platform
