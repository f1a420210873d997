#pragma once

#include "tests/support/TestHttpServer.h"

#include <QSslCertificate>

namespace parlora::test {

// A certificate authority of a test's own, made with the openssl tool, and a server identity for
// 127.0.0.1 that it signed. Nothing of it outlives the test process.
struct TestAuthority {
    QSslCertificate certificate;
    TlsIdentity server;

    // Each call makes a new authority: a server of one is not trusted by a client of another.
    static TestAuthority make();
};

} // namespace parlora::test
