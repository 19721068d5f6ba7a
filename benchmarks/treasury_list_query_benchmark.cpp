// The treasury list pipeline on 10,000 movements read from the server's JSON, each record held
// once and shared by its row:
//
//   pipeline    search « eleve paiement » + a status filter + a date window + sort by amount,
//               then the totals per status in cents over the kept rows; target <= 20 ms
//   keystroke   a key typed in the toolbar's search field: from the end of the 300 ms pause (the
//               query reported) to the list view painted over the kept rows; target <= 16 ms
//
// Each prints its ratio to an anchor timed in interleaved turns in the same run: for the pipeline,
// the same rows pre-folded, a bare QString::contains filter and std::stable_sort on the same
// amounts as doubles; for the keystroke, a bare QListView over 10,000 strings reset and painted.
#include "features/treasury/data/models/treasury_models.h"
#include "features/treasury/presentation/utils/treasury_list_query.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include "core/utils/json.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Entry = TreasuryListEntry<std::shared_ptr<const CashInModel>>;

QList<Entry> rows() {
    QList<Entry> out;
    const QStringList amounts{"0.1", "0.2", "1500.5", "12.5", "\"1 500,50\"", "250"};
    const QStringList statuses{"pending_validation", "approved", "rejected"};
    for (int i = 0; i < 10000; ++i) {
        const bool student = i % 3 == 0;
        const QString json =
            QStringLiteral(R"({"id":%1,"title":"%2","amount":%3,"status":"%4","entry_type":"%5","reason":"Réf %1",)"
                           R"("created_at":"2026-%6-%7T%8:00:00"})")
                .arg(i)
                .arg(student ? QStringLiteral("Paiement élève Mbuyi %1").arg(i) : QStringLiteral("Fournitures bureau"),
                     amounts[i % amounts.size()], statuses[i % 3],
                     student ? QStringLiteral("student_payment") : QStringLiteral("other"))
                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                .arg(i % 24, 2, 10, QLatin1Char('0'));
        const auto record =
            std::make_shared<const CashInModel>(CashInModel::fromJson(JsonText::parse(json.toUtf8())->as_object()));
        const CashInModel& m = *record;
        const QString status =
            treasuryStatusIsPending(m.status) ? QStringLiteral("pending") : treasuryStatusKey(m.status);
        out << Entry(record, {.title = m.title,
                              .searchParts = {m.title, m.inCategoryLabel(), m.reason},
                              .status = status,
                              .statusRank = status == QLatin1String("pending") ? 0 : 2,
                              .amount = m.amount,
                              .date = tlParseDate(m.createdAt),
                              .category = m.inCategory()});
    }
    return out;
}

