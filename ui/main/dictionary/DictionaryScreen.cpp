/*
 * Loads the stored terms into one editable text and sends that text back as a list. The
 * constructor starts the load, and save() stays blocked until it succeeds. Both replies end in
 * show() or fail(), which announce the new state through the one changed signal.
 */
#include "ui/main/dictionary/DictionaryScreen.h"

#include "ui/core/errors/UserMessage.h"

namespace parlora {

namespace {

const QChar lineBreak = u'\n';

} // namespace

DictionaryScreen::DictionaryScreen(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    m_dependencies.client.getDictionary(whenAlive(this, [this](Result<Dictionary, ApiError> result) {
        if (!result) {
            fail(result.error());
            return;
        }
        m_loaded = true;
        show(result.value());
    }));
}

void DictionaryScreen::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

QString DictionaryScreen::saveLabel() const
{
    return m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save");
}

void DictionaryScreen::save()
{
    // Saving before the load succeeded would send text that doesn't hold the stored terms.
    if (!canSave())
        return;
    m_saving = true;
    m_message.clear();
    emit changed();
    // "a", an empty line and "b" go out as three entries.
    m_dependencies.client.putDictionary(
        m_text.split(lineBreak), whenAlive(this, [this](Result<Dictionary, ApiError> result) {
            // Cleared before the result is checked, so a failed save can be tried again.
            m_saving = false;
            if (!result) {
                fail(result.error());
                return;
            }
            const qsizetype count = result.value().terms.size();
            // Set before show(), whose signal publishes it. Zero terms takes the plural.
            m_message = count == 1 ? QStringLiteral("Saved 1 term.") : QStringLiteral("Saved %1 terms.").arg(count);
            show(result.value());
        }));
}

void DictionaryScreen::show(const Dictionary &dictionary)
{
    m_text = dictionary.terms.join(lineBreak);
    emit changed();
}

void DictionaryScreen::fail(const ApiError &error)
{
    const bool unauthorized = isUnauthorized(error);
    if (!unauthorized)
        m_message = userMessage(error);
    emit changed();
    // Last: the signed-out view replaces this screen.
    if (unauthorized)
        m_dependencies.signOut();
}

} // namespace parlora
