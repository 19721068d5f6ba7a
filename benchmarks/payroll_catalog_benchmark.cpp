// The payroll configuration screens against a loopback server, in a shown window with the event
// loop running. Each figure comes with an anchor measured in the same run.
//
//   catalog_open     the catalogue tab of a school with 300 salary components in 40 groups (and
//                    60 grades): the seven answers are sent at once; measured from the last answer
//                    sent to the main view painted. Anchor: the same seven answers fetched and read
//                    as JSON lists by a bare client, plus a bare QListView of 300 rows painted.
//                    Target <= 100 ms; ratio printed.
//   linked_60        a grade's linked components: 60 components that come without their rules,
//                    20 ms of server latency on every answer (1 + 60 requests). Anchor: the round
//                    trips the window of rules requests needs, 1 + ceil(60 / 6) bare GETs one
//                    after the other at the same latency. Target <= 400 ms, ratio <= 1.5.
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/theme/app_theme.h"
#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_linked_components_card.h"
#include "loopback_server.h"
#include "paired_measure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>

#include <cstdio>
#include <memory>

namespace {

// Joins the rows with a comma before each one but the first, so n = 0 still gives a valid empty
// list. The rows must be JSON objects already, since nothing is escaped here.
QByteArray listOf(int n, const std::function<QString(int)>& row) {
    QByteArray out = R"({"success":true,"data":[)";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + row(i).toUtf8();
    return out + "]}";
}

// The answers are built once, before any timing, so the server's handler has only to pick one and
// its cost stays out of the figures.
struct Catalogue {
    QByteArray grades, groups, components, empty, currencies, settings, rules, components60;
};

Catalogue catalogue() {
    Catalogue c;
    c.grades = listOf(60, [](int i) {
        return QStringLiteral(
                   R"({"id":%1,"uuid":"g-%1","code":"G%1","name":"Grade %1","description":"Grade numéro %1 de l’école"})")
            .arg(i);
    });
    // sort_order runs against the order of sending: group 0 carries 40 and group 39 carries 1, so
    // a list sorted by it comes out reversed.
    c.groups = listOf(40, [](int i) {
        return QStringLiteral(R"({"id":%1,"uuid":"k-%1","code":"GRP%1","name":"Regroupement %1","sort_order":%2})")
            .arg(i)
            .arg(40 - i);
    });
    // The remainders spread the rows over types, groups and calculations. Component 41 is an
    // employer_contribution (41 % 3 = 2) in GRP1, a formula (41 % 4 = 1) and taxable. With 300
    // rows over 40 groups, GRP0 to GRP19 hold 8 components and the other twenty hold 7. The
    // category must equal a code from the groups answer.
    c.components = listOf(300, [](int i) {
        static const char* types[] = {"earning", "deduction", "employer_contribution"};
        static const char* calcs[] = {"fixed", "formula", "input", "rule_based"};
        return QStringLiteral(
                   R"({"id":%1,"uuid":"c-%1","code":"C%1","name":"Composant %1","type":"%2","category":"GRP%3",)"
                   R"("calculation_type":"%4","is_taxable":%5,"description":"Description du composant %1"})")
            .arg(i)
            .arg(QString::fromLatin1(types[i % 3]))
            .arg(i % 40)
            .arg(QString::fromLatin1(calcs[i % 4]))
            .arg(i % 2 ? "true" : "false");
    });
    c.empty = R"({"success":true,"data":[]})";
    c.currencies =
        R"({"success":true,"data":[{"uuid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0","code":"EUR","title":"Euro","symbol":"€"}]})";
    // Names the uuid of the one currency in the answer above; change both together.
    c.settings = R"({"success":true,"data":{"payroll_currency_id":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"}})";
    // The condition compares grade_code with G1, the code of the grade that linked_60 opens, so
    // the rule applies to that grade.
    c.rules = R"({"success":true,"data":[{"id":1,"uuid":"r-1","scope":"grade","value_type":"amount","amount":1000,)"
              R"("conditions":[{"field":"grade_code","operator":"eq","value":"G1"}]}]})";
    // These rows carry no rules, which is what makes the card ask for them one component at a
    // time. Row 7 gets code L07 and an amount_source; row 8 gets L08 and none, because %3 is
    // replaced by an empty text.
    c.components60 = listOf(60, [](int i) {
        return QStringLiteral(R"({"id":%1,"uuid":"c-%1","code":"L%2","name":"Lié %1","type":"earning"%3})")
            .arg(i)
            .arg(i, 2, 10, QLatin1Char('0'))
            .arg(i % 2 ? QStringLiteral(R"(,"amount_source":"grade_base")") : QString());
    });
    return c;
}

