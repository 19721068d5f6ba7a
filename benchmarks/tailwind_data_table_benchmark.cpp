// The paged table in a shown window with the event loop running: each step is timed until the
// view has painted. Anchor: a plain QTableView over a QStandardItemModel with the same rows,
// measured in the same run; every step prints its ratio to it.
//
//   set_10000_rows_with_actions   10,000 records with an action column, set and painted
//   scroll_one_screen             the 10,000-row table scrolled down by one viewport height
//   switch_page_15_with_badges    a page of 15 records with a badge column replacing another
//   switch_page_50_with_badges    the same with pages of 50
//   widgets                       widgets under the table for 10 and 10,000 rows with actions
#include "core/theme/app_theme.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/tailwind_data_table.h"
#include "paint_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Row {
    QString name;
    QString className;
    QString matricule;
    QString status;
};

QList<Row> rows(int count, int offset = 0) {
    QList<Row> out;
    out.reserve(count);
    for (int i = offset; i < offset + count; ++i) {
        out.append({QStringLiteral("Élève numéro %1").arg(i), QStringLiteral("6e A"),
                    QStringLiteral("M-%1").arg(10000 + i),
                    i % 3 == 0 ? QStringLiteral("En retard") : QStringLiteral("Payé")});
    }
    return out;
}

QList<TailwindColumn<Row>> textColumns() {
    return {{QStringLiteral("NOM"), [](const Row& r) { return r.name; }},
            {QStringLiteral("CLASSE"), [](const Row& r) { return r.className; }},
            {QStringLiteral("MATRICULE"), [](const Row& r) { return r.matricule; }}};
}

