// The "Cours" tab of a student's detail against the fake back end: the calls of each phase and
// their queries, the bands by domain and sub-domain, maxima kept to the school year, weekly hours
// (override, else maximum / 10 x scale), teachers from the holders, untaught courses; each
// optional call's fallback, the essential calls' errors with "Réessayer", a quick switch to
// another student, and the course detail opened from a title.
#include "features/student_courses/presentation/pages/student_course_detail_content.h"
#include "features/student_courses/presentation/widgets/student_courses_tab.h"
#include "features/student_courses/presentation/widgets/student_courses_table_model.h"
#include "features/student_timetable/presentation/widgets/student_schedule_tab.h"
#include "features/student_courses/student_courses_feature.h"

#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/json_parse.h"

#include "shell/shell_registry.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// The class, year, degree, level, option and course uuids must agree with those in the fixtures,
// because the tests compare them with the paths and queries that the tab sends.
const QString kStudentA = QStringLiteral("5a000000-0000-4000-8000-000000000042");
const QString kStudentB = QStringLiteral("5b000000-0000-4000-8000-000000000043");
const QString kYear = QStringLiteral("3a3a3a3a-0000-4000-8000-000000000003");
const QString kClass = QStringLiteral("5c5c5c5c-0000-4000-8000-000000000005");
const QString kDegreeSchool = QStringLiteral("7d7d7d7d-0000-4000-8000-000000000007");
const QString kDegree = QStringLiteral("4b4b4b4b-0000-4000-8000-000000000004");
const QString kLevel = QStringLiteral("1e1e1e1e-0000-4000-8000-000000000001");
const QString kOption = QStringLiteral("2f2f2f2f-0000-4000-8000-000000000002");
const QString kAlgebra = QStringLiteral("a1020202-0000-4000-8000-000000000102");
const QString kDrawing = QStringLiteral("a1050505-0000-4000-8000-000000000105");

const QString kGet = QStringLiteral("GET");

QByteArray serialized(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }

JsonObject object(const char* json) { return boost::json::parse(json).as_object(); }

// Both students get the numeric id 42, so only the uuid tells A from B.
StudentModel student(const QString& uuid) {
    JsonObject json;
    json["id"] = 42;
    json["uuid"] = uuid.toStdString();
    json["first_name"] = "Amani";
    json["last_name"] = "Kasongo";
    return StudentModel::fromJson(json);
}

