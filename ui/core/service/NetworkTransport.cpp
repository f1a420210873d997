/*
 * Sends HTTP requests through QNetworkAccessManager and turns a finished reply into a response or
 * a TransportError. send() copies the headers, start() chooses between a form, an empty body and a
 * plain one, and the finished handler judges the outcome. An error status such as 404 is still a
 * response, so the body that explains it reaches the caller.
 */
#include "ui/core/service/NetworkTransport.h"

#include "ui/core/service/Logging.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace parlora {
namespace {

// The result has no owner yet; the caller has to give it a parent.
QHttpMultiPart *encodeForm(const QList<FormField> &fields)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormField &field : fields) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + field.name + '"';
        if (field.fileName)
            disposition += "; filename=\"" + field.fileName->toUtf8() + '"';
        part.setRawHeader("Content-Disposition", disposition);
        if (field.mediaType)
            part.setRawHeader("Content-Type", *field.mediaType);
        part.setBody(field.value);
        multipart->append(part);
    }
    return multipart;
}

QNetworkReply *start(QNetworkAccessManager &network, const QNetworkRequest &request, HttpRequest &http)
{
    if (http.form) {
        QHttpMultiPart *multipart = encodeForm(*http.form);
        QNetworkReply *reply = network.sendCustomRequest(request, http.method, multipart);
        // Qt reads the parts while it sends, so the form must live as long as the reply, which now
        // deletes it.
        multipart->setParent(reply);
        return reply;
    }
    if (http.body.isEmpty())
        return network.sendCustomRequest(request, http.method);
    return network.sendCustomRequest(request, http.method, http.body);
}

// Connection and proxy failures; a reply cut off after its status line is no response either.
bool cutOff(QNetworkReply::NetworkError error)
{
    // A transfer timeout ends as OperationCanceledError, inside this range; a 404 gives
    // ContentNotFoundError, above it, and stays a response.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

NetworkTransport::NetworkTransport(std::chrono::milliseconds silenceLimit)
{
    // The limit counts silence, not total time: a long upload goes on as long as bytes keep
    // moving.
    m_network.setTransferTimeout(static_cast<int>(silenceLimit.count()));
    // A redirect to another host would carry the bearer token there.
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void NetworkTransport::send(HttpRequest http, Callback<HttpResponse, TransportError> done)
{
    QNetworkRequest request(http.url);
    for (const auto &[name, value] : http.headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = start(m_network, request, http);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // This runs inside the reply's own signal, so the reply may not be deleted directly; it
        // stays readable until control returns to the event loop.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || cutOff(reply->error())) {
            qCInfo(lcService) << "no response:" << reply->error() << reply->url().path();
            done(err(TransportError { reply->errorString() }));
            return;
        }
        HttpResponse response;
        response.status = status.toInt();
        response.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        response.headers = reply->rawHeaderPairs();
        response.body = reply->readAll();
        done(std::move(response));
    });
}

} // namespace parlora
