// The super administrator's big lists, in a shown window with the event loop running, against a
// loopback HTTP server that answers with generated data. Each step is timed until the table has
// painted.
//
//   schools_first_paint        5,000 schools x 2 addresses: page opened -> table painted
//   schools_parse_only         the same answer: JSON parse + records + search index
//   schools_keystroke          one character of "numéro 12" typed, then erased -> page painted
//                              (median, max)
//   cities_open_tab            10,000 cities / 500 provinces / 60 countries: "Villes" tab shown
//   cities_keystroke           one character typed in the cities search -> painted (median, max)
//   widgets / rss              widgets under each page, resident memory added by each load
//
// Each keystroke and the tab switch also print their ratio to an anchor measured in the same run:
// a plain QTableView over a QStandardItemModel holding the same cell texts, filtered by a
// QSortFilterProxyModel on every column (case-insensitive fixed string), as Qt offers it.
#include "core/network/api_base_url_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/schools/presentation/pages/cities_page.h"
#include "features/schools/presentation/pages/schools_page.h"
#include "loopback_server.h"
#include "paint_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray schoolsAnswer(int count) {
    QByteArray out = R"({"success":true,"message":"ok","data":[)";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        const int city = i % 400, province = i % 40, country = i % 12;
        const auto address = [&](int k) {
            return QStringLiteral(
                       R"({"id":%1,"commune":"Commune %2","avenue":"Avenue %3","number":"%4","city_id":%5,)"
                       R"("province_id":%6,"country_id":%7,"city":{"id":%5,"title":"Ville %5"},)"
                       R"("province":{"id":%6,"title":"Province %6"},"country":{"id":%7,"title":"Pays %7"}})")
                .arg(i * 2 + k)
                .arg(i % 97)
                .arg(i % 311)
                .arg(k + 1)
                .arg(city + k * 400 + 1)
                .arg(province + 1)
                .arg(country + 1)
                .toUtf8();
        };
        out += QStringLiteral(
                   R"({"id":%1,"uuid":"5c000000-0000-4000-8000-%2","name":"École numéro %1 de %3",)"
                   R"("email":"ecole%1@example.cd","slug":"ecole-%1","registration_status":"approved",)"
                   R"("is_test_school":%4,"local_mode_enabled":false,"created_at":"2024-05-01T10:00:00.000000Z",)"
                   R"("regime":{"id":3,"title":"Public"},"addresses":[)")
                   .arg(i)
                   .arg(i, 12, 10, QLatin1Char('0'))
                   .arg(QStringLiteral("Kinshasa"))
                   .arg(i % 500 == 0 ? QLatin1String("true") : QLatin1String("false"))
                   .toUtf8();
        out += address(0) + ',' + address(1) + "]}";
    }
    return out + "]}";
}

QByteArray listAnswer(const std::function<QByteArray(int)>& row, int count) {
    QByteArray out = R"({"success":true,"data":[)";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        out += row(i);
    }
    return out + "]}";
}

double rssMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

double ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

struct Keystrokes {
    double median = 0, max = 0;
};