// Holds a fake back end on which a full load succeeds. A test first changes routes or the payload,
// then calls open(), because the tab starts asking as soon as it is opened.
class StudentCoursesTabTest : public ::testing::Test {
public:
    // Also called by hand in the middle of a test to restore the working routes. That relies on a
    // later registration replacing an earlier one for the same request, which the failing routes
    // need as well.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        // Read afresh on each call, so edits made to the payload by a test or an earlier case are
        // dropped here.
        payload = FakeApiServer::fixtureJson(QStringLiteral("student_courses/evaluations_structure.json"));
        serveEvaluations(kStudentA, payload);
        server.routeFixture(kGet, QStringLiteral("/courses"), QStringLiteral("student_courses/class_courses.json"));
        server.routeFixture(kGet, QStringLiteral("/study-domains/level/*/option/*"),
                            QStringLiteral("student_courses/study_domains.json"));
        server.routeFixture(kGet, QStringLiteral("/study-sub-domains/level/*/option/*"),
                            QStringLiteral("student_courses/study_sub_domains.json"));
        // Dessin is the one untaught course, which is what the greyed row in the tests rests on.
        server.onJson(kGet, QStringLiteral("/class-rooms/*/untaught-courses"),
                      R"({"success": true, "data": {"course_ids": [")" + kDrawing.toUtf8() + R"("]}})");
        // the teachers: one named by the course's uuid alone, one by its nested course
        server.addCollection(QStringLiteral("/course-holders"),
                             {object(R"({"id": 1, "course_id": "a1020202-0000-4000-8000-000000000102", "status": "active",
                                         "teacher": {"name": "", "person": {"last_name": "Kabila"}}})"),
                              object(R"({"id": 2, "status": "active", "course_id": 101,
                                         "course": {"id": 101, "uuid": "a1010101-0000-4000-8000-000000000101", "title": "Physique"},
                                         "teacher": {"name": "M. Ilunga", "email": "ilunga@ecole.example"}})")});
        // With a scale of 1 a maximum of 10 gives one hour a week, so 15 gives 1.5.
        server.onJson(kGet, QStringLiteral("/academic-structure/course-study-hours/config"),
                      R"({"success": true, "data": {"degree_id": 4, "hours_per_max_ten": 1}})");
        // Only an entry with is_override true counts: the 3 hours replace the computed value for
        // algèbre, while the 9 hours of the second entry must not show in any row.
        server.onJson(kGet, QStringLiteral("/academic-structure/course-study-hours/overrides"),
                      R"({"success": true, "data": [
                          {"course_id": "a1020202-0000-4000-8000-000000000102", "study_hours": 3, "is_override": true},
                          {"course_id": 103, "study_hours": 9, "is_override": false}]})");
        // what the course detail asks for
        server.onJson(kGet, QStringLiteral("/courses/*/materials"),
                      R"({"success": true, "data": {"global": [], "school": []}})");
        server.onJson(kGet, QStringLiteral("/courses/*/ai/conversations"), R"({"success": true, "data": []})");
    }

    // The tab goes before the server, so no widget is left waiting on a back end that has stopped.
    void TearDown() override {
        tab.reset();
        server.stop();
    }

    // The data is turned into bytes here and captured by value. Editing the payload afterwards
    // changes nothing on the wire until this is called again.
    void serveEvaluations(const QString& studentId, const Json& data, int delayMs = 0) {
        const QByteArray body = serialized(data);
        server.on(kGet, QStringLiteral("/students/") + studentId + QStringLiteral("/evaluations"),
                  [body, delayMs](const RecordedRequest&) {
                      FakeResponse r = FakeApiServer::json(body);
                      r.delayMs = delayMs;
                      return r;
                  });
    }

    // The message in the body is the text that the error tests expect to read on screen. The path
    // may hold "*", and this must run after SetUp to take the place of the working route.
    void failRoute(const QString& path, int status = 500) {
        server.onJson(kGet, path, R"({"success": false, "message": "Erreur serveur simulée"})", status);
    }

    // Gives a reference into the payload, so a test can edit it in place; the change reaches the
    // tab only after serveEvaluations.
    JsonObject& payloadData() { return payload.as_object()["data"].as_object(); }

    // Returns once loading has ended, whether in a table, an error or an empty message, so callers
    // check which one they got. A tab from an earlier call is destroyed.
    StudentCoursesTab* open(const QString& studentId = kStudentA) {
        tab = std::make_unique<StudentCoursesTab>(student(studentId));
        tab->resize(1000, 800);
        tab->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading(); }));
        return tab.get();
    }

    QString cell(int row, int column) const {
        return tab->tableModel()->index(row, column).data().toString();
    }

    // Each row as the user reads it: a banner's title, or the course's cells joined by " | ".
    QStringList rows() const {
        QStringList out;
        const auto* model = tab->tableModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            // Only course rows have a value per column; a banner's text is read from its first
            // cell and put in brackets to stand out in the expected lists.
            if (model->rowKind(r) == StudentCoursesTableModel::RowKind::course) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c) cells << cell(r, c);
                out << cells.join(QStringLiteral(" | "));
            } else {
                out << QStringLiteral("[") + cell(r, 0) + QStringLiteral("]");
            }
        }
        return out;
    }

    QStringList headers() const {
        QStringList out;
        const auto* model = tab->tableModel();
        for (int c = 0; c < model->columnCount(); ++c) out << model->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // Banner rows are passed over, so a band with the same text as a course is not taken for it.
    // Gives -1 when the course is absent.
    int rowOf(const QString& title) const {
        for (int r = 0; r < tab->tableModel()->rowCount(); ++r)
            if (tab->tableModel()->rowKind(r) == StudentCoursesTableModel::RowKind::course && cell(r, 0) == title)
                return r;
        return -1;
    }

    // isVisible is true only if the parents are visible too, so a widget on a hidden page counts
    // as not shown. A name that is not found also gives false.
    bool shows(const char* name) const {
        auto* w = tab->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    }

    FakeApiServer server;
    // The test's own editable copy of the evaluations answer; the server holds separate bytes made
    // from it.
    Json payload;
    // Declared after the server, so it is also destroyed before it.
    std::unique_ptr<StudentCoursesTab> tab;
};

