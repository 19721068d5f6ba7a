/*
 * Times network requests by watching the managers' children: the event filter stamps each child as
 * it is added, and the finished signal turns that stamp and the reply into an exchange. Starts and
 * ends share one clock, and restart() moves the threshold that pending() and answered() compare
 * stamps with. exchanges() sorts a copy and numbers its waves, and PageCost::of reduces such a
 * list to totals.
 */
#include "support/wire_recorder.h"

#include "support/request_repeats.h"

#include "core/network/api_client.h"

#include <QChildEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <algorithm>

WireRecorder::WireRecorder(QString apiBase) : m_apiBase(std::move(apiBase)) {
    m_clock.start();
    // A reply is made as a child of its manager the moment the request is made, and the manager
    // hears its end before the caller does.
    for (QNetworkAccessManager* manager : ApiClient::networkManagers()) {
        manager->installEventFilter(this);
        m_finished << connect(manager, &QNetworkAccessManager::finished, this,
                              [this](QNetworkReply* r) { answered(r); });
    }
}

WireRecorder::~WireRecorder() {
    // Detached here, while m_started and m_done still exist: QObject's own destructor runs only
    // after they are gone.
    for (QNetworkAccessManager* manager : ApiClient::networkManagers()) manager->removeEventFilter(this);
    for (const QMetaObject::Connection& c : m_finished) disconnect(c);
}

void WireRecorder::restart() {
    // m_started is kept, so a request in flight keeps its old stamp: made at 480 ms, with a
    // restart at 500, its answer at 620 is ignored.
    m_since = now();
    m_done.clear();
}

int WireRecorder::pending() const {
    int count = 0;
    for (auto it = m_started.cbegin(); it != m_started.cend(); ++it)
        if (it.value() >= m_since && qobject_cast<QNetworkReply*>(it.key())) ++count;
    return count;
}

bool WireRecorder::eventFilter(QObject* watched, QEvent* event) {
    // The child is still under construction here, so only its address is stored; pending() checks
    // its type later.
    if (event->type() == QEvent::ChildAdded)
        m_started.insert(static_cast<QChildEvent*>(event)->child(), now());
    else if (event->type() == QEvent::ChildRemoved)
        m_started.remove(static_cast<QChildEvent*>(event)->child());
    return QObject::eventFilter(watched, event);
}

void WireRecorder::answered(QNetworkReply* reply) {
    const auto started = m_started.constFind(reply);
    if (started == m_started.cend() || started.value() < m_since) return;  // made before this opening
    WireExchange out;
    out.startedMs = started.value();
    out.answeredMs = now();
    m_started.erase(started);
    out.method = reply->operation() == QNetworkAccessManager::GetOperation ? QByteArray("GET")
                 : reply->operation() == QNetworkAccessManager::CustomOperation
                     ? reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray()
                     : QByteArray("OTHER");
    const QString url = reply->url().toString(QUrl::FullyEncoded);
    out.key = url.startsWith(m_apiBase) ? url.mid(m_apiBase.size()) : url;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Counts what is still unread, so it has to run before the caller reads the body.
    out.bytes = reply->bytesAvailable();
    out.request = reply->request();
    m_done.append(std::move(out));
}

QList<WireExchange> WireRecorder::exchanges() const {
    QList<WireExchange> out = m_done;
    std::stable_sort(out.begin(), out.end(),
                     [](const WireExchange& a, const WireExchange& b) { return a.startedMs < b.startedMs; });
    WireWaves::assign(out);
    return out;
}

void WireWaves::assign(QList<WireExchange>& exchanges) {
    // One pass is enough when the list is in start order: an answer in before r started belongs to
    // an earlier, already numbered exchange. With A 0-40, B 10-60, C 45-80 and D 85-90, A and B
    // get wave 1, C gets 2 and D gets 3.
    for (WireExchange& r : exchanges) {
        r.wave = 1;
        for (const WireExchange& q : exchanges)
            if (&q != &r && q.answeredMs <= r.startedMs) r.wave = std::max(r.wave, q.wave + 1);
    }
}

PageCost PageCost::of(const QList<WireExchange>& exchanges) {
    PageCost cost;
    cost.requests = int(exchanges.size());
    QStringList reads;
    const double first = exchanges.isEmpty() ? 0 : exchanges.first().startedMs;
    for (const WireExchange& e : exchanges) {
        cost.waves = std::max(cost.waves, e.wave);
        cost.lastAnswerMs = std::max(cost.lastAnswerMs, e.answeredMs - first);
        if (e.method == "GET") reads << e.key;
        if (e.status >= 400 || e.status == 0)
            cost.failures << QStringLiteral("%1 %2 %3").arg(e.status).arg(QString::fromLatin1(e.method), e.key);
        // The empty-key test lets the first exchange in even with 0 bytes; on a tie the earlier
        // one stays.
        if (e.bytes > cost.largest.bytes || cost.largest.key.isEmpty()) cost.largest = e;
    }
    cost.repeatedGets = RequestRepeats::repeated(reads);
    return cost;
}
