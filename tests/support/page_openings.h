// A page opened as the user clicks it against the demo back end, with what it cost on the wire
// (WireRecorder) and the time from the click to its content: no spinner in the page and no
// request of the app left without its answer, held for a moment so that a request the answers
// lead to counts too.
#pragma once

#include "support/demo_menu_walk.h"
#include "support/wire_recorder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DemoServerProcess;
class QNetworkAccessManager;

struct PageOpening {
    QString name;
    PageCost cost;
    QList<WireExchange> exchanges;
    double contentMs = 0;  // click to content
    bool settled = false;  // content came within the time limit
    double anchorMs = 0;   // a bare GET of the page's largest answer over the same link (0: none)
};

namespace PageOpenings {

// Restarts `wire`, runs `click` (which gives the page it led to, or nullptr) and waits for the
// content of that page.
PageOpening measure(const QString& name, WireRecorder& wire, const std::function<QWidget*()>& click,
                    int timeoutMs = 30'000);

// Every page of the signed-in `role` as the user opens them: each entry of the wide window's
// sidebar, then the pages behind it and their other tabs (PageDetails), each once the server has
// been quiet (the answers of the page before are all in).
QList<PageOpening> walkEveryPage(DemoMenuWalk& walk, WireRecorder& wire, DemoServerProcess& server,
                                 DemoAccount::Role role);

// The same request as `exchange` sent again alone on a network manager of its own, three times;
// the median in milliseconds (0 when there is none to send).
double bareGetMs(const WireExchange& exchange);

// The target of an opening on a link of `latencyMs`: waves × (latency + 50 ms) + 100 ms.
double targetMs(int waves, int latencyMs);

// One line per opening: name, requests, waves, repeated GETs, content time, anchor, target;
// `verbose` adds a line per request (wave, made and answered after the first, status, bytes).
QString table(const QString& title, const QList<PageOpening>& openings, int latencyMs, bool verbose = false);

// The GETs answered 404 more than once among `exchanges`, as "GET /path ×N".
QStringList notFoundTwice(const QList<WireExchange>& exchanges);

}  // namespace PageOpenings