QList<TailwindColumn<Row>> withActions() {
    auto columns = textColumns();
    columns.append(
        {.label = QStringLiteral("ACTIONS"), .alignment = Qt::AlignRight | Qt::AlignVCenter, .actions = [](const Row&) {
             return QList<TailwindCellAction>{
                 {QStringLiteral("editButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), {}, [] {}},
                 {QStringLiteral("deleteButton"), QStringLiteral("delete"), QStringLiteral("Supprimer"), Qt::red,
                  [] {}}};
         }});
    return columns;
}

// The action column as it was drawn before: two tool buttons per row.
QList<TailwindColumn<Row>> withActionWidgets() {
    auto columns = textColumns();
    columns.append({QStringLiteral("ACTIONS"),
                    {},
                    [](const Row&) {
                        auto* box = new QWidget;
                        auto* layout = new QHBoxLayout(box);
                        layout->setContentsMargins(0, 0, 0, 0);
                        for (const char* name : {"editButton", "deleteButton"}) {
                            auto* b = new QToolButton(box);
                            b->setObjectName(QLatin1String(name));
                            b->setAutoRaise(true);
                            layout->addWidget(b);
                        }
                        return box;
                    },
                    Qt::AlignRight | Qt::AlignVCenter});
    return columns;
}

QList<TailwindColumn<Row>> withBadges() {
    auto columns = textColumns();
    columns.append(
        {.label = QStringLiteral("STATUT"), .badge = [](const Row& r) {
             return TailwindCellBadge{r.status, r.status == QStringLiteral("Payé") ? Qt::darkGreen : Qt::red};
         }});
    return columns;
}

void fillAnchor(QStandardItemModel& model, const QList<Row>& data, const QString& lastColumn) {
    model.clear();
    model.setHorizontalHeaderLabels(
        {QStringLiteral("NOM"), QStringLiteral("CLASSE"), QStringLiteral("MATRICULE"), lastColumn});
    for (const Row& r : data) {
        model.appendRow(
            {new QStandardItem(r.name), new QStandardItem(r.className), new QStandardItem(r.matricule),
             new QStandardItem(lastColumn == QStringLiteral("STATUT") ? r.status : QStringLiteral("Modifier"))});
    }
}

double timedMs(const std::function<void()>& step, PaintWait& wait) {
    QElapsedTimer clock;
    clock.start();
    step();
    wait.run();
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// The medians and their ratio, then the best of each: on a machine that other work loads, the
// best run is the one least disturbed.
void report(const char* step, const std::vector<double>& table, const std::vector<double>& anchor) {
    const double t = median(table), a = median(anchor), tb = best(table), ab = best(anchor);
    std::printf("%-30s table=%9.2f ms  anchor=%9.2f ms  ratio=%.2f  best: %.2f / %.2f ms ratio=%.2f\n", step, t, a,
                t / a, tb, ab, tb / ab);
    std::fflush(stdout);
}

struct Screen {
    QWidget window;
    Screen() {
        window.resize(1200, 800);
        window.show();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    constexpr int kRepeats = 9;
    const QList<Row> big = rows(10000);

    Screen tableScreen;
    auto* table = new TailwindDataTable(&tableScreen.window);
    table->resize(1200, 800);
    table->show();
    PaintWait tableWait(table->view()->viewport());

    Screen anchorScreen;
    auto* anchorView = new QTableView(&anchorScreen.window);
    anchorView->resize(1200, 800);
    anchorView->verticalHeader()->setDefaultSectionSize(48);
    // Scrolled by pixels as the table is, so that the same scroll bar values move both by one
    // screen: by items, the anchor's values counted rows, a "screen" jumped hundreds of rows and the
    // later repeats stood still at the end of the list.
    anchorView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    anchorView->show();
    QStandardItemModel anchorModel;
    anchorView->setModel(&anchorModel);
    PaintWait anchorWait(anchorView->viewport());
    tableWait.run();
    anchorWait.run();

    // 10,000 rows with an action column.
    std::vector<double> t, a;
    const auto actions = withActions();
    for (int i = 0; i < kRepeats; ++i) {
        t.push_back(timedMs([&] { table->setRecords<Row>(big, actions, [](const Row&) {}); }, tableWait));
        a.push_back(timedMs([&] { fillAnchor(anchorModel, big, QStringLiteral("ACTIONS")); }, anchorWait));
    }
    report("set_10000_rows_with_actions", t, a);
    const double setAnchor = median(a);

    // One screen down, from the top each time.
    t.clear();
    a.clear();
    for (int i = 0; i < kRepeats; ++i) {
        for (QTableView* view : {table->view(), anchorView}) view->verticalScrollBar()->setValue(i * 2000);
        tableWait.run();
        anchorWait.run();
        t.push_back(timedMs(
            [&] {
                auto* bar = table->view()->verticalScrollBar();
                bar->setValue(bar->value() + table->view()->viewport()->height());
            },
            tableWait));
        a.push_back(timedMs(
            [&] {
                auto* bar = anchorView->verticalScrollBar();
                bar->setValue(bar->value() + anchorView->viewport()->height());
            },
            anchorWait));
    }
    report("scroll_one_screen", t, a);

    // Pages of 15 and of 50 with badges, one replacing the other.
    const auto badges = withBadges();
    for (const int size : {15, 50}) {
        const QList<Row> pageA = rows(size);
        const QList<Row> pageB = rows(size, size);
        t.clear();
        a.clear();
        for (int i = 0; i < kRepeats * 2; ++i) {
            const QList<Row>& page = i % 2 ? pageB : pageA;
            t.push_back(timedMs([&] { table->setRecords<Row>(page, badges, [](const Row&) {}); }, tableWait));
            a.push_back(timedMs([&] { fillAnchor(anchorModel, page, QStringLiteral("STATUT")); }, anchorWait));
        }
        const QByteArray step = "switch_page_" + QByteArray::number(size) + "_with_badges";
        report(step.constData(), t, a);
    }

    // Widgets under the table: painted actions against the former widget per row.
    table->setRecords<Row>(rows(10), actions);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto few = table->findChildren<QWidget*>().size();
    table->setRecords<Row>(big, actions);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto many = table->findChildren<QWidget*>().size();
    std::printf("widgets rows=10 count=%lld  rows=10000 count=%lld\n", qlonglong(few), qlonglong(many));

    // The same 10,000 rows with the action column as one widget per row, once, for comparison.
    const auto legacy = withActionWidgets();
    QElapsedTimer clock;
    clock.start();
    table->setRecords<Row>(big, legacy, [](const Row&) {});
    tableWait.run();
    const double legacyMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("widgets_per_row rows=10000 count=%lld  set_and_paint=%.2f ms  ratio=%.2f (to the anchor)\n",
                qlonglong(table->findChildren<QWidget*>().size()), legacyMs, legacyMs / setAnchor);
    return 0;
}
