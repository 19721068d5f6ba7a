// The demo back end as a whole: the store in the data folder (seeded on first start), the route
// table, and HTTP on 127.0.0.1 only. Used by the veltra-demo-server program and by the tests.
#pragma once

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class DemoStore;

class DemoServer {
public:
    struct Options {
        int port = 8765;     // 0 picks a free port
        QString dataDir;     // empty: defaultDataDir()
        bool reset = false;  // start again from the seed
        // Every answer waits this long before it goes, as over a slow link (benchmarks); 0: none.
        int latencyMs = 0;
    };

    // Opens the store and seeds it when empty; throws std::runtime_error when the data folder
    // cannot be used.
    explicit DemoServer(Options options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds 127.0.0.1:port; false when the port is taken.
    bool bind();
    // Answers until stop(), on the calling thread.
    void listen();
    // Answers on a thread of its own (tests).
    void start();
    void stop();

    int port() const;
    QString baseUrl() const;  // "http://127.0.0.1:PORT/api/v1"
    QString databaseFile() const;
    // Milliseconds the seed took at this start (0 when the data was already there).
    qint64 seedMs() const;
    DemoStore& store();
    // The routes no rule of the rights table names ("GET /path"): refused to everyone but the
    // super administrator.
    QStringList routesWithoutRights() const;
    // Every route of the table ("DELETE", "/class-rooms/*").
    QList<QPair<QString, QString>> routes() const;
    // The requests answered 400 or above since the start, as "404 GET /api/v1/…" (also written
    // to stderr): what a screen asked that the demo school could not give.
    QStringList failures() const;
    void clearFailures();

    // $XDG_DATA_HOME/Veltra/veltra-demo-server (the user's application data folder).
    static QString defaultDataDir();
    // The demo accounts as printed at start: "rôle : identifiant / mot de passe".
    static QStringList accountLines();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
