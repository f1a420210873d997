#pragma once

#include "ui/core/service/NetworkTransport.h"

namespace parlora::test {

// The real transport, counting the requests it sends and the answers it hands back: once every
// request has been answered, anything those answers cause has been queued, a positive sign for a
// check that something did not happen.
class CountingTransport final : public HttpTransport
{
public:
    void send(HttpRequest request, Callback<HttpResponse, TransportError> done) override
    {
        ++sent;
        m_network.send(std::move(request), [this, done = std::move(done)](Result<HttpResponse, TransportError> r) {
            ++answered;
            done(std::move(r));
        });
    }

    int sent = 0;
    int answered = 0;

private:
    NetworkTransport m_network;
};

} // namespace parlora::test
