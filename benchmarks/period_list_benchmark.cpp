// The periods list of every section: 3,000 periods, each with its nested term and degree, parsed
// from the answer's text and sorted by each key of the periods page (first day, name, term),
// ascending. Target: parse + sort under 50 ms.
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/term_model.h"
#include "features/academic/domain/calendar_date.h"

#include "core/utils/json.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json.hpp>

#include <algorithm>
#include <random>

namespace {

// Sets the size of the generated answer and so of each list sorted below. Start days are drawn
// from 300 values, so about ten periods share each day and ties are common.
constexpr int kPeriods = 3000;

// The seed is fixed and mt19937's sequence is set by the C++ standard, so every call builds the
// same text and runs stay comparable. Plain modulo is used because the results of the standard
// distributions differ between libraries.
QByteArray answerText() {
    std::mt19937 random(7);
    QByteArray out = R"({"success":true,"data":[)";
    for (int i = 0; i < kPeriods; ++i) {
        const int term = int(random() % 60);
        const QDate start = QDate(2024, 9, 1).addDays(int(random() % 300));
        // Each arg() fills the lowest marker left, wherever it occurs, so the calls must follow
        // the numbering; the two-string call fills %5 and %6 at once. A term of 13 gives term id
        // 14 and, as 13 % 6 = 1, degree id 2 with a degree UUID ending in 1.
        const QString row =
            QStringLiteral(
                R"({"id":%1,"uuid":"%2","title":"Période %3","abbreviation":"P%4","start_date":"%5T00:00:00.000000Z",)"
                R"("end_date":"%6","evaluations_count":%7,"degree_id":"%8","term_id":%9,"created_at":"2024-08-01T10:00:00Z",)"
                R"("updated_at":null,"deleted_at":null,"term":{"id":%9,"uuid":"%10","title":"Trimestre %11","start_date":"2024-09-01",)"
                R"("end_date":"2024-12-20","degree_id":"%8","periods_count":3,"exams_count":1},)"
                R"("degree":{"id":%12,"uuid":"%8","title":"Secondaire %12","code":"SEC"},"max_periods":[],"max_periods_count":0})")
                .arg(i + 1)
                .arg(QStringLiteral("0f0e0d0c-0b0a-4908-8706-%1").arg(i, 12, 10, QLatin1Char('0')))
                .arg(int(random() % 1000))
                .arg(int(random() % 9))
                .arg(start.toString(Qt::ISODate), start.addDays(40).toString(Qt::ISODate))
                .arg(int(random() % 5))
                .arg(QStringLiteral("d0d0d0d0-0000-4000-8000-%1").arg(term % 6, 12, 10, QLatin1Char('0')))
                .arg(term + 1)
                .arg(QStringLiteral("7e7e7e7e-0000-4000-8000-%1").arg(term, 12, 10, QLatin1Char('0')))
                .arg(int(random() % 3) + 1)
                .arg(term % 6 + 1);
        if (i) out += ',';
        out += row.toUtf8();
    }
    out += "]}";
    return out;
}

QList<PeriodModel> parse(const QByteArray& text) {
    const Json answer = boost::json::parse(std::string_view(text.constData(), std::size_t(text.size())));
    // rows refers into answer, which must therefore stay alive until the loop has converted the
    // last row.
    const JsonArray& rows = answer.as_object().at("data").as_array();
    QList<PeriodModel> periods;
    periods.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) periods.append(PeriodModel::fromJson(row.as_object()));
    return periods;
}

// The values travel through the benchmark argument as integers, so startDate runs as 0, title as 1
// and term as 2.
enum class Key { startDate, title, term };

// The page's orders, each key read once per period (not once per comparison).
void sortBy(QList<PeriodModel>& periods, Key key) {
    const QDateTime dayZero(QDate(0, 1, 1), QTime(0, 0));
    // Each entry pairs a key with the period's position. The positions stay valid because periods
    // is left in its order until the final assignment.
    QList<std::pair<QDateTime, qsizetype>> byDate;
    QList<std::pair<QString, qsizetype>> byText;
    if (key == Key::startDate) {
        byDate.reserve(periods.size());
        for (qsizetype i = 0; i < periods.size(); ++i) {
            const auto parsed = periods[i].startDate ? CalendarDate::parseDateTime(*periods[i].startDate) : std::nullopt;
            byDate.append({parsed.value_or(dayZero), i});
        }
        // Stable, and comparing the date alone, so periods that start on the same day keep their
        // incoming order.
        std::stable_sort(byDate.begin(), byDate.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        byText.reserve(periods.size());
        for (qsizetype i = 0; i < periods.size(); ++i) {
            const PeriodModel& p = periods[i];
            // The title order prefers the abbreviation and falls back to the title. Generated rows
            // all carry one, P0 to P8, so this key has nine distinct values.
            const QString text = key == Key::title ? p.abbreviation.value_or(p.title.value_or(QString()))
                                                   : (p.term ? p.term->title : QString());
            byText.append({text, i});
        }
        std::stable_sort(byText.begin(), byText.end(), [](const auto& a, const auto& b) {
            // Compares by UTF-16 code unit, without locale rules: "P10" would come before "P2".
            return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
        });
    }
    QList<PeriodModel> sorted;
    sorted.reserve(periods.size());
    if (key == Key::startDate)
        for (const auto& e : byDate) sorted.append(periods[e.second]);
    else
        for (const auto& e : byText) sorted.append(periods[e.second]);
    periods = std::move(sorted);
}

void BM_ParseAndSortPeriods(benchmark::State& state) {
    // Built before the timed loop, so generating the text costs the measurement nothing.
    const QByteArray text = answerText();
    const Key key = Key(state.range(0));
    for (auto _ : state) {
        QList<PeriodModel> periods = parse(text);
        sortBy(periods, key);
        benchmark::DoNotOptimize(periods);
    }
    state.SetLabel(key == Key::startDate ? "start_date" : key == Key::title ? "title" : "term");
}
BENCHMARK(BM_ParseAndSortPeriods)->Arg(int(Key::startDate))->Arg(int(Key::title))->Arg(int(Key::term))->Unit(benchmark::kMillisecond);

void BM_SortOnlyPeriods(benchmark::State& state) {
    const QList<PeriodModel> parsed = parse(answerText());
    const Key key = Key(state.range(0));
    for (auto _ : state) {
        // This shares the data; the first non-const index in sortBy detaches it, so copying the
        // elements is part of the measured time. parsed keeps its order, and each iteration sorts
        // the same input.
        QList<PeriodModel> periods = parsed;
        sortBy(periods, key);
        benchmark::DoNotOptimize(periods);
    }
}
BENCHMARK(BM_SortOnlyPeriods)->Arg(int(Key::startDate))->Arg(int(Key::title))->Arg(int(Key::term))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
