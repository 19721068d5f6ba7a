// The servers the fixtures start take a free port from the system at each start, and the address a
// test gives the app is held by the fixture for its whole life: a port that another test's server
// took meanwhile never stops a restart, and nobody else can take the address while it is down.
#include "support/demo_server_process.h"
#include "support/fake_api_server.h"
#include "support/silent_port.h"
#include "support/stable_address.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// What a client finds at `port`: refused, or a connection.
bool refused(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    socket.waitForConnected(3'000);
    return socket.state() != QAbstractSocket::ConnectedState &&
           socket.error() == QAbstractSocket::ConnectionRefusedError;
}

bool anotherServerCanListenOn(int port) {
    QTcpServer other;
    return other.listen(QHostAddress::LocalHost, quint16(port));
}

}  // namespace

TEST(FixturePortsTest, DemoServerRestarted_ItsOldPortTakenByAnother_StartsAgainAtTheSameAddress) {
    QTemporaryDir data;
    DemoServerProcess server(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), data.path());
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString address = server.baseUrl();
    const int firstPort = server.serverPort();
    server.stop();

    // another test's server takes the port the demo server had
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(firstPort)));

    ASSERT_TRUE(server.start()) << server.output().toStdString();
    EXPECT_NE(server.serverPort(), firstPort);
    EXPECT_EQ(server.baseUrl(), address);
    const int front = QUrl(address).port();
    EXPECT_TRUE(StableAddress::answersHttp(front));
}

TEST(FixturePortsTest, DemoServerStopped_AddressRefusesAndNoOtherServerTakesIt) {
    QTemporaryDir data;
    DemoServerProcess server(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), data.path());
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const int front = QUrl(server.baseUrl()).port();

    server.stop();

    EXPECT_TRUE(refused(front));
    EXPECT_FALSE(anotherServerCanListenOn(front));
}

TEST(FixturePortsTest, StableAddress_ServerSwapped_ForwardsToTheNewOneOnly) {
    FakeApiServer first, second;
    StableAddress address;
    EXPECT_TRUE(refused(address.port()));

    ASSERT_TRUE(address.forwardTo(first.port()));
    EXPECT_TRUE(StableAddress::answersHttp(address.port()));
    address.refuse();
    EXPECT_TRUE(refused(address.port()));
    ASSERT_TRUE(address.forwardTo(second.port()));
    EXPECT_TRUE(StableAddress::answersHttp(address.port()));

    EXPECT_EQ(first.requests().size(), 1);
    EXPECT_EQ(second.requests().size(), 1);
}

TEST(FixturePortsTest, ClosedPort_RefusedAndNotHandedToAnotherServer) {
    const int port = SilentPort::closedPort();

    EXPECT_TRUE(refused(port));
    EXPECT_FALSE(anotherServerCanListenOn(port));
}