// Records when a widget first paints.
class FirstPaint : public QObject {
public:
    // The clock is kept by reference, so it must outlive this object and be the one the other
    // stamps are read from.
    explicit FirstPaint(QWidget* widget, const QElapsedTimer& clock) : m_clock(clock) {
        widget->installEventFilter(this);
    }
    qint64 at = -1;

protected:
    // A filter sees the event before the widget handles it, so the stamp marks the start of the
    // paint. Returning false lets the widget paint as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at < 0) at = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

// In parallel mode the requests are sent together and awaited as a group; otherwise the next one
// leaves when the previous one has finished, so the latencies add up. The handlers write to the
// local counter by reference, so no reply may still be pending when this returns.
void bareGets(QNetworkAccessManager& manager, const QString& base, const QStringList& paths, bool parallel) {
    int done = 0;
    const auto fire = [&](const QString& path) {
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(base + path)));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &done] {
            // The body is read and parsed although the result is dropped, so that the anchor pays
            // for reading JSON as the screens do.
            const QByteArray body = reply->readAll();
            (void)JsonText::parse(body);
            reply->deleteLater();
            ++done;
        });
    };
    if (parallel) {
        for (const QString& p : paths) fire(p);
        spinUntil([&] { return done == paths.size(); });
        return;
    }
    for (const QString& p : paths) {
        // Waiting for a change from this snapshot ties the wait to the request just sent.
        const int before = done;
        fire(p);
        spinUntil([&] { return done > before; });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when constructed. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    const int reps = PairedMeasure::repetitions(argc, argv, 7);
    const Catalogue data = catalogue();
    TinyHttpServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    QElapsedTimer clock;
    clock.start();
    qint64 lastAnswer = 0;
    bool linkedMode = false;
    server.body = [&](const QString& path, const QUrlQuery&) -> QByteArray {
        // Each request overwrites the stamp, so once a screen has loaded it holds the time of the
        // last answer.
        lastAnswer = clock.nsecsElapsed();
        if (path.endsWith(QLatin1String("/rules"))) return data.rules;
        // Matching the end of the path keeps the list apart from a single component's rules, whose
        // path goes on after "/payroll/components".
        if (path.endsWith(QLatin1String("/payroll/components")))
            return linkedMode ? data.components60 : data.components;
        if (path.endsWith(QLatin1String("/payroll/grades"))) return data.grades;
        if (path.endsWith(QLatin1String("/payroll/component-categories"))) return data.groups;
        if (path.contains(QLatin1String("/currencies/"))) return data.currencies;
        if (path.endsWith(QLatin1String("/payroll/settings"))) return data.settings;
        // The functions and staff categories of catalog_open end up here and get an empty list.
        return data.empty;
    };
    const QString base = server.baseUrl();
    QNetworkAccessManager manager;

    // --- catalog_open -------------------------------------------------------------------------
    std::vector<double> afterAnswer;
    std::vector<double> anchorMs;
    // Runs reps + 1 rounds and drops the first, so the default of 7 takes 8 rounds.
    for (int r = 0; r <= reps; ++r) {
        // Declared before the tab, which holds a pointer to it and must be destroyed first.
        PayrollReferenceLists references(QStringLiteral("ds-1"), PayrollRemoteDataSource());
        auto tab = std::make_unique<PayrollCatalogTab>(&references, nullptr);
        // The filter is installed before show(), so the first paint cannot be missed. The named
        // child must exist as soon as the tab is constructed.
        FirstPaint paint(tab->findChild<QWidget*>(QStringLiteral("payrollCatalogMain")), clock);
        tab->resize(1280, 800);
        tab->show();
        spinUntil([&] { return paint.at >= 0; });
        // Relies on the main view painting for the first time after the last answer; an earlier
        // paint would make the difference too small or negative.
        const double ms = double(paint.at - lastAnswer) / 1e6;
        const QStringList paths{"/payroll/grades",           "/payroll/functions",
                                "/payroll/staff-categories", "/payroll/component-categories",
                                "/payroll/components",       "/currencies/degree-school/ds-1",
                                "/payroll/settings"};
        // Starts at the first request, while the tab's figure starts at the last answer. The model
        // is declared before the view so that it outlives it.
        const double anchor = PairedMeasure::millisecondsOf([&] {
            bareGets(manager, base, paths, true);
            QStringList rows;
            for (int i = 0; i < 300; ++i) rows << QStringLiteral("C%1 — Composant %1").arg(i);
            QStringListModel model(rows);
            QListView view;
            view.setModel(&model);
            view.resize(1280, 800);
            FirstPaint viewPaint(view.viewport(), clock);
            view.show();
            spinUntil([&] { return viewPaint.at >= 0; });
        });
        if (r == 0) continue;  // warm-up
        afterAnswer.push_back(ms);
        anchorMs.push_back(anchor);
    }
    const double catalogMs = PairedMeasure::median(afterAnswer);
    const double catalogAnchor = PairedMeasure::median(anchorMs);
    std::printf(
        "catalog_open: last answer -> main view painted, median %.2f ms (limit 100 ms); anchor (7 bare reads + "
        "QListView of 300 painted) %.2f ms; ratio %.3f; %d runs %s\n",
        catalogMs, catalogAnchor, catalogMs / catalogAnchor, reps, catalogMs <= 100 ? "ok" : "OVER");

    // --- linked_60 ----------------------------------------------------------------------------
    linkedMode = true;
    server.delayMs = 20;
    // Integer form of a rounded-up division: with 6 in flight, (60 + 5) / 6 = 10, plus 1 for the
    // component list, makes 11 rounds.
    const int rounds =
        1 + (60 + PayrollLinkedComponentsCard::kRulesInFlight - 1) / PayrollLinkedComponentsCard::kRulesInFlight;
    int requestsSeen = 0;
    std::size_t entries = 0;
    const double ratio = PairedMeasure::compare(
        "linked_60", "1 + ceil(60/6) sequential bare GETs at 20 ms", reps, 1.5,
        [&] {
            // A new card per run, so no run finds components loaded by an earlier one in the card
            // itself.
            PayrollLinkedComponentsCard card(PayrollConfigKind::grade, JsonObject{{"code", "G1"}},
                                             QStringLiteral("ds-1"), PayrollRemoteDataSource(), [] {});
            card.resize(800, 600);
            card.show();
            // The server's counter runs on across runs, so the requests of this load are the
            // difference.
            const int before = server.requests;
            bool done = false;
            QCoro::connect(card.load(), &card, [&] { done = true; });
            spinUntil([&] { return done; });
            requestsSeen = server.requests - before;
            entries = std::size_t(card.entries().size());
        },
        [&] {
            // Eleven round trips at 20 ms give a floor of about 220 ms, so a ratio of 1.5 allows
            // the card roughly 330 ms.
            QStringList paths;
            for (int i = 0; i < rounds; ++i) paths << QStringLiteral("/payroll/components/c-%1/rules").arg(i);
            bareGets(manager, base, paths, false);
        });
    // compare gives back the ratio alone, so one more load is timed for the absolute limit. It
    // includes building and showing the card.
    const double linkedMs = PairedMeasure::millisecondsOf([&] {
        PayrollLinkedComponentsCard card(PayrollConfigKind::grade, JsonObject{{"code", "G1"}}, QStringLiteral("ds-1"),
                                         PayrollRemoteDataSource(), [] {});
        card.show();
        bool done = false;
        QCoro::connect(card.load(), &card, [&] { done = true; });
        spinUntil([&] { return done; });
    });
    std::printf("linked_60: %d requests (1 + 60), %zu components listed, one load %.1f ms (limit 400 ms), ratio %.3f\n",
                requestsSeen, entries, linkedMs, ratio);
    return 0;
}
