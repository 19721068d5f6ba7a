// The paged table as a list page shows it, in a shown window with the event loop running: each
// step is timed until the view has painted. Anchor: a plain QTableView over a QStandardItemModel
// with the same texts, in a window of the same size and layout, with the app's font and palette
// but not its style sheet (Qt's own view, as the targets count it); beside it the same view under
// the app's style sheet. All three are measured in the same run, in interleaved rounds (the order
// turned each round), and their medians compared.
//
//   set_10000_rows_with_actions   10,000 records with an action column, set and painted
//   scroll_one_screen             10,000 records with a status badge, scrolled down one viewport
//   switch_page_15_with_badges    a page of 15 records with a badge column replacing another
//   switch_page_50_with_badges    the same with pages of 50
//   widgets                       widgets under the table for 10 and 10,000 rows with actions
//
// Each step prints the main thread's wall time and the CPU time the process spent on other threads
// (the raster engine's helpers) per step. Target: every step at most 1.2x the plain view.
//
//   tailwind_data_table_benchmark [--rounds=N]   (15 by default)
//   tailwind_data_table_benchmark --profile=set|scroll|switch15|switch50 [--side=table|plain|styled]
//       [--rounds=N]: one side only, for callgrind (--collect-atstart=no --toggle-collect='*timed*')
#include "core/theme/app_theme.h"
#include "core/widgets/tailwind_data_table.h"
#include "paint_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr double kTarget = 1.2;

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

double cpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One timed step: the main thread's wall time until the paint, and what other threads of the
// process spent meanwhile.
struct Sample {
    double wallMs = 0;
    double otherThreadsMs = 0;
};

Sample timed(const std::function<void()>& step, PaintWait& wait) {
    const double process = cpuMs(RUSAGE_SELF);
    const double thread = cpuMs(RUSAGE_THREAD);
    QElapsedTimer clock;
    clock.start();
    step();
    wait.run();
    Sample s;
    s.wallMs = double(clock.nsecsElapsed()) / 1e6;
    s.otherThreadsMs = std::max(0.0, (cpuMs(RUSAGE_SELF) - process) - (cpuMs(RUSAGE_THREAD) - thread));
    return s;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> wall;
    std::vector<double> other;
    void add(const Sample& s) {
        wall.push_back(s.wallMs);
        other.push_back(s.otherThreadsMs);
    }
    double otherTotal() const {
        double sum = 0;
        for (double v : other) sum += v;
        return sum / double(std::max<size_t>(other.size(), 1));
    }
};

// The ratio the target counts is the one to the plain view; the one to the view in the app's
// style sheet is given beside it.
void report(const char* step, const Series& table, const Series& plain, const Series& styled, double target) {
    const double t = median(table.wall), a = median(plain.wall), s = median(styled.wall);
    const double ratio = t / a;
    std::printf(
        "%-28s table=%7.2f ms  plain=%7.2f ms  ratio=%.2f  target<=%.2f %-4s  styled view=%7.2f ms "
        "(ratio %.2f)  other threads per step: %.2f / %.2f / %.2f ms  (%zu interleaved rounds)\n",
        step, t, a, ratio, target,
        target <= 0       ? ""
        : ratio <= target ? "ok"
                          : "OVER",
        s, t / s, table.otherTotal(), plain.otherTotal(), styled.otherTotal(), table.wall.size());
    std::fflush(stdout);
}

// A list page's window: the view under a title row, inside the page's margins.
struct Screen {
    QWidget window;
    QVBoxLayout* layout;
    Screen() : layout(new QVBoxLayout(&window)) {
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        auto* title = new QWidget(&window);
        title->setFixedHeight(40);
        layout->addWidget(title);
        window.resize(1280, 800);
    }
    void show(QWidget* view) {
        layout->addWidget(view, 1);
        window.show();
    }
};

int option(int argc, char** argv, const char* name, int fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0) return std::max(1, std::atoi(argv[i] + length));
    return fallback;
}

const char* textOption(int argc, char** argv, const char* name) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0) return argv[i] + length;
    return nullptr;
}

void scrollOneScreen(QTableView* view) {
    auto* bar = view->verticalScrollBar();
    bar->setValue(bar->value() + view->viewport()->height());
}

