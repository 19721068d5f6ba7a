// The finance page ("Caisse & Finances") against the tests' stateful treasury back end on the
// loopback, in a shown window with the event loop running. Each figure comes with an anchor
// measured in the same run, in interleaved turns.
//
//   first_load     an administrator opens the page on the principal register at 50 ms of server
//                  latency: requests, sequential waves (requests arriving within half a latency of
//                  the first of their wave) and the time to the page ready. Anchor: the same
//                  requests sent bare, wave by wave, with the same client and latency. Target:
//                  <= 3 waves.
//   reload_valider "Valider" on a pending cash-out at 50 ms: from the action to the row shown as
//                  validated and the page idle, with its requests and waves. Anchor: one bare POST
//                  then the reload's GETs together. Target: <= 3 waves, no GET twice.
//   ready_10000    the first load with 10,000 cash-ins, no latency: to the page ready. Anchor: the
//                  same load with 10 cash-ins.
//   paint_10000    the "Entrées" tab shown for the first time over 10,000 cash-ins: to its list
//                  painted. Anchor: a bare QListView over 10,000 strings shown and painted. Target
//                  <= 50 ms.
//   cashflow_paint the "Flux" tab with 5 series of 12 months, then of 365 days, repainted: to the
//                  charts on screen painted. Anchor: as many bare widgets of the same sizes painting
//                  a filled path of as many points each. Target <= 16 ms.
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/widgets/treasury_cash_flow_tab.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"
#include "paint_wait.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/fake_treasury_backend.h"

#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/widgets/line_area_chart.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kLatencyMs = 50;
const QString kSection = QStringLiteral("9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f");
const QString kFc = QStringLiteral("c0c0c0c0-1111-4222-8333-444455556666");
const QString kR1 = QStringLiteral("a1a1a1a1-1111-4222-8333-444455556666");
const QString kA1 = QStringLiteral("b1b1b1b1-1111-4222-8333-444455556666");

class BenchDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    BenchDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

Json text(const QString& s) { return Json(JsonValue::fromQString(s)); }

JsonObject movement(int i, const QString& status) {
    JsonObject m;
    m["id"] = i + 1;
    m["uuid"] = text(QUuid::createUuidV5(QUuid(), QString::number(i)).toString(QUuid::WithoutBraces));
    m["title"] = text(i % 3 ? QStringLiteral("Paiement élève %1").arg(i) : QStringLiteral("Vente de tenues %1").arg(i));
    m["amount"] = double(10 + i % 97) + (i % 10) / 10.0;
    m["status"] = text(status);
    m["currency_id"] = text(kFc);
    m["cash_register_id"] = text(kR1);
    m["category"] = text(i % 3 ? QStringLiteral("student_payment") : QStringLiteral("other"));
    m["created_at"] = text(QDate(2026, 3, 10).addDays(-(i % 300)).toString(Qt::ISODate) + QStringLiteral("T09:00:00Z"));
    return m;
}

JsonObject cashFlowOfDays(int days) {
    JsonArray points;
    const QDate first(2025, 3, 16);
    for (int d = 0; d < days; ++d) {
        const double v = 100 + (d * 37) % 250;
        points.push_back(JsonObject{
            {"label", text(first.addDays(d).toString(Qt::ISODate))},
            {"inflows", JsonObject{{"student_payments", v}, {"other_cash_in", v / 4}, {"loan_repayments", v / 10}}},
            {"outflows", JsonObject{{"cash_out", v / 2}, {"loan_disbursements", v / 8}}}});
    }
    return JsonObject{
        {"from", text(first.toString(Qt::ISODate))},
        {"to", text(first.addDays(days - 1).toString(Qt::ISODate))},
        {"granularity", "day"},
        {"points", std::move(points)},
        {"totals",
         JsonObject{{"inflows",
                     JsonObject{{"student_payments", 1}, {"other_cash_in", 1}, {"loan_repayments", 1}, {"total", 3}}},
                    {"outflows", JsonObject{{"cash_out", 1}, {"loan_disbursements", 1}, {"total", 2}}},
                    {"net", 1}}}};
}

// When each request reached the server, in ms of one clock.
class Arrivals {
public:
    explicit Arrivals(const QElapsedTimer& clock) : m_clock(clock) {}
    void note() {
        std::lock_guard lock(m_mutex);
        m_times.push_back(double(m_clock.nsecsElapsed()) / 1e6);
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_times.clear();
    }
    int count() const {
        std::lock_guard lock(m_mutex);
        return int(m_times.size());
    }
    // Requests arriving within half a latency of the first of their wave belong to it.
    int waves() const {
        std::lock_guard lock(m_mutex);
        std::vector<double> t = m_times;
        std::sort(t.begin(), t.end());
        int waves = 0;
        double start = -1e9;
        for (double x : t)
            if (x > start + kLatencyMs / 2.0) {
                ++waves;
                start = x;
            }
        return waves;
    }

private:
    const QElapsedTimer& m_clock;
    mutable std::mutex m_mutex;
    std::vector<double> m_times;
};

