/*
 * Turns an HTTP status number into readable text by looking it up in a fixed table of phrases,
 * falling back to the bare number.
 */
#include "src/updater/install/HttpStatusText.h"

#include <QHash>

namespace parlora::updater {
namespace {

// Returns a reference to one single table, and must go on doing so: httpStatusText() compares an
// iterator from one call with the end from another, which is only defined when both belong to the
// same container.
const QHash<int, QString> &standardPhrases()
{
    // Built on the first call and kept until the program ends. C++ makes the initialization of a
    // local static thread-safe, and the table is const afterwards, so several threads may look up
    // phrases at once. Keys must stay distinct, since a QHash keeps just one value per key and
    // drops the other without notice.
    static const QHash<int, QString> phrases {
        { 100, QStringLiteral("Continue") },
        { 101, QStringLiteral("Switching Protocols") },
        { 102, QStringLiteral("Processing") },
        { 103, QStringLiteral("Early Hints") },
        { 200, QStringLiteral("OK") },
        { 201, QStringLiteral("Created") },
        { 202, QStringLiteral("Accepted") },
        { 203, QStringLiteral("Non-Authoritative Information") },
        { 204, QStringLiteral("No Content") },
        { 205, QStringLiteral("Reset Content") },
        { 206, QStringLiteral("Partial Content") },
        { 207, QStringLiteral("Multi-Status") },
        { 208, QStringLiteral("Already Reported") },
        { 226, QStringLiteral("IM Used") },
        { 300, QStringLiteral("Multiple Choices") },
        { 301, QStringLiteral("Moved Permanently") },
        { 302, QStringLiteral("Found") },
        { 303, QStringLiteral("See Other") },
        { 304, QStringLiteral("Not Modified") },
        { 305, QStringLiteral("Use Proxy") },
        { 307, QStringLiteral("Temporary Redirect") },
        { 308, QStringLiteral("Permanent Redirect") },
        { 400, QStringLiteral("Bad Request") },
        { 401, QStringLiteral("Unauthorized") },
        { 402, QStringLiteral("Payment Required") },
        { 403, QStringLiteral("Forbidden") },
        { 404, QStringLiteral("Not Found") },
        { 405, QStringLiteral("Method Not Allowed") },
        { 406, QStringLiteral("Not Acceptable") },
        { 407, QStringLiteral("Proxy Authentication Required") },
        { 408, QStringLiteral("Request Timeout") },
        { 409, QStringLiteral("Conflict") },
        { 410, QStringLiteral("Gone") },
        { 411, QStringLiteral("Length Required") },
        { 412, QStringLiteral("Precondition Failed") },
        { 413, QStringLiteral("Payload Too Large") },
        { 414, QStringLiteral("URI Too Long") },
        { 415, QStringLiteral("Unsupported Media Type") },
        { 416, QStringLiteral("Range Not Satisfiable") },
        { 417, QStringLiteral("Expectation Failed") },
        { 418, QStringLiteral("I'm a teapot") },
        { 421, QStringLiteral("Misdirected Request") },
        { 422, QStringLiteral("Unprocessable Entity") },
        { 423, QStringLiteral("Locked") },
        { 424, QStringLiteral("Failed Dependency") },
        { 425, QStringLiteral("Too Early") },
        { 426, QStringLiteral("Upgrade Required") },
        { 428, QStringLiteral("Precondition Required") },
        { 429, QStringLiteral("Too Many Requests") },
        { 431, QStringLiteral("Request Header Fields Too Large") },
        { 451, QStringLiteral("Unavailable For Legal Reasons") },
        { 500, QStringLiteral("Internal Server Error") },
        { 501, QStringLiteral("Not Implemented") },
        { 502, QStringLiteral("Bad Gateway") },
        { 503, QStringLiteral("Service Unavailable") },
        { 504, QStringLiteral("Gateway Timeout") },
        { 505, QStringLiteral("HTTP Version Not Supported") },
        { 506, QStringLiteral("Variant Also Negotiates") },
        { 507, QStringLiteral("Insufficient Storage") },
        { 508, QStringLiteral("Loop Detected") },
        { 510, QStringLiteral("Not Extended") },
        { 511, QStringLiteral("Network Authentication Required") },
    };
    return phrases;
}

} // namespace

// Has no failure case, since any int gives a text: 404 gives "404 Not Found", while 599 and 0,
// which are not in the table, give "599" and "0".
QString httpStatusText(int status)
{
    const QString code = QString::number(status);
    // A lookup by iterator shows whether the number is listed at all and leaves the table
    // unchanged.
    const auto phrase = standardPhrases().constFind(status);
    // The end test has to come first, because dereferencing the end iterator is undefined; the
    // conditional operator evaluates `*phrase` only when an entry was found.
    return phrase == standardPhrases().cend() ? code : code + QLatin1Char(' ') + *phrase;
}

} // namespace parlora::updater
