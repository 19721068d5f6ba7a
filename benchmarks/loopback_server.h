// A loopback HTTP server for benchmarks that answers every request with a body the benchmark
// builds from the path and query, after a delay (the server latency being measured: fixed, or
// chosen per request), and counts the requests. With `spinUntil`, which runs the event loop until
// a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class TinyHttpServer : public QTcpServer {
public:
    std::function<QByteArray(const QString& path, const QUrlQuery& query)> body;
    int delayMs = 0;
    // When set, the delay of the request numbered `index` (from 0), in place of delayMs.
    std::function<int(int index)> delayFor;
    int requests = 0;

    TinyHttpServer() {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n")) return;
                    const QUrl url(QString::fromUtf8(buffer->left(buffer->indexOf("\r\n")).split(' ').value(1)));
                    const QByteArray answer = body(url.path(), QUrlQuery(url));
                    const int index = requests++;
                    const int delay = delayFor ? delayFor(index) : delayMs;
                    if (delay <= 0) {
                        reply(socket, answer);
                        return;
                    }
                    QPointer<QTcpSocket> guard(socket);
                    QTimer::singleShot(delay, this, [guard, answer] {
                        if (guard) reply(guard, answer);
                    });
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(serverPort()); }

private:
    static void reply(QTcpSocket* socket, const QByteArray& answer) {
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
            "Content-Length: " +
            QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        socket->disconnectFromHost();
    }
};

inline bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
