// The course weighting detail: its context line, its entries ordered by start date (a period
// before an exam of the same day, undated ones last), and a failed load shown with "Réessayer"
// that loads both lists again.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/evaluations/presentation/widgets/course_max_detail_content.h"

#include <QTableWidget>
#include <QVBoxLayout>

#include <atomic>

using namespace AcademicPages;

namespace {

// Builds period and exam maxima as JSON and reads them through fromJson, as the models would be
// read from an answer. Two tests call the detail's static functions for the entry order and the
// context line without a server; the last one runs the widget against a fake server whose failure
// is switched off midway. maxPeriod leaves out the keys given as nullopt, and the whole nested
// period when abbreviation, title and start are all missing.
MaxPeriodModel maxPeriod(qint64 periodId, std::optional<const char*> abbreviation, std::optional<const char*> title,
                         std::optional<const char*> start, qint64 max) {
    JsonObject o;
    o["id"] = periodId * 10;
    o["max"] = max;
    o["period_id"] = periodId;
    if (abbreviation || title || start) {
        JsonObject p;
        p["id"] = periodId;
        if (abbreviation) p["abbreviation"] = *abbreviation;
        if (title) p["title"] = *title;
        if (start) p["start_date"] = *start;
        o["period"] = p;
    }
    return MaxPeriodModel::fromJson(o);
}

// Unlike maxPeriod, the nested exam is always present. The record id is ten times the exam id, 80
// for exam 8, so a mix-up of the two would show.
MaxExamModel maxExam(qint64 examId, const char* title, std::optional<const char*> start, qint64 max) {
    JsonObject o;
    o["id"] = examId * 10;
    o["max"] = max;
    o["exam_id"] = examId;
    JsonObject e;
    e["id"] = examId;
    e["title"] = title;
    if (start) e["start_date"] = *start;
    o["exam"] = e;
    return MaxExamModel::fromJson(o);
}

TEST(CourseWeighting, EntriesByStartDate_PeriodBeforeExamSameDay_UndatedLast) {
    // Period 2 and exam 8 both start on 3 November, one written as a date-time and one as a day.
    // Compared as text, the shorter "2025-11-03" would come first and put the exam ahead, so the
    // tie has to be found on the day itself. Period 3 has neither abbreviation nor title and is
    // labelled from its period_id.
    const QList<CourseWeightingEntry> entries = CourseMaxDetailContent::weightingEntries(
        {maxPeriod(3, std::nullopt, std::nullopt, std::nullopt, 10),  // no nested period
         maxPeriod(2, std::nullopt, "Deuxième période", "2025-11-03T00:00:00.000000Z", 20),
         maxPeriod(1, "P1", "Première période", "2025-09-01", 20)},
        {maxExam(8, "Examen 1", "2025-11-03", 40), maxExam(9, "Examen final", std::nullopt, 80)});
    const QList<CourseWeightingEntry> expected{{"P1", "2025-09-01", 20},
                                               {"Deuxième période", "2025-11-03T00:00:00.000000Z", 20},
                                               {"Examen 1", "2025-11-03", 40},
                                               {"Période 3", std::nullopt, 10},
                                               {"Examen final", std::nullopt, 80}};
    EXPECT_EQ(entries, expected);
}

TEST(CourseWeighting, ContextLabel_SectionLevelOption_BlankPartsLeftOut) {
    JsonObject degree;
    degree["title"] = "Secondaire";
    JsonObject level;
    level["id"] = 1;
    level["title"] = "7e";
    level["degree"] = degree;
    JsonObject option;
    option["id"] = 2;
    option["title"] = "  ";
    JsonObject c;
    c["id"] = 1;
    c["title"] = "Physique";
    c["level"] = level;
    EXPECT_EQ(CourseMaxDetailContent::courseContextLabel(CourseModel::fromJson(c)), "Secondaire · 7e");
    // The option's title is two spaces, so adding it changes nothing: no blank part and no
    // trailing separator.
    c["option"] = option;
    EXPECT_EQ(CourseMaxDetailContent::courseContextLabel(CourseModel::fromJson(c)), "Secondaire · 7e");
    JsonObject bare;
    bare["id"] = 2;
    bare["title"] = "Sans classe";
    EXPECT_EQ(CourseMaxDetailContent::courseContextLabel(CourseModel::fromJson(bare)), "");
}

class CourseWeightingDetail : public NetworkTest {};

TEST_F(CourseWeightingDetail, FailedLoad_ShowsMessageAndRetry_RetryLoadsBothAgain) {
    FakeApiServer server;
    useCloud(server.baseUrl());
    JsonObject year;
    year["id"] = 3;
    year["uuid"] = "5e000000-0000-4000-8000-000000000003";
    server.onJson("GET", "/school-years/current", envelope(Json(year)));
    // Atomic because the test changes the flag while the handler may be reading it on another
    // thread.
    std::atomic<bool> fail{true};
    server.on("GET", "/max-periods", [&fail](const RecordedRequest&) {
        if (fail) return FakeApiServer::json(R"({"success":false,"message":"Pondération indisponible"})", 500);
        return FakeApiServer::json(envelope(Json(JsonArray{})));
    });
    // This list succeeds from the start, yet the failure of the other one is enough to show the
    // error in place of the content.
    server.onJson("GET", "/max-exams", envelope(Json(JsonArray{})));
    JsonObject c;
    c["id"] = 7;
    c["title"] = "Physique";
    QWidget host;
    new QVBoxLayout(&host);
    auto* detail = new CourseMaxDetailContent(CourseModel::fromJson(c), {}, &host);
    host.layout()->addWidget(detail);
    host.resize(800, 600);
    host.show();
    // The button is looked up again at each poll and tested for null before its visibility is
    // read, as it need not exist yet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(detail, "weightingRetryButton") &&
                                                    child(detail, "weightingRetryButton")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(detail, "weightingErrorText")->text(), "Pondération indisponible");
    // The course has no uuid: its number is the course id.
    EXPECT_EQ(server.requests("GET", "/max-periods").value(0).query.value("course_id"), "7");
    // Cleared before the click, so that the requests of the retry already meet the working answer.
    fail = false;
    click(child(detail, "weightingRetryButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(detail, "weightingEmptyText")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(detail, "weightingEmptyText")->text(), "Aucune pondération définie pour ce cours");
    EXPECT_EQ(server.count("GET", "/max-periods"), 2);
    EXPECT_EQ(server.count("GET", "/max-exams"), 2);
    // Each list was asked for twice, once per load, but the school year only once: the retry
    // reuses the year already read.
    EXPECT_EQ(server.count("GET", "/school-years/current"), 1);
}

}  // namespace
