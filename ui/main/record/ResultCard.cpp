/*
 * Shows the latest transcription and reports how copies of it went. The running timer is itself
 * the "copied" state, so starting or dropping it must be followed by `changed`.
 */
#include "ui/main/record/ResultCard.h"

#include "ui/core/locale/LanguageNames.h"
#include "ui/main/DesktopAdapter.h"

namespace parlora {

ResultCard::ResultCard(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{ }

ResultCard::~ResultCard() = default;

void ResultCard::show(const TranscriptionResult &result)
{
    m_result = result;
    emit changed();
}

QString ResultCard::details() const
{
    if (!m_result)
        return {};
    return QString::number(m_result->wordCount) + QStringLiteral(" words \u00b7 ")
        + languageNote(m_result->language, m_result->translated);
}

QString ResultCard::copyLabel() const
{
    return copied() ? QStringLiteral("Copied \u2713") : QStringLiteral("Copy");
}

void ResultCard::copy()
{
    if (text().isEmpty())
        return;
    m_dependencies.adapter.copyText(
        text(), whenAlive(this, [this](Result<Done, HostError> done) { copyFinished(done.ok()); }));
}

void ResultCard::copyFinished(bool ok)
{
    if (!ok) {
        m_dependencies.tell(copyFailedMessage());
        return;
    }
    // A second copy 1000 ms into the first one's 1500 doesn't extend it: the label falls back 500
    // ms later.
    if (m_copiedTimer)
        return;
    m_copiedTimer = m_dependencies.time->every(copiedFor, [this] {
        // Dropped on the first tick, before the signal, so that `copied()` already reads false.
        m_copiedTimer.reset();
        emit changed();
    });
    emit changed();
}

} // namespace parlora
