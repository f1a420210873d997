#pragma once

#include "ui/core/service/ServiceClient.h"

#include <QObject>
#include <QString>

#include <functional>

namespace parlora {

class ClipTranscriber;
class DesktopAdapter;
class Deletions;

// What the shell hands a screen of the signed-in view when it makes it.
struct ScreenContext {
    // For the token current when the screen is made.
    ServiceClient client;
    // The accountKey() of that token; empty when signed out.
    QString account;
    DesktopAdapter &adapter;
    // For a service call that fails as unauthorized.
    std::function<void()> signOut;
    // A page id, or empty for none.
    std::function<void(const QString &page)> openPage;
    // The shell's, so that a clip's transcription outlives the record screen that sent it.
    ClipTranscriber &transcriber;
    // The shell's, so that a deletion goes on after the privacy settings page is gone.
    Deletions &deletions;
};

// The view-model of the screen named `screen` (a tab id, or `privacy-settings`), owned by
// `parent`; null for a name that is no screen.
QObject *createScreen(const QString &screen, const ScreenContext &context, QObject *parent);

} // namespace parlora