TEST_F(StudentCoursesTabTest, Loaded_TableBandsMaximaHoursAndTeachers) {
    open();

    // The text after << is evaluated only when the check fails, that is when the error has a
    // value, so the dereference is never reached on success.
    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    ASSERT_TRUE(shows("studentCoursesTable"));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("studentCoursesClass"))->text(), QStringLiteral("6e Scientifique A"));
    EXPECT_FALSE(shows("studentCoursesNoColumns"));
    // In Fatal mode a model that breaks the item model contract aborts the whole run instead of
    // failing one check.
    QAbstractItemModelTester tester(tab->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // columns of the term in date order, whatever the payload's order
    EXPECT_EQ(headers(), (QStringList{"COURS", "P1", "P2", "EX1", "H", "PROF"}));
    const auto* model = tab->tableModel();
    // Compared through plainToolTip, the conversion that the header is expected to apply, so the
    // test does not depend on the exact markup.
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
              StudentCoursesTableModel::plainToolTip(QStringLiteral("Première période")));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(),
              StudentCoursesTableModel::plainToolTip(QStringLiteral("Heures / semaine")));
    // The title column offers no tooltip at all, which is an invalid variant and not an empty
    // string.
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // Sciences: the sub-domain first, the courses without one last as "AUTRE" (by first period
    // maximum, then title); Français takes the domain of the list that its reference names;
    // Dessin has no domain. Algèbre's maximum of another year is left out; Dessin's maxima all
    // name another year, so its own list shows. Hours: override 3, else max / 10 x scale 1.
    EXPECT_EQ(rows(), (QStringList{
                          "[SCIENCES]",
                          "[MATHÉMATIQUES]",
                          "algèbre | 10 | - | - | 3 | Kabila",
                          "[AUTRE]",
                          "Chimie & Biologie | 10 | - | - | 1 | —",
                          "Physique | 20 | 20 | 40 | 2 | M. Ilunga",
                          "[LANGUES]",
                          "Français | 15 | - | - | 1.5 | —",
                          "[AUTRE]",
                          "Dessin | 5 | - | - | 0.5 | —",
                      }));
    // Taught or not comes from the untaught list and not from the teacher: Chimie & Biologie shows
    // no teacher and still counts as taught.
    EXPECT_FALSE(model->index(rowOf(QStringLiteral("Dessin")), 0).data(StudentCoursesTableModel::TaughtRole).toBool());
    EXPECT_TRUE(model->index(rowOf(QStringLiteral("Chimie & Biologie")), 0).data(StudentCoursesTableModel::TaughtRole).toBool());
    EXPECT_TRUE(model->index(rowOf(QStringLiteral("Dessin")), 0).data(Qt::FontRole).value<QFont>().italic());
    // banners span the whole table, so the bands keep the same columns
    EXPECT_EQ(tab->table()->columnSpan(0, 0), model->columnCount());
    EXPECT_EQ(tab->table()->columnWidth(0), 160);
    EXPECT_EQ(tab->table()->columnWidth(1), 56);

    // phase 1 structure only; the class already carries its degree, so it is not read again;
    // the payload carries periods, so nothing is asked by term
    const auto evaluations = server.requests(kGet, QStringLiteral("/students/") + kStudentA + QStringLiteral("/evaluations"));
    // Stops here if the count is off, since the next line reads the first element.
    ASSERT_EQ(evaluations.size(), 1);
    EXPECT_EQ(evaluations[0].query.value(QStringLiteral("structure_only")), QStringLiteral("true"));
    EXPECT_EQ(server.count(kGet, QStringLiteral("/class-rooms/") + kClass), 0);
    EXPECT_EQ(server.count(kGet, QStringLiteral("/school-years/current")), 0);
    EXPECT_EQ(server.count(kGet, QStringLiteral("/terms/degree/") + kDegree), 0);
    const auto courses = server.requests(kGet, QStringLiteral("/courses"));
    ASSERT_EQ(courses.size(), 1);
    // The whole map is compared, so an extra parameter fails as much as a missing one. The
    // holders' query below is checked key by key and would let an extra one pass.
    EXPECT_EQ(courses[0].query, (QMap<QString, QString>{
                                    {"with", "studyDomain,studySubDomain,maxPeriods,maxExams,level,option"},
                                    {"level_id", kLevel},
                                    {"option_id", kOption},
                                    {"school_year_id", kYear}}));
    // The path carries the uuids of level and option, in that order.
    EXPECT_EQ(server.count(kGet, QStringLiteral("/study-domains/level/") + kLevel + QStringLiteral("/option/") + kOption), 1);
    EXPECT_EQ(server.count(kGet, QStringLiteral("/class-rooms/") + kClass + QStringLiteral("/untaught-courses")), 1);
    const auto holders = server.requests(kGet, QStringLiteral("/course-holders"));
    ASSERT_EQ(holders.size(), 1);
    EXPECT_EQ(holders[0].query.value(QStringLiteral("degree_school_id")), kDegreeSchool);
    EXPECT_EQ(holders[0].query.value(QStringLiteral("school_year_id")), kYear);
    EXPECT_EQ(holders[0].query.value(QStringLiteral("class_room_id")), kClass);
    EXPECT_EQ(holders[0].query.value(QStringLiteral("status")), QStringLiteral("active"));
    EXPECT_EQ(holders[0].query.value(QStringLiteral("with")), QStringLiteral("course,teacher,classRoom"));
    const auto config = server.requests(kGet, QStringLiteral("/academic-structure/course-study-hours/config"));
    ASSERT_EQ(config.size(), 1);
    // The scale is asked by degree, while the overrides below are asked by the degree of one
    // school with level, option and year.
    EXPECT_EQ(config[0].query.value(QStringLiteral("degree_id")), kDegree);
    const auto overrides = server.requests(kGet, QStringLiteral("/academic-structure/course-study-hours/overrides"));
    ASSERT_EQ(overrides.size(), 1);
    EXPECT_EQ(overrides[0].query, (QMap<QString, QString>{{"degree_school_id", kDegreeSchool},
                                                          {"level_id", kLevel},
                                                          {"option_id", kOption},
                                                          {"school_year_id", kYear}}));
}

