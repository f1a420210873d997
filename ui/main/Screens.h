#pragma once

#include "ui/core/service/ServiceClient.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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

// A screen of the signed-in view: the one place that names it.
struct Screen {
    // A tab id, or a page id for a screen that replaces the tabs' content.
    QString name;
    // Its tab's button; empty for a screen that is no tab.
    QString tabLabel;
    // Its QML view, under ui/assets/main/.
    QString view;
    // Its view-model, owned by `parent`.
    std::function<QObject *(const ScreenContext &context, QObject *parent)> create;
};

// Every screen, the tabs in the order shown.
const QList<Screen> &screens();

// Null for a name that is no screen.
const Screen *findScreen(const QString &name);

// The tabs' ids, in the order shown.
QStringList tabNames();

} // namespace parlora
