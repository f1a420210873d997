/*
 * Keeps the state of the privacy page and announces changes to it through one signal, changed.
 * Recordings and history go through openConfirmation() and confirmDeletion(), the account through
 * openAccountForm(), the typed word and deleteAccount(); both paths meet in startDeletion().
 * m_busy is set there and cleared in finishDeletion(), and it blocks further deletions from this
 * page in between. Errors from the settings, the switch and deletions end in fail(), which shows
 * them or signs out.
 */
#include "ui/main/privacy/PrivacySettingsScreen.h"

#include "ui/core/errors/UserMessage.h"
#include "ui/main/MainPages.h"
#include "ui/main/privacy/Deletions.h"
#include "ui/main/privacy/SaveRecordings.h"

#include <QVariantMap>

namespace parlora {

namespace {

using Deletion = PrivacySettingsScreen::Deletion;

// Turns the optional kind into the enum QML sees, where an empty value becomes None.
Deletion deletionOf(const std::optional<DeletionKind> &kind)
{
    if (!kind)
        return Deletion::None;
    switch (*kind) {
    case DeletionKind::Recordings:
        return Deletion::Recordings;
    case DeletionKind::History:
        return Deletion::History;
    case DeletionKind::Account:
        break;
    }
    return Deletion::Account;
}

// Recordings and history, which share the confirmation panel.
std::optional<DeletionKind> dataKind(Deletion deletion)
{
    // None and Account give no kind, so openConfirmation() ignores them and the account can't be
    // deleted without the typed word.
    if (deletion == Deletion::Recordings)
        return DeletionKind::Recordings;
    if (deletion == Deletion::History)
        return DeletionKind::History;
    return std::nullopt;
}

} // namespace

// m_dependencies must stay declared before m_saveRecordings, whose initializer uses its client.
// The switch starts as on until the settings arrive.
PrivacySettingsScreen::PrivacySettingsScreen(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_saveRecordings(true,
          sendSaveRecordings(m_dependencies.client, whenAlive(this, [this](const ApiError &error) { fail(error); })))
{
    connect(&m_saveRecordings, &OptimisticSwitch::valueChanged, this, &PrivacySettingsScreen::changed);
    m_dependencies.client.settings(whenAlive(this, [this](Result<PrivacySettings, ApiError> result) {
        if (!result) {
            fail(result.error());
            return;
        }
        m_saveRecordings.loaded(result.value().saveAudio);
    }));
}

void PrivacySettingsScreen::setSaveRecordings(bool on)
{
    m_saveRecordings.choose(on);
}

PrivacySettingsScreen::Deletion PrivacySettingsScreen::confirmation() const
{
    return deletionOf(m_confirmation);
}

QString PrivacySettingsScreen::confirmationTitle() const
{
    return m_confirmation ? deletionTexts(*m_confirmation).title : QString();
}

QString PrivacySettingsScreen::confirmationBody() const
{
    return m_confirmation ? deletionTexts(*m_confirmation).body : QString();
}

PrivacySettingsScreen::Deletion PrivacySettingsScreen::busy() const
{
    return deletionOf(m_busy);
}

QVariantList PrivacySettingsScreen::dataButtons() const
{
    // Built anew on each read, because a label depends on m_busy.
    QVariantList buttons;
    for (const DeletionKind kind : { DeletionKind::Recordings, DeletionKind::History }) {
        buttons.append(QVariantMap { { QStringLiteral("kind"), QVariant::fromValue(deletionOf(kind)) },
            { QStringLiteral("label"), buttonLabel(kind) } });
    }
    return buttons;
}

QString PrivacySettingsScreen::buttonLabel(DeletionKind kind) const
{
    const DeletionTexts &texts = deletionTexts(kind);
    // An empty m_busy equals no kind, so the normal label shows when nothing is under way.
    return m_busy == kind ? texts.busyButton : texts.button;
}

void PrivacySettingsScreen::setTypedConfirmation(const QString &text)
{
    // An unchanged text emits nothing, so a field bound in both directions doesn't keep triggering
    // itself.
    if (text == m_typedConfirmation)
        return;
    m_typedConfirmation = text;
    emit changed();
}

void PrivacySettingsScreen::openPrivacyPolicy() const
{
    m_dependencies.openPage(main_pages::privacy);
}

void PrivacySettingsScreen::openConfirmation(Deletion kind)
{
    const auto opened = dataKind(kind);
    if (!opened || m_busy)
        return;
    // openAccountForm() resets the confirmation in the same way, so the panel and the form are not
    // open together.
    m_accountFormOpen = false;
    m_confirmation = opened;
    emit changed();
}

void PrivacySettingsScreen::closeConfirmation()
{
    m_confirmation.reset();
    emit changed();
}

void PrivacySettingsScreen::confirmDeletion()
{
    if (!m_confirmation || m_busy)
        return;
    // Copied first, because the reset on the next line empties the optional. No signal is needed
    // here, as startDeletion() emits it.
    const DeletionKind kind = *m_confirmation;
    m_confirmation.reset();
    startDeletion(kind);
}

void PrivacySettingsScreen::openAccountForm()
{
    if (m_busy)
        return;
    m_confirmation.reset();
    m_typedConfirmation.clear();
    m_accountFormOpen = true;
    emit changed();
}

void PrivacySettingsScreen::closeAccountForm()
{
    // The typed text stays until openAccountForm() clears it.
    m_accountFormOpen = false;
    emit changed();
}

void PrivacySettingsScreen::deleteAccount()
{
    // The open form is checked too, because the typed word outlives closeAccountForm(). The word
    // must match exactly: "delete" or "DELETE " with a space doesn't count.
    if (!m_accountFormOpen || !canDeleteAccount())
        return;
    m_accountFormOpen = false;
    m_typedConfirmation.clear();
    startDeletion(DeletionKind::Account);
}

void PrivacySettingsScreen::startDeletion(DeletionKind kind)
{
    // Set before run(), which sends the first call at once and whose report clears it again.
    m_busy = kind;
    m_message.clear();
    emit changed();
    // If the page is gone when the report comes, the deletion has still run its course and just
    // its message is not shown.
    m_dependencies.deletions.run(kind, m_dependencies.client,
        whenAlive(this, [this, kind](Result<DeletionTotal, ApiError> result) { finishDeletion(kind, result); }));
}

void PrivacySettingsScreen::finishDeletion(DeletionKind kind, const Result<DeletionTotal, ApiError> &result)
{
    // Cleared before either branch emits changed, so the view sees the buttons enabled along with
    // the message.
    m_busy.reset();
    if (!result) {
        fail(result.error());
        return;
    }
    // A finished account deletion never comes here: the shell has signed out.
    m_messageIsError = kind == DeletionKind::Account;
    // For an account this means that the last allowed call still reported more, so the text asks
    // for another try.
    m_message = m_messageIsError ? QStringLiteral("Your account is still being deleted. Please try again.")
                                 : deletionDoneMessage(kind, result.value().deleted);
    emit changed();
}

void PrivacySettingsScreen::fail(const ApiError &error)
{
    const bool unauthorized = isUnauthorized(error);
    // An unauthorized error leaves the message as it was, but changed is still emitted for what
    // the caller has altered, such as m_busy.
    if (!unauthorized) {
        m_message = userMessage(error);
        m_messageIsError = true;
    }
    emit changed();
    // Last: the signed-out view replaces this page.
    if (unauthorized)
        m_dependencies.signOut();
}

} // namespace parlora