// A plain QTableView over a QStandardItemModel, in a window like the table's.
struct Anchor {
    Screen screen;
    QTableView* view;
    QStandardItemModel model;
    PaintWait wait;
    explicit Anchor(const QString& styleSheet) : view(new QTableView(&screen.window)), wait(view->viewport()) {
        screen.window.setStyleSheet(styleSheet);
        view->verticalHeader()->setDefaultSectionSize(48);
        // Scrolled by pixels as the table is, so that the same scroll bar values move both by one
        // screen.
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setModel(&model);
        screen.show(view);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    const int rounds = option(argc, argv, "--rounds=", 15);
    const char* profile = textOption(argc, argv, "--profile=");
    const QList<Row> big = rows(10000);
    const auto badges = withBadges();

    // The app's style sheet goes to the table's window (and to the styled anchor's) only: the
    // anchor the targets count against is Qt's own view with the app's font and palette, not a
    // view that the style sheet's style paints.
    const QString sheet = app.styleSheet();
    app.setStyleSheet(QString());
    Screen tableScreen;
    tableScreen.window.setStyleSheet(sheet);
    auto* table = new TailwindDataTable(&tableScreen.window);
    tableScreen.show(table);
    PaintWait tableWait(table->view()->viewport());
    Anchor plain{QString()};
    Anchor styled{sheet};
    tableWait.run();
    plain.wait.run();
    styled.wait.run();

    if (profile) {
        // One side alone, for an instruction profile of one step (callgrind's --toggle-collect on
        // the timed step).
        const QByteArray which(profile);
        const QByteArray side(textOption(argc, argv, "--side=") ? textOption(argc, argv, "--side=") : "table");
        Anchor* anchor = side == "plain" ? &plain : side == "styled" ? &styled : nullptr;
        QTableView* view = anchor ? anchor->view : table->view();
        PaintWait& wait = anchor ? anchor->wait : tableWait;
        if (which == "set") {
            const auto actions = withActions();
            for (int i = 0; i < rounds; ++i) {
                if (anchor)
                    timed([&] { fillAnchor(anchor->model, big, QStringLiteral("ACTIONS")); }, wait);
                else
                    timed([&] { table->setRecords<Row>(big, actions, [](const Row&) {}); }, wait);
            }
        } else if (which == "scroll") {
            if (anchor)
                fillAnchor(anchor->model, big, QStringLiteral("STATUT"));
            else
                table->setRecords<Row>(big, badges, [](const Row&) {});
            wait.run();
            for (int i = 0; i < rounds; ++i) {
                view->verticalScrollBar()->setValue(i * 4800);
                wait.run();
                timed([&] { scrollOneScreen(view); }, wait);
            }
        } else {
            const int size = which == "switch15" ? 15 : 50;
            const QList<Row> pageA = rows(size), pageB = rows(size, size);
            for (int i = 0; i < rounds * 2; ++i) {
                const QList<Row>& page = i % 2 ? pageB : pageA;
                if (anchor)
                    timed([&] { fillAnchor(anchor->model, page, QStringLiteral("STATUT")); }, wait);
                else
                    timed([&] { table->setRecords<Row>(page, badges, [](const Row&) {}); }, wait);
            }
        }
        return 0;
    }

    // One round: the table and both anchors, the order turned every round.
    const auto interleaved = [&](int round, const std::function<void()>& tableStep,
                                 const std::function<void(QStandardItemModel&)>& anchorStep, Series& t, Series& a,
                                 Series& st) {
        const std::function<void()> steps[3] = {[&] { t.add(timed(tableStep, tableWait)); },
                                                [&] { a.add(timed([&] { anchorStep(plain.model); }, plain.wait)); },
                                                [&] { st.add(timed([&] { anchorStep(styled.model); }, styled.wait)); }};
        for (int i = 0; i < 3; ++i) steps[(round + i) % 3]();
    };

    // 10,000 rows with an action column, as many rounds as the other steps (a median of three
    // moved by a third from one run to the next). Each round sets other records, as a list gets
    // from one search to the next: nothing measured or shaped for the round before is met again.
    const auto actions = withActions();
    QList<QList<Row>> sets;
    for (int i = 0; i < rounds; ++i) sets.append(rows(10000, 10000 * (i + 1)));
    Series t, a, st;
    for (int i = 0; i < rounds; ++i)
        interleaved(
            i, [&] { table->setRecords<Row>(sets[i], actions, [](const Row&) {}); },
            [&](QStandardItemModel& m) { fillAnchor(m, sets[i], QStringLiteral("ACTIONS")); }, t, a, st);
    report("set_10000_rows_with_actions", t, a, st, kTarget);
    const double setAnchor = median(a.wall);

    // One screen down over 10,000 rows with a badge column, each round from another place.
    table->setRecords<Row>(big, badges, [](const Row&) {});
    for (Anchor* anchor : {&plain, &styled}) fillAnchor(anchor->model, big, QStringLiteral("STATUT"));
    tableWait.run();
    plain.wait.run();
    styled.wait.run();
    t = {};
    a = {};
    st = {};
    for (int i = 0; i < rounds; ++i) {
        for (QTableView* view : {table->view(), plain.view, styled.view}) view->verticalScrollBar()->setValue(i * 4800);
        tableWait.run();
        plain.wait.run();
        styled.wait.run();
        interleaved(
            i, [&] { scrollOneScreen(table->view()); },
            [&](QStandardItemModel& m) { scrollOneScreen(&m == &plain.model ? plain.view : styled.view); }, t, a, st);
    }
    report("scroll_one_screen", t, a, st, kTarget);

    // Pages of 15 and of 50 with badges, one replacing the other.
    for (const int size : {15, 50}) {
        const QList<Row> pageA = rows(size);
        const QList<Row> pageB = rows(size, size);
        t = {};
        a = {};
        st = {};
        for (int i = 0; i < rounds * 2; ++i) {
            const QList<Row>& page = i % 2 ? pageB : pageA;
            interleaved(
                i / 2, [&] { table->setRecords<Row>(page, badges, [](const Row&) {}); },
                [&](QStandardItemModel& m) { fillAnchor(m, page, QStringLiteral("STATUT")); }, t, a, st);
        }
        const QByteArray step = "switch_page_" + QByteArray::number(size) + "_with_badges";
        report(step.constData(), t, a, st, kTarget);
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
