#pragma once

#include "base/Async.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace parlora {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One field of a multipart/form-data body; a file part has a file name and a media type.
struct FormField {
    QByteArray name;
    QByteArray value;
    std::optional<QString> fileName;
    std::optional<QByteArray> mediaType;
};

struct HttpRequest {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // When set, the body is this form; the transport encodes it and sets its content type.
    std::optional<QList<FormField>> form;
};

struct HttpResponse {
    int status = 0;
    QByteArray statusText;
    HttpHeaders headers;
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
};

// No response came: no connection, name resolution, TLS or any failure before a status.
struct TransportError {
    QString message;
};

// Carries requests to an HTTP server. Any answer with a status is a response, whatever the
// status.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    virtual void send(HttpRequest request, Callback<HttpResponse, TransportError> done) = 0;
};

} // namespace parlora
