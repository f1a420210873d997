/*
 * Builds the property list as text, line by line, with the label and each argument passing through
 * the same XML escaping.
 */
#include "src/platform/mac/LaunchAgentPlist.h"

namespace parlora::platform {
namespace {

QString stringElement(QString text)
{
    // The ampersand has to go first: replaced last, it would also hit the ampersands that the
    // other two replacements bring in, and a path with a less-than sign would no longer read back
    // as written.
    text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    return "<string>" + text + "</string>";
}

} // namespace

QByteArray launchAgentPlist(const QString &label, const QStringList &programArguments)
{
    QString arguments;
    // Each argument becomes its own element, so a path with spaces stays one argument and needs no
    // shell quoting.
    for (const QString &argument : programArguments)
        arguments += stringElement(argument);

    // launchd reads this exact layout; every line but the last ends with one line feed.
    const QStringList lines = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)",
        R"(<plist version="1.0">)",
        "  <dict>",
        "  <key>Label</key>",
        "  " + stringElement(label),
        "  <key>AssociatedBundleIdentifiers</key>",
        "  <array></array>",
        "  <key>ProgramArguments</key>",
        "  <array>" + arguments + "</array>",
        "  <key>RunAtLoad</key>",
        "  <true/>",
        "  </dict>",
        "</plist>",
    };
    return lines.join('\n').toUtf8();
}

} // namespace parlora::platform