// What each optional call's failure leaves on screen: the load still ends on the table.
struct FallbackCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    // Runs after SetUp and before the tab is opened, so the routes it registers replace the
    // working ones.
    std::function<void(StudentCoursesTabTest&)> arrange;
    // Left empty when the case is about greyed rows; the test then checks the taught flag of the
    // rows instead of their text.
    QStringList expectedRows;
};

// The parameter is an index into fallbackCases(), not the case itself.
class StudentCoursesFallbackTest : public StudentCoursesTabTest,
                                   public ::testing::WithParamInterface<int> {};

// Built on the first call and then shared by the test bodies and by the function that names the
// tests, so an index means the same case in both.
const QList<FallbackCase>& fallbackCases() {
    static const QList<FallbackCase> cases = {
        {"untaught_fails_nothing_greyed",
         [](StudentCoursesTabTest& t) { t.failRoute(QStringLiteral("/class-rooms/*/untaught-courses")); },
         {}},
        {"domains_fail_courses_keep_their_own",
         [](StudentCoursesTabTest& t) { t.failRoute(QStringLiteral("/study-domains/level/*/option/*")); },
         {"[SCIENCES]", "[MATHÉMATIQUES]", "algèbre | 10 | - | - | 3 | Kabila", "[AUTRE]",
          "Chimie & Biologie | 10 | - | - | 1 | —", "Physique | 20 | 20 | 40 | 2 | M. Ilunga", "[AUTRE]",
          "Français | 15 | - | - | 1.5 | —", "[AUTRE]", "Dessin | 5 | - | - | 0.5 | —"}},
        {"holders_fail_no_teacher",
         [](StudentCoursesTabTest& t) { t.failRoute(QStringLiteral("/course-holders")); },
         {"[SCIENCES]", "[MATHÉMATIQUES]", "algèbre | 10 | - | - | 3 | —", "[AUTRE]", "Chimie & Biologie | 10 | - | - | 1 | —",
          "Physique | 20 | 20 | 40 | 2 | —", "[LANGUES]", "Français | 15 | - | - | 1.5 | —", "[AUTRE]",
          "Dessin | 5 | - | - | 0.5 | —"}},
        {"scale_fails_scale_one_and_no_override",
         [](StudentCoursesTabTest& t) { t.failRoute(QStringLiteral("/academic-structure/course-study-hours/config")); },
         {"[SCIENCES]", "[MATHÉMATIQUES]", "algèbre | 10 | - | - | 1 | Kabila", "[AUTRE]",
          "Chimie & Biologie | 10 | - | - | 1 | —", "Physique | 20 | 20 | 40 | 2 | M. Ilunga", "[LANGUES]",
          "Français | 15 | - | - | 1.5 | —", "[AUTRE]", "Dessin | 5 | - | - | 0.5 | —"}},
        {"overrides_fail_scale_kept",
         [](StudentCoursesTabTest& t) {
             // A scale of 2 tells a kept scale from the fallback of 1. Algèbre loses its override
             // and gets 10 / 10 x 2 = 2 hours; Physique gets 20 / 10 x 2 = 4, from its period
             // maximum of 20 and not from the exam's 40.
             t.server.onJson(kGet, QStringLiteral("/academic-structure/course-study-hours/config"),
                             R"({"success": true, "data": {"degree_id": 4, "hours_per_max_ten": 2}})");
             t.failRoute(QStringLiteral("/academic-structure/course-study-hours/overrides"));
         },
         {"[SCIENCES]", "[MATHÉMATIQUES]", "algèbre | 10 | - | - | 2 | Kabila", "[AUTRE]",
          "Chimie & Biologie | 10 | - | - | 2 | —", "Physique | 20 | 20 | 40 | 4 | M. Ilunga", "[LANGUES]",
          "Français | 15 | - | - | 3 | —", "[AUTRE]", "Dessin | 5 | - | - | 1 | —"}},
        {"class_reread_fails_payload_class_used",
         [](StudentCoursesTabTest& t) {
             // Without its degree the class is read again, and that second read is the call that
             // fails below.
             t.payloadData()["class_room"].as_object()["degree_school"].as_object().erase("degree");
             // Must follow the erase, because the payload is serialized at this point.
             t.serveEvaluations(kStudentA, t.payload);
             t.failRoute(QStringLiteral("/class-rooms/") + kClass);
         },
         {"[SCIENCES]", "[MATHÉMATIQUES]", "algèbre | 10 | - | - | 3 | Kabila", "[AUTRE]",
          "Chimie & Biologie | 10 | - | - | 1 | —", "Physique | 20 | 20 | 40 | 2 | M. Ilunga", "[LANGUES]",
          "Français | 15 | - | - | 1.5 | —", "[AUTRE]", "Dessin | 5 | - | - | 0.5 | —"}},
    };
    return cases;
}

