// What the app put on the wire, as the app saw it: each request of the app-wide network manager
// with the moment it was made and the moment its answer was in, so that a test or a benchmark can
// tell what a page opening costs on a slow link.
//
//     WireRecorder wire(server.baseUrl());
//     wire.restart();
//     ... click ...
//     const PageCost cost = PageCost::of(wire.exchanges());   // requests, waves, repeats
//
// A wave is a request made after an earlier answer had come in: the first requests of an opening
// are wave 1, a request made once an answer of wave n was in is wave n + 1 at least. On a link of
// latency L a page shows its content no sooner than waves × L after the click.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkReply;

struct WireExchange {
    QByteArray method;
    QString key;  // "/path?query" under the API base (the whole URL for another server)
    double startedMs = 0;
    double answeredMs = 0;
    int status = 0;  // 0: no answer (a failure of the link, an abort)
    qint64 bytes = 0;
    int wave = 0;
    QNetworkRequest request;  // as sent, to send the same again
};

class WireRecorder : public QObject {
public:
    // `apiBase`: "http://127.0.0.1:PORT/api/v1", cut from the keys.
    explicit WireRecorder(QString apiBase);
    ~WireRecorder() override;

    // Forgets what was recorded; the clock goes on.
    void restart();
    // The answered requests since the last restart, in the order they were made, with their waves.
    QList<WireExchange> exchanges() const;
    // The requests made since the last restart that have no answer yet.
    int pending() const;
    // Milliseconds on the recorder's clock.
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answered(QNetworkReply* reply);

    QString m_apiBase;
    QElapsedTimer m_clock;
    double m_since = 0;                 // the last restart
    QHash<QObject*, double> m_started;  // the manager's children by the moment they came
    QList<WireExchange> m_done;
    QList<QMetaObject::Connection> m_finished;
};

// What one page opening cost.
struct PageCost {
    int requests = 0;
    int waves = 0;
    QStringList repeatedGets;  // "GET /path?query ×2"
    QStringList failures;      // "404 GET /path"
    double lastAnswerMs = 0;   // after the first request
    WireExchange largest;      // the answer with the most bytes

    static PageCost of(const QList<WireExchange>& exchanges);
};

namespace WireWaves {
// Sets each exchange's wave (see the header comment); `exchanges` in the order they were made.
void assign(QList<WireExchange>& exchanges);
}  // namespace WireWaves
