// The strict real-time server as a process of its own, so a test can kill it and start it again.
//   fake_pusher_process PORT APP_KEY SECRET
// Prints "LISTENING <port>" once it listens, "SUBSCRIBED <channel>" for every accepted
// subscription, "REFUSED <channel>" for a refused one. Reads commands on stdin, one per line:
//   push <channel> <event> <data text up to the end of the line>
#include "support/fake_pusher_server.h"

#include "core/utils/json_parse.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: fake_pusher_process PORT APP_KEY SECRET\n");
        return 2;
    }
    FakePusherServer server(120, false);
    server.setCredentials(args.at(2), args.at(3));
    if (!server.listen(args.at(1).toInt())) {
        std::fprintf(stderr, "port %s indisponible\n", qPrintable(args.at(1)));
        return 3;
    }
    std::printf("LISTENING %d\n", server.port());
    std::fflush(stdout);

    QObject::connect(&server, &FakePusherServer::subscriptionAccepted, [](const QString& channel) {
        std::printf("SUBSCRIBED %s\n", qPrintable(channel));
        std::fflush(stdout);
    });
    QObject::connect(&server, &FakePusherServer::subscriptionRefused, [](const QString& channel) {
        std::printf("REFUSED %s\n", qPrintable(channel));
        std::fflush(stdout);
    });

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, qsizetype(n));
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString text = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const QStringList parts = text.split(u' ');
            if (parts.size() >= 4 && parts.at(0) == QLatin1String("push")) {
                server.push(parts.at(1), parts.at(2), text.section(u' ', 3));
                std::printf("PUSHED %s\n", qPrintable(parts.at(2)));
                std::fflush(stdout);
            }
        }
    });
    return app.exec();
}