TEST_P(StudentCoursesFallbackTest, OptionalCallFails_TableStillShown) {
    const FallbackCase& c = fallbackCases()[GetParam()];
    SCOPED_TRACE(c.name);
    // Has to come before open(), which sends the requests.
    c.arrange(*this);
    open();

    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    ASSERT_TRUE(shows("studentCoursesTable"));
    if (c.expectedRows.isEmpty()) {
        // Goes through the banners as well, so they too must report themselves as taught.
        for (int r = 0; r < tab->tableModel()->rowCount(); ++r)
            EXPECT_TRUE(tab->tableModel()->index(r, 0).data(StudentCoursesTableModel::TaughtRole).toBool()) << r;
    } else {
        // The lists show how far a failure reaches. Without the scale, algèbre falls from 3 hours
        // to 1, so the override is lost with it. Without the domain list, Français is headed
        // "AUTRE" but keeps a band apart from Dessin's.
        EXPECT_EQ(rows(), c.expectedRows);
    }
}

// The end of the range is exclusive: 0 to 5 covers the six cases. A case added to the list runs
// only if this bound is raised with it.
INSTANTIATE_TEST_SUITE_P(Cases, StudentCoursesFallbackTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(fallbackCases()[info.param].name);
                         });

TEST_F(StudentCoursesTabTest, Layout_PeriodsNamedInFullAndLongCourseTitles_WholeAtPhoneTabletAndDesktop) {
    // periods and exams without abbreviation are headed by their full titles
    for (Json& term : payloadData()["terms"].as_array())
        for (const char* key : {"periods", "exams"})
            for (Json& record : term.as_object()[key].as_array()) record.as_object().erase("abbreviation");
    // The abbreviations were erased from the payload in memory; serving it again is what makes the
    // tab see the longer headings.
    serveEvaluations(kStudentA, payload);
    Json courses = FakeApiServer::fixtureJson(QStringLiteral("student_courses/class_courses.json"));
    // A long title on the first course puts the title column under strain too.
    courses.as_object()["data"].as_array()[0].as_object()["title"] = "Géographie économique et humaine";
    server.onJson(kGet, QStringLiteral("/courses"), serialized(courses));
    open();
    ASSERT_TRUE(shows("studentCoursesTable"));
    // Proves that the long headings are in place; with short labels the width check that follows
    // would say little.
    EXPECT_TRUE(headers().contains(QStringLiteral("Première période")));
    // then no heading or course title is cut
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());
}

TEST_F(StudentCoursesTabTest, ClassWithoutDegree_ReadAgainWithItsDegreeSchool) {
    payloadData()["class_room"].as_object()["degree_school"].as_object().erase("degree");
    serveEvaluations(kStudentA, payload);
    // This is a copy taken after the erase, so giving the degree back below changes only the
    // answer to the second read. The evaluations still carry the class without it.
    JsonObject fresh = payloadData()["class_room"].as_object();
    fresh["degree_school"].as_object()["degree"] = boost::json::parse(
        R"({"id": 4, "uuid": "4b4b4b4b-0000-4000-8000-000000000004", "title": "Secondaire"})");
    JsonObject answer;
    answer["success"] = true;
    answer["data"] = fresh;
    server.onJson(kGet, QStringLiteral("/class-rooms/") + kClass, serialized(answer));
    open();

    const auto reads = server.requests(kGet, QStringLiteral("/class-rooms/") + kClass);
    ASSERT_EQ(reads.size(), 1);
    // The second read must ask for the degree along with level and option, since its answer takes
    // the place of the class from the payload.
    EXPECT_EQ(reads[0].query.value(QStringLiteral("with")), QStringLiteral("degree_school.degree,level,option"));
    // Walks the chain link by link, as the class, its school and the degree may each be absent.
    ASSERT_TRUE(tab->data().classRoom && tab->data().classRoom->degreeSchool &&
                tab->data().classRoom->degreeSchool->degree);
}

TEST_F(StudentCoursesTabTest, PayloadWithoutPeriods_FetchedByTerm) {
    // A reference into the payload, so emptying both lists here changes what is served below. The
    // term itself stays: a term without periods and exams is enough to trigger the reads by term.
    JsonObject& term = payloadData()["terms"].as_array()[0].as_object();
    term["periods"] = boost::json::array();
    term["exams"] = boost::json::array();
    serveEvaluations(kStudentA, payload);
    // The uuid of this term is what the paths of the period and exam reads below are built from.
    server.onJson(kGet, QStringLiteral("/terms/degree/") + kDegree,
                  R"({"success": true, "data": [{"id": 1, "uuid": "7e000001-0000-4000-8000-000000000001", "title": "T1"}]})");
    // a period without title nor abbreviation, and an exam starting before the period
    server.onJson(kGet, QStringLiteral("/periods/term/7e000001-0000-4000-8000-000000000001"),
                  R"({"success": true, "data": [{"id": 11, "start_date": "2024-09-02"}]})");
    server.onJson(kGet, QStringLiteral("/exams/term/7e000001-0000-4000-8000-000000000001"),
                  R"({"success": true, "data": [{"id": 21, "title": "Examen", "abbreviation": "EX1", "start_date": "2024-08-30"}]})");
    open();

    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    // The exam starts on 30 August and the period on 2 September, so EX1 comes first. The period
    // has no name of its own and is headed by "P" and its id, 11.
    EXPECT_EQ(headers(), (QStringList{"COURS", "EX1", "P11", "H", "PROF"}));
    EXPECT_EQ(tab->tableModel()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
              StudentCoursesTableModel::plainToolTip(QStringLiteral("Période")));
    // Physique's values follow the columns: 40 for the exam first, then 20 for the period, where
    // the full table has the periods first.
    EXPECT_EQ(cell(rowOf(QStringLiteral("Physique")), 1), QStringLiteral("40"));
    EXPECT_EQ(cell(rowOf(QStringLiteral("Physique")), 2), QStringLiteral("20"));
}