// Records, once armed, how long after `clock` started the watched widget finished a paint.
class PaintClock : public QObject {
public:
    PaintClock(QWidget* widget, const QElapsedTimer& clock) : m_clock(clock) { widget->installEventFilter(this); }
    void arm() {
        m_armed = true;
        m_ms = -1;
    }
    double ms() const { return m_ms; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_armed && event->type() == QEvent::Paint && m_clock.isValid()) {
            m_armed = false;
            // Queued: runs once this paint has been drawn.
            QMetaObject::invokeMethod(
                this, [this] { m_ms = double(m_clock.nsecsElapsed()) / 1e6; }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer& m_clock;
    bool m_armed = false;
    double m_ms = -1;
};

void report(const char* name, const char* anchorName, std::vector<double> project, std::vector<double> anchor,
            double targetMs) {
    const double p = PairedMeasure::median(std::move(project));
    const double a = PairedMeasure::median(std::move(anchor));
    std::printf("%s: median %.2f ms (target <= %.0f ms %s), anchor %.2f ms (%s), ratio=%.2f\n", name, p, targetMs,
                p <= targetMs ? "ok" : "OVER", a, anchorName, p / a);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 21);
    const QList<Entry> entries = rows();
    TreasuryListToolbarConfig config;
    config.showDates = true;
    config.statusOptions = {{"pending", "En attente"}, {"approved", "Validé"}};
    const TreasuryListQuery query =
        TreasuryListQuery().copyWith({.search = QStringLiteral("eleve paiement"),
                                      .status = TlChange<QString>::set("approved"),
                                      .dateRange = TlChange<TlDateRange>::set({QDate(2026, 2, 1), QDate(2026, 10, 31)}),
                                      .sort = QStringLiteral("amount")});

    qint64 sink = 0;
    std::vector<QString> folded;
    std::vector<double> doubles;
    for (const Entry& e : entries) {
        folded.push_back(e.searchText);
        doubles.push_back(e.amount->toDouble());
    }
    const auto pipeline = [&] {
        const QList<Entry> kept = applyTreasuryListQuery(entries, query, config);
        MoneyCents approved, pending;
        for (const Entry& e : kept) {
            if (e.status == QLatin1String("approved"))
                approved += *e.amount;
            else if (e.status == QLatin1String("pending"))
                pending += *e.amount;
        }
        sink += approved.cents() + pending.cents();
    };
    const auto bare = [&] {
        std::vector<int> kept;
        for (int i = 0; i < int(folded.size()); ++i)
            if (folded[size_t(i)].contains(QLatin1String("eleve")) &&
                folded[size_t(i)].contains(QLatin1String("paiement")))
                kept.push_back(i);
        std::stable_sort(kept.begin(), kept.end(),
                         [&](int a, int b) { return doubles[size_t(a)] > doubles[size_t(b)]; });
        sink += qint64(kept.size());
    };
    // Ratio target 4 (the anchor does no date, status or cents work); the absolute target is 20 ms.
    PairedMeasure::compare("pipeline (10,000 rows: search, status, dates, sort, totals; target <= 20 ms)",
                           "pre-folded contains + stable_sort", reps, 4.0, pipeline, bare);

    // The worst case: nothing filtered out, all 10,000 rows sorted by date and totalled.
    std::vector<qint64> dateKeys;
    for (const Entry& e : entries) dateKeys.push_back(e.dateKey);
    const TreasuryListQuery all;
    PairedMeasure::compare(
        "pipeline, every row kept (10,000 rows sorted by date, totals; target <= 20 ms)",
        "stable_sort of 10,000 keys, kept list of their texts", reps, 4.0,
        [&] {
            const QList<Entry> kept = applyTreasuryListQuery(entries, all, config);
            MoneyCents total;
            for (const Entry& e : kept) total += *e.amount;
            sink += total.cents();
        },
        [&] {
            std::vector<int> order(dateKeys.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return dateKeys[size_t(a)] > dateKeys[size_t(b)]; });
            QList<QString> kept;
            kept.reserve(qsizetype(order.size()));
            double total = 0;
            for (int i : order) {
                kept.append(folded[size_t(i)]);
                total += doubles[size_t(i)];
            }
            sink += qint64(total) + kept.size();
        });

    // Keystroke to redrawn list, with the toolbar's own pause: a key typed in its search field,
    // timed from the report that ends the pause to the next paint of the list.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* toolbar = new TreasuryListToolbar(config, &window);
    auto* view = new QListView(&window);
    auto* model = new QStringListModel(&window);
    // Rows of one height, as a movement list's cards are: the view lays out 10,000 rows without
    // measuring each (the anchor's view is the same one).
    view->setUniformItemSizes(true);
    view->setModel(model);
    column->addWidget(toolbar);
    column->addWidget(view);
    window.resize(1000, 800);
    window.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QLineEdit* field = toolbar->findChild<QLineEdit*>(QStringLiteral("toolbarSearch"));
    PaintWait wait(view->viewport());
    QElapsedTimer sinceReport;
    toolbar->onChanged = [&](TreasuryListQuery q) {
        sinceReport.start();
        toolbar->setQuery(q);
        const QList<Entry> kept = applyTreasuryListQuery(entries, q, config);
        QStringList titles;
        titles.reserve(kept.size());
        for (const Entry& e : kept) titles << e.title;
        model->setStringList(titles);
    };
    QStringList strings;
    for (const Entry& e : entries) strings << e.title;
    const auto typeKey = [&](const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &release);
    };
    std::vector<double> keystroke, keystrokeAnchor;
    PaintClock painted(view->viewport(), sinceReport);
    field->setFocus();
    for (int r = 0; r < reps + 1; ++r) {
        // Alternating "e" typed and erased: the list goes from "eleve paiement" rows to all rows.
        sinceReport.invalidate();
        painted.arm();
        if (r % 2 == 0) {
            typeKey(QStringLiteral("e"));
        } else {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &back);
        }
        QEventLoop pause;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &pause, [&] {
            if (painted.ms() >= 0) pause.quit();
        });
        poll.start(1);
        QTimer::singleShot(10000, &pause, &QEventLoop::quit);
        pause.exec();
        if (r > 0) keystroke.push_back(painted.ms());  // the first run warms up

        QElapsedTimer anchorClock;
        anchorClock.start();
        model->setStringList(strings);
        wait.run(false);
        if (r > 0) keystrokeAnchor.push_back(double(anchorClock.nsecsElapsed()) / 1e6);
    }
    report("keystroke to redrawn list (after the 300 ms pause)", "bare QListView over 10,000 strings reset and painted",
           keystroke, keystrokeAnchor, 16);
    return sink == 42 ? 1 : 0;
}
