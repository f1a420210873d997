/*
 * Turns any error into the sentence shown to the user. Errors from the service are looked up by
 * their code and may gain a reset time or a reference, while microphone errors have fixed
 * sentences and a Failure brings its own text. isUnauthorized() is separate from the wording and
 * lets callers react to an expired session.
 */
#include "ui/core/errors/UserMessage.h"

#include "ui/core/locale/LocalDateTime.h"

#include <QDateTime>
#include <QHash>

namespace parlora {
namespace {

const QHash<QString, QString> &sentences()
{
    static const QHash<QString, QString> table {
        { "network_error", "Can't reach the Parlora server. Check the server URL and your connection." },
        { "unauthorized", "Your session has expired. Please sign in again." },
        { "invalid_credentials", "Wrong email or password." },
        { "email_taken", "An account with this email already exists." },
        { "quota_exceeded", "You've used all your free words for this week." },
        { "audio_too_large", "That recording is too large." },
        { "unsupported_media", "This recording format isn't supported." },
        { "invalid_audio", "The recording couldn't be read. Try again, or record for a little longer." },
        { "stt_failed", "Speech recognition failed. Please try again." },
        { "internal_error", "Something went wrong on the server." },
        { "unsupported_language", "This server doesn't support that language. Choose another one or Auto-detect." },
        { "translation_unavailable", "Translation to English isn't available on this server." },
        { "audio_expired", "This recording is older than 30 days and can no longer be played." },
        { "storage_failed", "The recording couldn't be loaded. Please try again." },
        { "delete_failed", "Some items couldn't be deleted. Please try again; nothing already deleted is lost." },
        { "not_found", "That recording isn't available." },
    };
    return table;
}

// A missing text and one that is not an ISO date both give no value, so the caller has a single
// case to handle.
std::optional<QDateTime> parseMoment(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

QString apiMessage(const ApiError &error)
{
    // A code that is not in the table falls back to the message that came with the error.
    QString sentence = sentences().value(error.code, error.message);
    // An unreadable reset time is left out rather than shown as an invalid date.
    if (error.code == QLatin1String("quota_exceeded")) {
        // Returns before the reference is considered, so a quota sentence with a reset time never
        // carries one.
        if (const auto resetsAt = parseMoment(error.resetsAt))
            return sentence + " It resets " + formatLocalDateTime(*resetsAt) + '.';
    }
    // Only server-side failures show a reference: status 503 with the id "abc" ends in "(Ref:
    // abc)", while a 404, or a 0 for no response, does not.
    if (error.status >= 500 && error.requestId)
        return sentence + " (Ref: " + *error.requestId + ')';
    return sentence;
}

} // namespace

QString userMessage(const Error &error)
{
    if (const auto *api = std::get_if<ApiError>(&error))
        return apiMessage(*api);
    if (std::holds_alternative<NotAllowedError>(error))
        return QStringLiteral("Microphone access was denied. Allow it in your browser or system settings.");
    if (const auto *microphone = std::get_if<MicrophoneUnavailable>(&error)) {
        if (microphone->reason == MicrophoneUnavailable::Reason::Missing)
            return QStringLiteral("No microphone was found. Connect one and try again.");
        return QStringLiteral("The microphone couldn't be opened. It may be unplugged or in use by another app.");
    }
    // The other three alternatives have returned by now, so std::get finds a Failure. A new type
    // added to Error needs its own branch above, or this call would throw.
    const QString &message = std::get<Failure>(error).message;
    return message.isEmpty() ? QStringLiteral("Something went wrong.") : message;
}

bool isUnauthorized(const Error &error)
{
    const auto *api = std::get_if<ApiError>(&error);
    // The code alone decides: a 401 status with a different code does not count.
    return api && api->code == QLatin1String("unauthorized");
}

} // namespace parlora