TEST_F(StudentCoursesTabTest, TermsFail_NoColumnsNoteAndHoursOnlyFromOverrides) {
    JsonObject& term = payloadData()["terms"].as_array()[0].as_object();
    term["periods"] = boost::json::array();
    term["exams"] = boost::json::array();
    serveEvaluations(kStudentA, payload);
    // Without terms there is nothing to ask periods or exams for, so no maximum column can be
    // built.
    failRoute(QStringLiteral("/terms/degree/*"));
    open();

    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    // The failure is not an error of the tab: a note explains the missing columns and the courses
    // stay listed.
    EXPECT_TRUE(shows("studentCoursesNoColumns"));
    EXPECT_EQ(headers(), (QStringList{"COURS", "H", "PROF"}));
    // With no maximum columns the hours move to column 1. Algèbre keeps its override of 3, while
    // Physique has no maximum to compute from and shows a dash.
    EXPECT_EQ(cell(rowOf(QStringLiteral("algèbre")), 1), QStringLiteral("3"));
    EXPECT_EQ(cell(rowOf(QStringLiteral("Physique")), 1), QStringLiteral("—"));
}

// The calls without which the tab cannot show anything: their error, then "Réessayer".
TEST_F(StudentCoursesTabTest, EssentialCallFails_ErrorThenRetryShowsTable) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString expected;
    };
    const QList<Case> cases = {
        {"courses", [&] { failRoute(QStringLiteral("/courses")); }, QStringLiteral("Erreur serveur simulée")},
        {"no_class",
         [&] {
             // Works on a copy, so only the served answer lacks the class and the payload stays
             // whole.
             Json copy = payload;
             copy.as_object()["data"].as_object().erase("class_room");
             serveEvaluations(kStudentA, copy);
         },
         QStringLiteral("Classe de l'élève introuvable")},
        {"evaluations", [&] { failRoute(QStringLiteral("/students/*/evaluations"), 404); },
         QStringLiteral("Erreur serveur simulée")},
        {"current_year",
         [&] {
             Json copy = payload;
             copy.as_object()["data"].as_object().erase("school_year");
             serveEvaluations(kStudentA, copy);
             // The current year is asked for only when the payload has none, so the year is erased
             // above for this failure to be reached.
             failRoute(QStringLiteral("/school-years/current"));
         },
         QStringLiteral("Erreur serveur simulée")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs again for each case, on top of the call made by the test framework, to undo what
        // the case before arranged.
        SetUp();
        c.arrange();
        open();
        // Stops the test before the optional is dereferenced on the next line.
        ASSERT_TRUE(tab->error());
        EXPECT_EQ(*tab->error(), c.expected);
        ASSERT_TRUE(shows("studentCoursesError"));
        EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("studentCoursesError"))->text(), c.expected);
        // The text can come from the server, so it must be shown as it is and not read as markup.
        EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("studentCoursesError"))->textFormat(), Qt::PlainText);
        auto* retry = tab->findChild<QPushButton*>(QStringLiteral("studentCoursesRetry"));
        ASSERT_TRUE(retry && retry->isVisible());

        // The route to /school-years/current is not set up here and still fails after the last
        // case. The restored payload has its year, so the retry does not ask for it.
        SetUp();  // the back end answers again
        // Clicks in the same tab, so the retry itself has to clear the error and load from the
        // start.
        QTest::mouseClick(retry, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return shows("studentCoursesTable"); }));
        EXPECT_FALSE(tab->error());
        EXPECT_EQ(rowOf(QStringLiteral("Physique")) >= 0, true);
        // Empties the request log so that one case's calls do not carry over into the next.
        server.clearRequests();
    }
}