// Types `text` then erases it, one key at a time, timing each until the table has painted.
Keystrokes typeAndErase(QLineEdit* field, PaintWait& wait, const QString& text) {
    std::vector<double> times;
    for (const QChar c : text) {
        QElapsedTimer clock;
        clock.start();
        field->insert(QString(c));
        wait.run();
        times.push_back(ms(clock));
    }
    for (int i = 0; i < text.size(); ++i) {
        QElapsedTimer clock;
        clock.start();
        field->backspace();
        wait.run();
        times.push_back(ms(clock));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The anchor's table: the same texts as the project's table, in a plain model and view, shown
// in `host` (hidden until asked).
struct AnchorTable {
    QStandardItemModel source;
    QSortFilterProxyModel proxy;
    QTableView* view = nullptr;

    AnchorTable(const TailwindTableModel& from, QWidget* host) {
        const int columns = from.columnCount();
        source.setColumnCount(columns);
        for (int r = 0; r < from.rowCount(); ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < columns; ++c) items.append(new QStandardItem(from.index(r, c).data().toString()));
            source.appendRow(items);
        }
        proxy.setSourceModel(&source);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        view = new QTableView(host);
        view->setModel(&proxy);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setStretchLastSection(true);
        host->layout()->addWidget(view);
    }
};

// The anchor's keystrokes: the same characters typed and erased as a filter string.
Keystrokes anchorTypeAndErase(AnchorTable& anchor, PaintWait& wait, const QString& text) {
    std::vector<double> times;
    QString typed;
    const auto step = [&](const QString& filter) {
        QElapsedTimer clock;
        clock.start();
        anchor.proxy.setFilterFixedString(filter);
        wait.run();
        times.push_back(ms(clock));
    };
    for (const QChar c : text) step(typed += c);
    while (!typed.isEmpty()) {
        typed.chop(1);
        step(typed);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void reportKeys(const char* name, const Keystrokes& project, const Keystrokes& anchor, double target) {
    std::printf("%-22s median %6.2f ms  max %6.2f ms  (target <= %.0f ms %s)  anchor median %.2f ms  ratio=%.2f\n",
                name, project.median, project.max, target, project.median <= target ? "ok" : "OVER", anchor.median,
                project.median / anchor.median);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    // Fixed JSON bodies by path (query ignored).
    QMap<QString, QByteArray> bodies;
    TinyHttpServer server;
    server.body = [&bodies](const QString& path, const QUrlQuery&) {
        return bodies.value(path, R"({"success":true,"data":[]})");
    };
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    // Schools.
    constexpr int kSchools = 5000;
    bodies.insert(QStringLiteral("/api/v1/schools"), schoolsAnswer(kSchools));
    {
        QElapsedTimer clock;
        clock.start();
        const auto parsed = JsonText::parse(bodies.value(QStringLiteral("/api/v1/schools")));
        QList<SchoolModel> schools;
        for (const Json& row : parsed->as_object().at("data").as_array()) schools.append(SchoolModel::fromJson(row));
        SchoolListIndex index;
        index.setSchools(std::move(schools));
        std::printf("%-22s %9.2f ms  (%d schools, %lld bytes)\n", "schools_parse_only", ms(clock), kSchools,
                    qlonglong(bodies.value(QStringLiteral("/api/v1/schools")).size()));
    }
    {
        QWidget window;
        window.resize(1400, 1000);
        auto* layout = new QVBoxLayout(&window);
        window.show();
        const double rssBefore = rssMb();
        QElapsedTimer clock;
        clock.start();
        auto* page = new SchoolsPage;
        layout->addWidget(page);
        auto* table = page->findChild<TailwindDataTable*>(QStringLiteral("schoolsTable"));
        PaintWait wait(table->view()->viewport(), 20000);
        spinUntil([&] { return table->model()->rowCount() == kSchools && table->isVisible(); });
        wait.run();
        std::printf("%-22s %9.2f ms  (target: first paint, reported)\n", "schools_first_paint", ms(clock));
        auto* field = page->findChild<CustomSearchBar*>(QStringLiteral("schoolsSearch"))->field();
        // Waits on the whole page: a query that keeps no school hides the table.
        PaintWait pageWait(page, 20000);
        const Keystrokes keys = typeAndErase(field, pageWait, QStringLiteral("numéro 12"));
        std::printf("%-22s page=%lld table=%lld  rss +%.1f MB\n", "schools_widgets",
                    qlonglong(page->findChildren<QWidget*>().size()), qlonglong(table->findChildren<QWidget*>().size()),
                    rssMb() - rssBefore);
        page->hide();
        AnchorTable anchor(*table->model(), &window);
        anchor.view->show();
        PaintWait anchorWait(anchor.view->viewport(), 20000);
        anchorWait.run();
        reportKeys("schools_keystroke", keys, anchorTypeAndErase(anchor, anchorWait, QStringLiteral("numéro 12")), 16);
    }

    // Geography.
    constexpr int kCountries = 60, kProvinces = 500, kCities = 10000;
    bodies.insert(
        QStringLiteral("/api/v1/countries"),
        listAnswer(
            [](int i) {
                return QStringLiteral(
                           R"({"id":%1,"uuid":"c0000000-0000-4000-8000-%2","title":"Pays %1","code":"P%1","capital":"Capitale %1","provinces_count":8})")
                    .arg(i + 1)
                    .arg(i + 1, 12, 10, QLatin1Char('0'))
                    .toUtf8();
            },
            kCountries));
    // Provinces name their country by UUID or by numeric id, cities their province the same way:
    // the lookups are exercised in both forms.
    bodies.insert(
        QStringLiteral("/api/v1/provinces"),
        listAnswer(
            [](int i) {
                const int country = i % kCountries + 1;
                const QString ref =
                    i % 2 ? QStringLiteral("\"c0000000-0000-4000-8000-%1\"").arg(country, 12, 10, QLatin1Char('0'))
                          : QString::number(country);
                return QStringLiteral(
                           R"({"id":%1,"uuid":"a0000000-0000-4000-8000-%2","title":"Province %1","code":"PR%1","headquarters":"Chef-lieu %1","country_id":%3})")
                    .arg(i + 1)
                    .arg(i + 1, 12, 10, QLatin1Char('0'))
                    .arg(ref)
                    .toUtf8();
            },
            kProvinces));
    bodies.insert(
        QStringLiteral("/api/v1/cities"),
        listAnswer(
            [](int i) {
                const int province = i % kProvinces + 1;
                const QString ref =
                    i % 2 ? QStringLiteral("\"a0000000-0000-4000-8000-%1\"").arg(province, 12, 10, QLatin1Char('0'))
                          : QString::number(province);
                return QStringLiteral(
                           R"({"id":%1,"uuid":"b0000000-0000-4000-8000-%2","title":"Ville %1","code":"V%1","province_id":%3})")
                    .arg(i + 1)
                    .arg(i + 1, 12, 10, QLatin1Char('0'))
                    .arg(ref)
                    .toUtf8();
            },
            kCities));
    {
        QWidget window;
        window.resize(1400, 1000);
        auto* layout = new QVBoxLayout(&window);
        window.show();
        const double rssBefore = rssMb();
        QElapsedTimer loadClock;
        loadClock.start();
        auto* page = new CitiesPage;
        layout->addWidget(page);
        spinUntil([&] { return page->lookups().cities().size() == kCities; });
        const double loaded = ms(loadClock);
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("geographyTabs"));
        auto* table = page->findChild<TailwindDataTable*>(QStringLiteral("citiesTable"));
        PaintWait wait(table->view()->viewport(), 20000);
        QElapsedTimer clock;
        clock.start();
        tabs->setCurrentIndex(2);
        wait.run();
        const double openTab = ms(clock);
        auto* field = page->findChild<CustomSearchBar*>(QStringLiteral("citiesSearch"))->field();
        const Keystrokes keys = typeAndErase(field, wait, QStringLiteral("ville 9"));
        std::printf("%-22s page=%lld cities table=%lld  rss +%.1f MB\n", "cities_widgets",
                    qlonglong(page->findChildren<QWidget*>().size()), qlonglong(table->findChildren<QWidget*>().size()),
                    rssMb() - rssBefore);
        // The anchor's tab: its table filled while hidden, then shown, as the "Villes" tab is.
        page->hide();
        AnchorTable anchor(*table->model(), &window);
        anchor.view->hide();
        QCoreApplication::processEvents();
        PaintWait anchorWait(anchor.view->viewport(), 20000);
        clock.restart();
        anchor.view->show();
        anchorWait.run(false);
        const double anchorOpen = ms(clock);
        std::printf(
            "%-22s %9.2f ms  (load of the three lists: %.2f ms; target <= 50 ms %s)  anchor %.2f ms  "
            "ratio=%.2f\n",
            "cities_open_tab", openTab, loaded, openTab <= 50 ? "ok" : "OVER", anchorOpen, openTab / anchorOpen);
        reportKeys("cities_keystroke", keys, anchorTypeAndErase(anchor, anchorWait, QStringLiteral("ville 9")), 50);
    }
    std::fflush(stdout);
    return 0;
}
