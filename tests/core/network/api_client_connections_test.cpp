// How many requests of one page reach the server at once.
#include "network_test_fixture.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace {

// A server that holds every request it is sent and answers none until told to.
class HoldingServer {
public:
    HoldingServer() { m_server.listen(QHostAddress::LocalHost); }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()); }

    // The requests whose head has come in and that are not answered yet.
    int heldRequests() {
        while (m_server.hasPendingConnections()) m_sockets.push_back({m_server.nextPendingConnection(), {}});
        int heads = 0;
        for (Connection& c : m_sockets) {
            c.received += c.socket->readAll();
            heads += int(c.received.count("\r\n\r\n") - c.answered);
        }
        return heads;
    }

    // Answers every request held and not answered yet.
    void answerAll() {
        heldRequests();
        for (Connection& c : m_sockets) {
            for (qsizetype heads = c.received.count("\r\n\r\n"); c.answered < heads; ++c.answered)
                c.socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
            c.socket->flush();
        }
    }

private:
    struct Connection {
        QTcpSocket* socket;
        QByteArray received;
        qsizetype answered = 0;
    };
    QTcpServer m_server;
    std::vector<Connection> m_sockets;
};

class ConnectionsTest : public NetworkTest {};

}  // namespace

TEST_F(ConnectionsTest, TwelveGetsAtOnce_AllReachTheServerBeforeAnyAnswer) {
    // given a server that answers nothing until it holds every request of a page's wave
    HoldingServer server;
    useCloud(server.baseUrl());
    constexpr int kWave = 12;  // the largest wave of one page (a teacher's course)

    // when a page starts twelve GETs together
    const ApiClient api;
    std::vector<QCoro::Task<ApiResponse>> wave;
    for (int i = 0; i < kWave; ++i) wave.push_back(api.get(QStringLiteral("/items/%1").arg(i)));

    // then all twelve are at the server at once (one manager queues all but six of them)
    const bool allHeld = TestSupport::waitUntil([&] { return server.heldRequests() >= kWave; }, 5000);
    EXPECT_TRUE(allHeld) << "held at once: " << server.heldRequests();
    // (the ones a manager queued are answered as they come, so that none is left waiting)
    TestSupport::waitUntil([&] {
        server.answerAll();
        return std::all_of(wave.cbegin(), wave.cend(), [](const auto& task) { return task.isReady(); });
    });
    for (auto& task : wave) EXPECT_TRUE(TestSupport::await(std::move(task)).data.is_object());
}
