#include "tests/support/TestHttpServer.h"

#include <QTcpServer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace parlora::test;

namespace {

// Rather than let the test go on to talk to whatever holds the port.
TEST(TestHttpServerTest, APortAlreadyTakenFailsTheTest)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    const std::string address = "127.0.0.1:" + std::to_string(holder.serverPort());
    EXPECT_NONFATAL_FAILURE(TestHttpServer(TlsIdentity {}, {}, holder.serverPort()), "cannot listen on " + address);
}

} // namespace
