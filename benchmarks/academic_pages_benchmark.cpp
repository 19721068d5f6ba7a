// The academic pages under load, in a shown window with the event loop running, against a
// loopback HTTP server. Each figure comes with an anchor measured in the same run.
//
//   levels_search_requests   13 characters typed in 1 s on the school's levels page, the server
//                            answering the earlier requests later (reverse order): requests sent
//                            (target 1-2) and whether the list shows the last query. Anchor: the
//                            same typing with one request per keystroke, answers kept in arrival order.
//   periods_first_paint      every section's 3,000 periods (nested term and degree): page opened ->
//                            table painted.
//   periods_keystroke        one character typed in the search -> table painted (target <= 16 ms for
//                            every keystroke, the one that narrows the rows included).
//   periods_sort_term        re-sort by "Trimestre" -> table painted (target <= 50 ms).
//   Anchor of the periods figures: a QTableView over a QStandardItemModel filled with the same
//   3,000 rows of texts and painted.
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/pages/all_periods_page.h"
#include "features/academic_pages/presentation/pages/levels_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "loopback_server.h"
#include "paint_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// Both the cubit's school and levelsPath in main use this id. If the two differed, the levels
// request would fall through to the server's empty answer and the wait for a first level would not
// be met.
constexpr const char* kDegree = "d2000000-0000-4000-8000-000000000002";

// Emits one ready school from its constructor, built with empty lookups, so the degree id is
// already in the state before the levels page is created and no school has to be fetched first.
class FixedDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    FixedDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {
        JsonObject o;
        o["uuid"] = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
        o["title"] = "Institut";
        o["degree_id"] = kDegree;
        emitState(DegreeSchoolModel::fromJson(o));
    }
};

// Keeps the event loop turning for about ms milliseconds, so timers and network replies run
// between keystrokes as they would for a user. processEvents returns early when nothing is
// pending, hence the loop on the clock; a slow handler can make it overrun.
void spinFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Reads nanoseconds and divides, because elapsed() gives whole milliseconds and would flatten the
// short figures.
double ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Takes a copy, so sorting leaves the caller's samples in order. With an even count it returns the
// upper of the two middle values: for the 6 sorts, index 3, the fourth smallest. The vector must
// hold at least one sample.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One level titled after the search, so the list shown names the query it answers.
QByteArray levelsAnswer(const QUrlQuery& query) {
    // Full decoding turns the percent-encoded accents and space back into the typed text; the
    // title could not equal the query otherwise, and the comparison in main would report STALE.
    const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    return QStringLiteral(
               R"({"success":true,"data":{"current_page":1,"last_page":1,"from":1,"to":1,"total":1,"per_page":15,)"
               R"("data":[{"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","title":"%1","order":1}]}})")
        .arg(search.isEmpty() ? QStringLiteral("(aucune)") : search)
        .toUtf8();
}

// Writes the whole answer as text from a generator with a fixed seed, so every run measures the
// same rows. The order of the draws is part of the data: adding or moving a random() call changes
// all the values drawn after it.
QByteArray periodsAnswer(int count) {
    std::mt19937 random(7);
    QByteArray out = R"({"success":true,"data":[)";
    for (int i = 0; i < count; ++i) {
        // One draw from 0 to 59 fixes the term, its title and its degree. For term 8 the term id
        // is 9, the title "Trimestre 3" (8 % 3 + 1), the degree uuid ends in 2 (8 % 6) and the
        // degree id is 3. Sixty terms share three titles, so sorting by that text meets many ties.
        const int term = int(random() % 60);
        // Offsets run from 0 to 299 days, so starts fall between 1 September 2024 and 27 June
        // 2025, and each end comes 40 days later.
        const QDate start = QDate(2024, 9, 1).addDays(int(random() % 300));
        if (i) out += ',';
        // Each arg call fills the lowest placeholder left, wherever it occurs, so the calls must
        // follow the numbers %1 to %11; the call with two dates fills %5 and %6 together. The
        // start carries a time and the end is a bare date, so both forms get parsed.
        out +=
            QStringLiteral(
                R"({"id":%1,"uuid":"%2","title":"Période %3","abbreviation":"P%4","start_date":"%5T00:00:00.000000Z",)"
                R"("end_date":"%6","evaluations_count":2,"degree_id":"%7","term_id":%8,)"
                R"("term":{"id":%8,"uuid":"%9","title":"Trimestre %10","start_date":"2024-09-01",)"
                R"("end_date":"2025-06-30","degree_id":"%7"},"degree":{"id":%11,"uuid":"%7","title":"Section %11"}})")
                .arg(i + 1)
                .arg(QStringLiteral("0f0e0d0c-0b0a-4908-8706-%1").arg(i, 12, 10, QLatin1Char('0')))
                .arg(int(random() % 1000))
                .arg(int(random() % 9))
                .arg(start.toString(Qt::ISODate), start.addDays(40).toString(Qt::ISODate))
                .arg(QStringLiteral("d0d0d0d0-0000-4000-8000-%1").arg(term % 6, 12, 10, QLatin1Char('0')))
                .arg(term + 1)
                .arg(QStringLiteral("7e7e7e7e-0000-4000-8000-%1").arg(term, 12, 10, QLatin1Char('0')))
                .arg(term % 3 + 1)
                .arg(term % 6 + 1)
                .toUtf8();
    }
    return out + "]}";
}

