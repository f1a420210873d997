#pragma once

#include "ui/core/service/HttpTransport.h"

#include <QNetworkAccessManager>

#include <chrono>

namespace parlora {

// The HTTP transport of the running program, over QNetworkAccessManager with the system's TLS
// verification. Use it from the thread that created it.
class NetworkTransport final : public HttpTransport
{
public:
    // A dead connection would otherwise keep a dictation waiting for ever.
    static constexpr std::chrono::milliseconds defaultSilenceLimit { std::chrono::seconds(120) };

    // A request that hears nothing for `silenceLimit` fails with no response.
    explicit NetworkTransport(std::chrono::milliseconds silenceLimit = defaultSilenceLimit);
    void send(HttpRequest request, Callback<HttpResponse, TransportError> done) override;

private:
    QNetworkAccessManager m_network;
};

} // namespace parlora