struct Fixture {
    FakeApiServer server;
    FakeTreasuryBackend backend{server, kSection};
    BenchDegreeSchoolCubit cubit;
    QWidget host;
    QPointer<FinancialTreasuryPage> page;

    Fixture() {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        cubit.set(DegreeSchoolModel::fromJson(*JsonText::parse(
            QByteArray(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})"))));
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
        auto& s = backend.state();
        s.currencies = {FakeTreasuryBackend::makeCurrency(kFc, QStringLiteral("FC"), QStringLiteral("Franc congolais"),
                                                          QStringLiteral("FC"), true)};
        s.registers = {FakeTreasuryBackend::makeRegister(kR1, QStringLiteral("Caisse centrale"), QStringLiteral("C1"),
                                                         {{kFc, 100.0}}, false, true)};
        s.accounts = {FakeTreasuryBackend::makeAccount(kA1, QStringLiteral("Banque"), {{kFc, 500.0}})};
        s.cashFlow = cashFlowOfDays(12);
        // A bare route for the anchors, at the same latency.
        server.on("GET", "/bare", [](const RecordedRequest&) {
            QThread::msleep(kLatencyMs);
            return FakeApiServer::json(R"({"success":true,"data":[]})");
        });
        server.on("POST", "/bare", [](const RecordedRequest&) {
            QThread::msleep(kLatencyMs);
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
    }
    ~Fixture() {
        delete page;
        server.stop();
    }
    void setMovements(int cashIns, int cashOuts) {
        auto& s = backend.state();
        std::lock_guard lock(s.mutex);
        s.cashIns.clear();
        s.cashOuts.clear();
        for (int i = 0; i < cashIns; ++i) s.cashIns.push_back(movement(i, i % 4 ? "approved" : "pending"));
        for (int i = 0; i < cashOuts; ++i) s.cashOuts.push_back(movement(100000 + i, "pending"));
    }
    bool ready() const { return page && !page->isLoading() && !page->isReloading() && !page->isBusy(); }
    // Opens the page as an administrator and waits until it is ready; gives the ms it took.
    double open() {
        delete page;
        QElapsedTimer t;
        t.start();
        page = new FinancialTreasuryPage(&host, AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
        host.layout()->addWidget(page);
        host.show();
        if (!spin([&] { return ready(); })) std::printf("page never ready\n");
        return double(t.nsecsElapsed()) / 1e6;
    }
    static bool spin(const std::function<bool()>& condition, int timeoutMs = 60000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > timeoutMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
};

// `waves` lists of bare requests ("GET"/"POST"), each list sent together once the previous ended.
void bareWaves(QNetworkAccessManager& manager, const QString& base, const QList<QStringList>& waves) {
    for (const QStringList& wave : waves) {
        int left = int(wave.size());
        for (const QString& method : wave) {
            QNetworkRequest request(QUrl(base + QStringLiteral("/bare")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            // Closed after each answer: idle connections kept here would hold the server's
            // threads that the page's own requests wait for.
            request.setRawHeader("Connection", "close");
            QNetworkReply* reply =
                method == QLatin1String("POST") ? manager.post(request, QByteArray("{}")) : manager.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &left] {
                (void)JsonText::parse(reply->readAll());
                reply->deleteLater();
                --left;
            });
        }
        Fixture::spin([&] { return left == 0; });
    }
    manager.clearConnectionCache();
}

// The page's cash-outs frame's first pending row.
TreasuryMovementRowPtr pendingCashOut(FinancialTreasuryPage* page) {
    for (const TreasuryMovementEntry& e : page->cashOutFrame(0)->shownRows())
        if (e.status == QLatin1String("pending")) return e.item;
    return {};
}

int pendingCashOuts(FinancialTreasuryPage* page) {
    int n = 0;
    for (const TreasuryMovementEntry& e : page->cashOutFrame(0)->shownRows()) n += e.status == QLatin1String("pending");
    return n;
}

// Paints a path through its points with its fill, as a bare chart would.
class BarePathWidget : public QWidget {
public:
    QList<QPointF> points;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const double w = width(), h = height();
        for (int i = 0; i < points.size(); ++i) {
            const QPointF at(w * i / std::max<qsizetype>(1, points.size() - 1), h - points[i].y() / 400.0 * h);
            i ? path.lineTo(at) : path.moveTo(at);
        }
        QPainterPath area = path;
        area.lineTo(w, h);
        area.lineTo(0, h);
        p.fillPath(area, QColor(21, 101, 192, 18));
        p.setPen(QPen(QColor(21, 101, 192), 2));
        p.drawPath(path);
        ++paints;
    }
};

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    AppTheme::apply(ThemeMode::light);
    const int reps = PairedMeasure::repetitions(argc, argv, 5);
    QElapsedTimer clock;
    clock.start();
    Arrivals arrivals(clock);
    QNetworkAccessManager manager;
    // "--only=load", "--only=10000" or "--only=flux" runs that part alone.
    QString only;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--only=", 7) == 0) only = QString::fromLatin1(argv[i] + 7);
    const auto runs = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };

    if (runs("load")) {
        Fixture f;
        f.setMovements(200, 20);
        f.backend.setDelay([&](const RecordedRequest&) {
            arrivals.note();
            return kLatencyMs;
        });
        const QString base = f.server.baseUrl();

        // --- first load -------------------------------------------------------------------------
        arrivals.clear();
        f.open();
        const int requests = arrivals.count();
        const int waves = arrivals.waves();
        std::printf("first_load: %d requests in %d sequential waves at %d ms of latency (target <= 3 waves) %s\n",
                    requests, waves, kLatencyMs, waves <= 3 ? "ok" : "OVER");
        // The anchor sends the same requests bare: the places, then the lists and the cash flow.
        const QList<QStringList> loadWaves{QStringList(3, QStringLiteral("GET")),
                                           QStringList(requests - 3, QStringLiteral("GET"))};
        PairedMeasure::compare(
            "first_load", "the same requests bare in two waves", reps, 1.5, [&] { f.open(); },
            [&] { bareWaves(manager, base, loadWaves); });

        // --- reload after "Valider" ---------------------------------------------------------------
        double lastReloadMs = 0;
        int reloadRequests = 0, reloadWaves = 0, reloadGets = 0, distinctGets = 0;
        const auto valider = [&] {
            f.page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
            const TreasuryMovementRowPtr row = pendingCashOut(f.page);
            if (!row) {
                std::printf("no pending cash-out left\n");
                return;
            }
            const int pendingBefore = pendingCashOuts(f.page);
            arrivals.clear();
            f.server.clearRequests();
            QElapsedTimer t;
            t.start();
            f.page->runRowAction(row, QStringLiteral("approve"));
            Fixture::spin([&] { return f.ready() && pendingCashOuts(f.page) == pendingBefore - 1; });
            lastReloadMs = double(t.nsecsElapsed()) / 1e6;
            reloadRequests = arrivals.count();
            reloadWaves = arrivals.waves();
            QSet<QString> seen;
            reloadGets = 0;
            for (const RecordedRequest& r : f.server.requests())
                if (r.method == QLatin1String("GET")) {
                    ++reloadGets;
                    QString key = r.relativePath;
                    for (auto it = r.query.cbegin(); it != r.query.cend(); ++it)
                        key += u'&' + it.key() + u'=' + it.value();
                    seen.insert(key);
                }
            distinctGets = int(seen.size());
        };
        f.page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
        valider();
        std::printf("reload_valider: %d requests (%d GETs) in %d sequential waves, %.1f ms (target <= 3 waves) %s\n",
                    reloadRequests, reloadGets, reloadWaves, lastReloadMs, reloadWaves <= 3 ? "ok" : "OVER");
        const QList<QStringList> reloadShape{{QStringLiteral("POST")}, QStringList(reloadGets, QStringLiteral("GET"))};
        PairedMeasure::compare("reload_valider", "one bare POST then the reload's GETs together", reps, 1.5, valider,
                               [&] { bareWaves(manager, base, reloadShape); });
        std::printf("reload_valider: every GET once: %s\n", reloadGets == distinctGets ? "yes" : "NO");
    }

    // --- 10,000 cash-ins: load and first paint of their tab ---------------------------------------
    if (runs("10000")) {
        Fixture f;
        f.setMovements(10000, 0);
        // FINANCE_BENCH_TRACE=1 prints when each request of this part reaches the server.
        if (qEnvironmentVariableIsSet("FINANCE_BENCH_TRACE"))
            f.backend.setDelay([&](const RecordedRequest& r) {
                std::printf("%8.1f ms %s %s\n", double(clock.nsecsElapsed()) / 1e6, qPrintable(r.method),
                            qPrintable(r.relativePath));
                return 0;
            });
        std::vector<double> loadMs;
        std::vector<double> smallMs;
        std::vector<double> paintMs;
        std::vector<double> bareMs;
        QStringList strings;
        for (int i = 0; i < 10000; ++i) strings << QStringLiteral("Paiement élève %1 — 1 234,50 FC").arg(i);
        for (int r = 0; r < reps; ++r) {
            f.setMovements(10000, 0);
            loadMs.push_back(f.open());
            // The tab shown for the first time: until its list has painted.
            TreasuryMovementListFrame* frame = f.page->cashInFrame(0);
            PaintWait wait(frame->listView()->viewport());
            QElapsedTimer t;
            t.start();
            f.page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashInsTab);
            wait.run(false);
            paintMs.push_back(double(t.nsecsElapsed()) / 1e6);

            // Anchor: a bare list of 10,000 strings shown and painted in the same window.
            {
                QStringListModel model(strings);
                auto* view = new QListView;
                view->setModel(&model);
                view->setUniformItemSizes(true);
                f.host.layout()->addWidget(view);
                view->hide();
                QCoreApplication::processEvents();
                PaintWait bare(view->viewport());
                QElapsedTimer b;
                b.start();
                view->show();
                bare.run(false);
                bareMs.push_back(double(b.nsecsElapsed()) / 1e6);
                delete view;
            }
            f.setMovements(10, 0);
            smallMs.push_back(f.open());
        }
        const double load = PairedMeasure::median(loadMs), small = PairedMeasure::median(smallMs);
        std::printf("ready_10000: median %.1f ms with 10,000 cash-ins, %.1f ms with 10 (anchor), ratio=%.2f\n", load,
                    small, load / small);
        const double paint = PairedMeasure::median(paintMs), bare = PairedMeasure::median(bareMs);
        std::printf("paint_10000: median %.2f ms, bare QListView %.2f ms, ratio=%.2f, target <= 50 ms %s\n", paint,
                    bare, paint / bare, paint <= 50 ? "ok" : "OVER");
    }

    // --- "Flux": five charts of 12 then 365 points repainted ------------------------------------------------
    for (const int days : {12, 365}) {
        if (!runs("flux")) break;
        Fixture f;
        f.backend.setCashFlow(cashFlowOfDays(days));
        f.open();
        f.page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashFlowTab);
        Fixture::spin(
            [&] {
                for (LineAreaChart* c : f.page->cashFlowView()->findChildren<LineAreaChart*>())
                    if (c->isVisible() && !c->visibleRegion().isEmpty() && c->points().size() == days) return true;
                return false;
            },
            10000);
        // The charts on screen (the tab scrolls): only those repaint.
        QList<LineAreaChart*> charts;
        for (LineAreaChart* c : f.page->cashFlowView()->findChildren<LineAreaChart*>())
            if (c->isVisible() && !c->visibleRegion().isEmpty()) charts << c;
        PaintCounter counter;
        for (LineAreaChart* c : charts) c->installEventFilter(&counter);
        Fixture::spin([&] { return counter.paints >= int(charts.size()); }, 10000);
        QList<BarePathWidget*> bare;
        QWidget bareHost;
        for (LineAreaChart* c : charts) {
            auto* w = new BarePathWidget;
            w->setParent(&bareHost);
            w->setGeometry(c->geometry());
            for (const QPointF& p : c->points()) w->points << p;
            bare << w;
        }
        bareHost.resize(f.host.size());
        bareHost.show();
        Fixture::spin([&] { return std::all_of(bare.begin(), bare.end(), [](auto* w) { return w->paints > 0; }); },
                      10000);
        std::printf("cashflow_paint: %d charts on screen of %d, %d points each\n", int(charts.size()),
                    int(f.page->cashFlowView()->findChildren<LineAreaChart*>().size()),
                    charts.isEmpty() ? 0 : int(charts.first()->points().size()));
        PairedMeasure::compare(
            days == 12 ? "cashflow_paint_12" : "cashflow_paint_365", "as many bare paths of as many points", reps * 4,
            3.0,
            [&] {
                counter.paints = 0;
                for (LineAreaChart* c : charts) c->update();
                Fixture::spin([&] { return counter.paints >= int(charts.size()); }, 10000);
            },
            [&] {
                int before = 0;
                for (auto* w : bare) before += w->paints, w->update();
                Fixture::spin(
                    [&] {
                        int now = 0;
                        for (auto* w : bare) now += w->paints;
                        return now >= before + int(bare.size());
                    },
                    10000);
            });
    }
    return 0;
}
