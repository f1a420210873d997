#pragma once

#include "ui/core/service/NetworkTransport.h"

namespace parlora::test {

// The real transport, counting the answers it has handed back: a positive sign that a reply has
// reached the client, after which anything it was going to cause has been queued.
class CountingTransport final : public HttpTransport
{
public:
    void send(HttpRequest request, Callback<HttpResponse, TransportError> done) override
    {
        m_network.send(std::move(request), [this, done = std::move(done)](Result<HttpResponse, TransportError> r) {
            ++answered;
            done(std::move(r));
        });
    }

    int answered = 0;

private:
    NetworkTransport m_network;
};

} // namespace parlora::test