// Uses the same formulas as periodsAnswer for the id, uuid, title and degree of a term, so the
// term nested in a period is also found in this list. Change the two together.
QByteArray termsAnswer() {
    QByteArray out = R"({"success":true,"data":[)";
    for (int t = 0; t < 60; ++t) {
        if (t) out += ',';
        out += QStringLiteral(
                   R"({"id":%1,"uuid":"7e7e7e7e-0000-4000-8000-%2","title":"Trimestre %3",)"
                   R"("start_date":"2024-09-01","end_date":"2025-06-30","degree_id":"d0d0d0d0-0000-4000-8000-%4"})")
                   .arg(t + 1)
                   .arg(t, 12, 10, QLatin1Char('0'))
                   .arg(t % 3 + 1)
                   .arg(t % 6, 12, 10, QLatin1Char('0'))
                   .toUtf8();
    }
    return out + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this must come first.
    // A platform already set in the environment is kept, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    // The server has to exist before its address is handed to the URL service, and the service is
    // set up before a page or data source sends a request.
    TinyHttpServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    const QString query = QStringLiteral("Sixième année");  // 13 characters
    const QString levelsPath = QStringLiteral("/api/v1/levels/degree/") + kDegree;
    // Both large answers are built once, ahead of the clocks, so no figure includes the cost of
    // making them.
    const QByteArray periods = periodsAnswer(3000);
    const QByteArray terms = termsAnswer();
    // The answers are captured by reference and must outlive the server's use of them. A path not
    // listed here gets a successful empty list, so a page's side requests complete without an
    // error.
    server.body = [&](const QString& path, const QUrlQuery& q) -> QByteArray {
        if (path == levelsPath) return levelsAnswer(q);
        if (path == QLatin1String("/api/v1/periods")) return periods;
        if (path == QLatin1String("/api/v1/terms")) return terms;
        return R"({"success":true,"data":[]})";
    };

    // ---- search storm -----------------------------------------------------------------------
    {
        QWidget window;
        window.resize(1200, 900);
        auto* layout = new QVBoxLayout(&window);
        FixedDegreeSchoolCubit degreeSchools;
        // The cubit is provided on the window before the page is created and placed in it, so a
        // lookup made from inside the window can find it.
        Scope::provide<DegreeSchoolCubit>(&window, &degreeSchools);
        window.show();
        auto* page = new LevelsPage;
        layout->addWidget(page);
        // The first load must be over before the requests are counted. An empty search is answered
        // with the title "(aucune)", so this list is not empty either.
        spinUntil([&] { return !page->isLoading() && !page->levels().isEmpty(); });
        auto* field = page->findChild<CustomSearchBar*>(QStringLiteral("levelsSearch"))->field();
        // Start of the count: requests made while the page loaded stay out of the figure, and the
        // delays below are worked out from this number.
        const int before = server.requests;
        // The i-th search request waits (13 - i) x 60 ms: the earliest answers arrive last.
        server.delayFor = [before](int index) { return std::max(0, 13 - (index - before)) * 60; };
        // Integer division gives 76 ms a character, so the 13 keys take about 988 ms. Inserting
        // into the field goes through its ordinary text change, and the page reacts as it would to
        // typing.
        for (const QChar c : query) {
            field->insert(QString(c));
            spinFor(1000 / 13);
        }
        // The wait covers the search pause, the longest delay (13 x 60 = 780 ms) and 400 ms to
        // spare. Testing isLoading() right after the last key could succeed before the delayed
        // search has even begun.
        spinFor(LevelsPage::kSearchPauseMs + 13 * 60 + 400);
        spinUntil([&] { return !page->isLoading(); });
        const int projectRequests = server.requests - before;
        const QString shown = page->levels().isEmpty() ? QString() : page->levels().first().title;

        // Anchor: a request per keystroke, each answer stored when it arrives.
        const int anchorBefore = server.requests;
        // The server's counter has moved on since the first part, so the delays need a new
        // starting number; with the old one they would already have shrunk towards 0.
        server.delayFor = [anchorBefore](int index) { return std::max(0, 13 - (index - anchorBefore)) * 60; };
        QString anchorShown;
        int pending = 0;
        QString typed;
        const LevelsRemoteDataSource remote;
        for (const QChar c : query) {
            typed += c;
            ++pending;
            // Calls the data source directly, going round the page and its search pause, so each
            // of the 13 characters starts a request with the text typed so far.
            auto task = remote.getLevelsByDegreePaginated(QString::fromLatin1(kDegree), std::nullopt, 1, 15, typed);
            // The callback writes to local variables by reference, so this block must not end
            // while an answer is outstanding; pending goes up before the call and down here to
            // track that.
            QCoro::connect(std::move(task), &app, [&](const PaginatedResult<LevelModel>& r) {
                anchorShown = r.data.isEmpty() ? QString() : r.data.first().title;
                --pending;
            });
            spinFor(1000 / 13);
        }
        // Waits for the last answer both to settle anchorShown and to keep the captured locals
        // alive for the callbacks.
        spinUntil([&] { return pending == 0; });
        const int anchorRequests = server.requests - anchorBefore;
        std::printf("%-24s project %d request(s), list shows \"%s\" (%s)\n", "levels_search_requests", projectRequests,
                    qPrintable(shown), shown == query ? "last query" : "STALE");
        std::printf("%-24s anchor  %d request(s), list shows \"%s\" (%s)\n", "", anchorRequests,
                    qPrintable(anchorShown), anchorShown == query ? "last query" : "STALE");
        // The verdict needs both parts: one or two requests and the last query on show. Sending
        // none at all also prints OVER. One request against 13 gives a ratio of 0.077, and the max
        // keeps the division defined if the anchor sent nothing.
        std::printf("ratio=%.3f target: 1-2 requests %s levels_search_requests\n",
                    double(projectRequests) / double(std::max(1, anchorRequests)),
                    projectRequests >= 1 && projectRequests <= 2 && shown == query ? "ok" : "OVER");
        // The periods part is timed, so the artificial delays are removed before its pages ask for
        // anything.
        server.delayFor = nullptr;
    }

    // ---- 3,000 periods ----------------------------------------------------------------------
    QWidget window;
    window.resize(1400, 1000);
    auto* layout = new QVBoxLayout(&window);
    window.show();
    QElapsedTimer clock;
    // Starts after the window is shown and before the page is constructed, so the figure takes in
    // construction, the requests, parsing and the paint.
    clock.start();
    auto* page = new AllPeriodsPage;
    layout->addWidget(page);
    TailwindDataTable* table = page->table();
    // A table view draws its cells on its viewport, so paints are awaited there and not on the
    // view itself.
    PaintWait wait(table->view()->viewport(), 20000);
    // The table exists before its data, and a paint of it while empty would end the measure too
    // early. The paint is awaited once all 3,000 rows are in.
    spinUntil([&] { return table->model()->rowCount() == 3000 && table->isVisible(); });
    wait.run();
    const double firstPaint = ms(clock);

    auto* field = page->findChild<CustomSearchBar*>(QStringLiteral("periodsSearch"))->field();
    std::vector<double> keys;
    // Every generated title starts with "Période ", so the first eight characters exclude no title
    // and the final "1" is the one that narrows. Two rounds of 9 insertions and 9 deletions give
    // 36 samples.
    const QString typed = QStringLiteral("Période 1");
    for (int round = 0; round < 2; ++round) {
        for (const QChar c : typed) {
            QElapsedTimer k;
            k.start();
            field->insert(QString(c));
            wait.run();
            keys.push_back(ms(k));
        }
        // Deleting is timed as well, since it brings rows back, and it empties the field again for
        // the next round.
        for (int i = 0; i < typed.size(); ++i) {
            QElapsedTimer k;
            k.start();
            field->backspace();
            wait.run();
            keys.push_back(ms(k));
        }
    }
    std::vector<double> sorts;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer s;
        s.start();
        page->setSort(QStringLiteral("term"), i % 2 == 0);
        wait.run();
        sorts.push_back(ms(s));
        // Goes back to the order by start date outside the clock, so each timed sort starts from
        // rows not already ordered by term. Its paint is awaited too, or it could be taken for the
        // paint of the next sort.
        page->setSort(QStringLiteral("start_date"), true);
        wait.run();
    }

    // Anchor: the same rows as plain texts in a standard model and view.
    QTableView anchorView;
    QStandardItemModel anchorModel;
    anchorView.setModel(&anchorModel);
    // The layout makes window the parent of this stack object. It is declared after window, so it
    // is destroyed first and leaves the parent's children; in the other order window would try to
    // delete it.
    layout->addWidget(&anchorView);
    PaintWait anchorWait(anchorView.viewport(), 20000);
    const QList<PeriodModel> rows = page->periods();
    std::vector<double> anchor;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer a;
        a.start();
        // clear() also drops the dimensions, so the row and column counts are set again, and each
        // of the five runs pays for a complete fill.
        anchorModel.clear();
        anchorModel.setRowCount(int(rows.size()));
        anchorModel.setColumnCount(6);
        for (int i = 0; i < rows.size(); ++i) {
            const PeriodModel& p = rows[i];
            // setItem hands the item to the model, which deletes it on the next clear(). Missing
            // dates and terms become empty texts, and the sixth column gets empty items, so a run
            // creates 3,000 x 6 = 18,000 of them.
            anchorModel.setItem(i, 0, new QStandardItem(QString::number(i + 1)));
            anchorModel.setItem(i, 1, new QStandardItem(AllPeriodsPage::periodName(p)));
            anchorModel.setItem(i, 2, new QStandardItem(p.startDate.value_or(QString())));
            anchorModel.setItem(i, 3, new QStandardItem(p.term ? p.term->title : QString()));
            anchorModel.setItem(i, 4, new QStandardItem(p.endDate.value_or(QString())));
            anchorModel.setItem(i, 5, new QStandardItem(QString()));
        }
        anchorWait.run();
        anchor.push_back(ms(a));
    }
    const double anchorMs = median(anchor);
    const double keyMedian = median(keys);
    // The target applies to each keystroke, so the slowest sample decides the verdict; one slow
    // key prints OVER however low the median is.
    const double keyMax = *std::max_element(keys.begin(), keys.end());
    const double sortMedian = median(sorts);
    std::printf("%-24s %9.2f ms  (3,000 periods, answer %lld bytes)\n", "periods_first_paint", firstPaint,
                qlonglong(periods.size()));
    std::printf("%-24s median %6.2f ms  max %6.2f ms  (target <= 16 ms) %s\n", "periods_keystroke", keyMedian, keyMax,
                keyMax <= 16 ? "ok" : "OVER");
    std::printf("%-24s median %6.2f ms  (target <= 50 ms) %s\n", "periods_sort_term", sortMedian,
                sortMedian <= 50 ? "ok" : "OVER");
    std::printf("%-24s median %6.2f ms  (standard model and view, same rows)\n", "anchor_fill_paint", anchorMs);
    std::printf("ratio=%.3f keystroke/anchor   ratio=%.3f sort/anchor   ratio=%.3f first-paint/anchor\n",
                keyMedian / anchorMs, sortMedian / anchorMs, firstPaint / anchorMs);
    // The verdicts are text only: a missed target still ends with exit code 0.
    return 0;
}