TEST_F(StudentCoursesTabTest, NoCurrentYearInPayload_CurrentYearUsedAndCoursesAskedWithoutYear) {
    payloadData().erase("school_year");
    serveEvaluations(kStudentA, payload);
    // Serves the same uuid as kYear, which lets the holders' query be compared with it below.
    server.onJson(kGet, QStringLiteral("/school-years/current"),
                  R"({"success": true, "data": {"id": 3, "uuid": "3a3a3a3a-0000-4000-8000-000000000003", "title": "2024-2025",
                      "start_date": "2024-09-02", "end_date": "2025-07-02"}})");
    open();

    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    const auto courses = server.requests(kGet, QStringLiteral("/courses"));
    ASSERT_EQ(courses.size(), 1);
    // The year found separately is used for the holders but is not sent with the courses.
    EXPECT_FALSE(courses[0].query.contains(QStringLiteral("school_year_id")));
    EXPECT_EQ(server.requests(kGet, QStringLiteral("/course-holders"))[0].query.value(QStringLiteral("school_year_id")), kYear);
}

TEST_F(StudentCoursesTabTest, ClassWithoutLevelAndOptionUuids_NoCoursesAskedNoCourseMessage) {
    JsonObject& classRoom = payloadData()["class_room"].as_object();
    // With an id but no uuid, the level and option can still name a path but can no longer filter
    // the courses.
    classRoom["level"] = boost::json::parse(R"({"id": 1, "title": "6e"})");
    classRoom["option"] = boost::json::parse(R"({"id": 2, "title": "Scientifique"})");
    serveEvaluations(kStudentA, payload);
    open();

    ASSERT_FALSE(tab->error()) << tab->error()->toStdString();
    // The courses are not asked for without their filters; the tab ends on the empty message and
    // not on an error.
    EXPECT_EQ(server.count(kGet, QStringLiteral("/courses")), 0);
    EXPECT_EQ(server.count(kGet, QStringLiteral("/study-domains/level/1/option/2")), 1);  // by route id
    ASSERT_TRUE(shows("studentCoursesEmpty"));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("studentCoursesEmpty"))->text(),
              QStringLiteral("Aucun cours pour cette classe"));
}

TEST_F(StudentCoursesTabTest, QuickSwitchToAnotherStudent_EndsOnThatStudent) {
    // A's answer comes late; B's class has one course of its own
    serveEvaluations(kStudentA, payload, 600);
    // B gets the same payload with another class title, so the label alone shows whose data is on
    // screen: "6e Scientifique B" against "6e Scientifique A".
    Json other = payload;
    other.as_object()["data"].as_object()["class_room"].as_object()["title"] = "B";
    serveEvaluations(kStudentB, other);
    // Created before the tab, so it is in place when A's request starts.
    TestSupport::NetworkWatch watch;
    // Does not use open(), which would wait for A's load to end; the switch has to happen while it
    // is running.
    tab = std::make_unique<StudentCoursesTab>(student(kStudentA));
    tab->show();
    // Waits until the server has received A's request, so the switch below really leaves an answer
    // under way.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count(kGet, QStringLiteral("/students/") + kStudentA +
                                                                           QStringLiteral("/evaluations")) == 1; }));

    tab->setStudent(student(kStudentB));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading(); }));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("studentCoursesClass"))->text(), QStringLiteral("6e Scientifique B"));

    // A's late answer arrives and changes nothing
    ASSERT_TRUE(watch.waitForFinished(QStringLiteral("/students/") + kStudentA + QStringLiteral("/evaluations")));
    // Checks over a stretch of time, because a late answer that was wrongly applied could show up
    // a moment after the request ends.
    EXPECT_TRUE(TestSupport::staysTrue([&] {
        return !tab->isLoading() && tab->data().classRoom && tab->data().classRoom->title == QStringLiteral("B");
    }));
    // One request means that only B's load went on to its second phase; A's stopped at its first
    // answer.
    EXPECT_EQ(server.count(kGet, QStringLiteral("/courses")), 1);

    // the same student again does not reload
    tab->setStudent(student(kStudentB));
    // The tab was given a newly built model, so it must recognise the student by content and not
    // by object.
    EXPECT_FALSE(tab->isLoading());
}

TEST_F(StudentCoursesTabTest, TitleClicked_CourseDetailOpensAndBackReturnsToTable) {
    open();
    const int row = rowOf(QStringLiteral("Dessin"));  // untaught courses open too
    ASSERT_GE(row, 0);
    QTableView* table = tab->table();
    // visualRect is in the viewport's coordinates, which is why the clicks go to the viewport and
    // not to the table.
    const QRect rect = table->visualRect(tab->tableModel()->index(row, 0));
    // the other cells of the row do not react
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(tab->tableModel()->index(row, 1)).center());
    // The click on a maximum cell must leave no selection, or the next check could pass without
    // the title being clicked.
    EXPECT_FALSE(tab->selectedCourse());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());

    ASSERT_TRUE(tab->selectedCourse());
    EXPECT_EQ(tab->selectedCourse()->uuid, kDrawing);
    auto* detail = tab->findChild<StudentCourseDetailContent*>(QStringLiteral("studentCourseDetail"));
    ASSERT_TRUE(detail);
    // The detail loads on its own, so both its visibility and the end of its loading are awaited.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail->isVisible() && !detail->isLoading(); }));
    EXPECT_FALSE(table->isVisible());
    ASSERT_TRUE(detail->classRoom());
    // The detail works with the class handed over by the tab, so it has no need to look the class
    // up.
    EXPECT_EQ(detail->classRoom()->uuid, kClass);
    EXPECT_EQ(server.count(kGet, QStringLiteral("/students/my-class")), 0);  // class and year were given

    auto* back = detail->findChild<QAbstractButton*>(QStringLiteral("studentCourseBack"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows("studentCoursesTable"); }));
    // Going back must also clear the selection, not just switch the page.
    EXPECT_FALSE(tab->selectedCourse());
}

