// veltra-demo-server [--port N] [--data DIR] [--reset] [--latency MS]: the demo school's back end on loopback.
#include "demo_server/demo_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    // The documents are laid out with fonts, which need a GUI application; a server has no
    // screen, whatever the desktop session says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltra-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serveur de démonstration de Veltra SCHOOL (127.0.0.1 uniquement)"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port d'écoute (8765 par défaut)."),
                                  QStringLiteral("N"), QStringLiteral("8765"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Dossier des données de démonstration."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption reset(QStringLiteral("reset"), QStringLiteral("Repartir de l'école de démonstration initiale."));
    const QCommandLineOption latency(QStringLiteral("latency"),
                                     QStringLiteral("Délai ajouté à chaque réponse, en millisecondes (0 par défaut)."),
                                     QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({port, data, reset, latency});
    parser.process(app);

    bool portOk = false;
    const int portNumber = parser.value(port).toInt(&portOk);
    if (!portOk || portNumber < 0 || portNumber > 65535) {
        fprintf(stderr, "Port invalide : %s\n", qPrintable(parser.value(port)));
        return 2;
    }

    bool latencyOk = false;
    const int latencyMs = parser.value(latency).toInt(&latencyOk);
    if (!latencyOk || latencyMs < 0 || latencyMs > 60'000) {
        fprintf(stderr, "Délai invalide : %s\n", qPrintable(parser.value(latency)));
        return 2;
    }

    // SIGINT and SIGTERM stop the server from a thread of its own (no work in a signal handler).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        DemoServer::Options options;
        options.port = portNumber;
        options.dataDir = parser.value(data);
        options.reset = parser.isSet(reset);
        options.latencyMs = latencyMs;
        DemoServer server(options);
        if (!server.bind()) {
            fprintf(stderr, "Le port %d est déjà utilisé sur 127.0.0.1.\n", portNumber);
            return 1;
        }
        printf("Serveur de démonstration : %s\n", qPrintable(server.baseUrl()));
        printf("Données : %s%s\n", qPrintable(server.databaseFile()),
               server.seedMs() > 0 ? qPrintable(QStringLiteral(" (école créée en %1 ms)").arg(server.seedMs())) : "");
        printf("Comptes de démonstration :\n");
        for (const QString& line : DemoServer::accountLines()) printf("  %s\n", qPrintable(line));
        fflush(stdout);

        std::thread waiter([&server, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            server.stop();
        });
        server.listen();
        // listen() also returns when the socket fails; wake the waiter so it can end.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    } catch (const std::exception& e) {
        fprintf(stderr, "Serveur de démonstration : %s\n", e.what());
        return 1;
    }
    return 0;
}