TEST_F(StudentCoursesTabTest, Registered_AsTheCoursTabOfTheStudentDetail) {
    StudentCoursesFeature::registerAll();
    const QList<ShellRegistry::StudentDetailTab> tabs = ShellRegistry::studentDetailTabs();
    // Looked up by key, since the registry can hold tabs from other features.
    const auto it = std::find_if(tabs.cbegin(), tabs.cend(), [](const auto& t) { return t.key == QStringLiteral("courses"); });
    ASSERT_NE(it, tabs.cend());
    EXPECT_EQ(it->title, QStringLiteral("Cours"));
    EXPECT_EQ(it->position, 6);
    // Created from an id, a name and the student as JSON bytes. The parent is null, so the
    // unique_ptr is the only owner.
    std::unique_ptr<QWidget> widget(it->create({kStudentA, QStringLiteral("Amani Kasongo"),
                                                serialized(student(kStudentA).toJson())},
                                               nullptr));
    // The registry hands back a plain QWidget; the cast gives null if the factory made something
    // else.
    auto* created = qobject_cast<StudentCoursesTab*>(widget.get());
    ASSERT_TRUE(created);
    // The student must come through the JSON with the uuid intact, as the routes are built from
    // it.
    EXPECT_EQ(created->student().routeId(), kStudentA);
    // Lets the load finish while the widget and the server are both still there.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !created->isLoading(); }));
}

}  // namespace

namespace {

// The student's detail opens its courses and timetable tabs together: both want the class's
// active holders this year, and one read serves both.
TEST_F(StudentCoursesTabTest, OpenedWithTheTimetableTab_TheClassHoldersReadOnceForBoth) {
    // One body serves both tabs. It names Physique by id and by nested course, and carries the
    // class as well.
    const QByteArray holders = R"({"success": true, "data": [
        {"id": 2, "status": "active", "course_id": 101, "class_room_id": "5c5c5c5c-0000-4000-8000-000000000005",
         "course": {"id": 101, "uuid": "a1010101-0000-4000-8000-000000000101", "title": "Physique"},
         "teacher": {"name": "M. Ilunga"}}]})";
    // Takes the place of the collection from SetUp, because the answer has to be delayed.
    server.on(kGet, QStringLiteral("/course-holders"), [holders](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(holders);
        r.delayMs = 300;  // long enough for the other tab to ask too
        return r;
    });
    // Class and school year carry the same uuids as the evaluations payload. The two tabs then
    // want the same holders, without which one read could not serve both.
    server.onJson(kGet, QStringLiteral("/students/*/schedules-context"), R"({"success": true, "data": {
        "class_room": {"id": 5, "uuid": "5c5c5c5c-0000-4000-8000-000000000005", "title": "A"},
        "school_year": {"id": 3, "uuid": "3a3a3a3a-0000-4000-8000-000000000003", "title": "2024-2025"},
        "study_days": [{"id": 1, "title": "Lundi", "order": 1}],
        "study_hours": [{"id": 10, "title": "Première", "start_time": "08:30:00", "end_time": "10:00:00"}],
        "schedules": [{"id": 1, "study_day_id": 1, "study_hour_id": 10,
                       "class_room_id": "5c5c5c5c-0000-4000-8000-000000000005",
                       "course": {"id": 101, "uuid": "a1010101-0000-4000-8000-000000000101", "title": "Physique"}}]}})");
    // A local of the test body, so it is gone before TearDown stops the server.
    StudentScheduleTab timetable(kStudentA);
    timetable.show();
    // Opened while the timetable is still loading, so the two requests for the holders can
    // overlap.
    open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !timetable.isLoading(); }));

    // Counted only after both tabs have finished, so a second, later read would be seen too.
    EXPECT_EQ(server.count(kGet, QStringLiteral("/course-holders")), 1);
    // The teacher stands in the last column, whatever the number of maxima. Finding the name there
    // shows that the courses tab received the shared answer and did not merely skip its own read.
    EXPECT_EQ(cell(rowOf(QStringLiteral("Physique")), headers().size() - 1), QStringLiteral("M. Ilunga"));
}

}  // namespace
