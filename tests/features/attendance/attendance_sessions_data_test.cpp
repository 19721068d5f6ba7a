// Roll-call records and the roll-call data source: the tolerant readers (paged lists, student ids,
// booleans that are not booleans, session uuids, who took the roll call), the mark cycle and its
// payload, and the exact requests of the three calls.
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/attendance/data/datasources/attendance_sessions_remote_datasource.h"
#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/attendance/data/models/attendance_lesson.h"
#include "features/attendance/data/models/attendance_session_model.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

// Both steps throw on bad input: parse when the text is not valid JSON, as_object when it is valid
// but not an object. A mistyped literal therefore fails its test at once and does not pass as an
// empty record.
JsonObject obj(const char* json) { return boost::json::parse(json).as_object(); }

}  // namespace

TEST(AttendanceSessionModels, Context_ListShapes) {
    // The students come as a page, an object whose list sits under "data", while the sessions come
    // as a bare list. Both shapes have to be read.
    const auto paged = AttendanceSessionContextModel::fromJson(
        obj(R"({"students":{"data":[{"id":1},{"id":2}]},"sessions":[{"id":5},7]})"));
    EXPECT_EQ(paged.students.size(), 2);
    // The list holds an object and the number 7. Entries that are not objects are dropped, so one
    // session is left and nothing is thrown.
    EXPECT_EQ(paged.sessions.size(), 1);
    EXPECT_FALSE(paged.schoolYear);
    // A number, a text and a missing key in place of the list all give no students. The JSON is
    // streamed so that a failure names its input.
    for (const char* bad : {R"({"students":3})", R"({"students":"liste"})", R"({})"})
        EXPECT_TRUE(AttendanceSessionContextModel::fromJson(obj(bad)).students.isEmpty()) << bad;
}

TEST(AttendanceSessionModels, Record_StudentIdAndFlags) {
    // Without a student_id the id is taken from the nested student, and the number 12 becomes the
    // text "12".
    const auto fromStudent = AttendanceSessionRecordModel::fromJson(obj(R"({"student":{"id":12},"is_present":"true"})"));
    EXPECT_EQ(fromStudent.studentId, "12");
    EXPECT_FALSE(fromStudent.isPresent);  // a text is not the boolean true
    ASSERT_TRUE(fromStudent.student);
    // With neither a student_id nor a student, the id is the empty text and reading goes on.
    EXPECT_EQ(AttendanceSessionRecordModel::fromJson(obj(R"({"is_sick":true})")).studentId, "");
    // Same id rule with student_id at the top level: the number 44 is read as text. Here
    // is_present is a real boolean, so it counts.
    const auto sent = AttendanceSessionRecordModel::fromJson(obj(R"({"student_id":44,"is_present":true})"));
    EXPECT_EQ(sent.studentId, "44");
    EXPECT_TRUE(sent.isPresent);
}

TEST(AttendanceSessionModels, Session_UuidRule) {
    // A given uuid is used as it is and the numeric id next to it is ignored.
    EXPECT_EQ(AttendanceSessionModel::fromJson(obj(R"({"uuid":"abc","id":5})")).uuid, QStringLiteral("abc"));
    // A plain number in id is no uuid, so the session has none; 5 must not be turned into the text
    // "5".
    EXPECT_FALSE(AttendanceSessionModel::fromJson(obj(R"({"id":5})")).uuid);
    // An id that is itself a text in uuid form does count, once the spaces around it are removed.
    EXPECT_EQ(AttendanceSessionModel::fromJson(obj(R"({"id":" 33333333-3333-4333-8333-333333333333 "})")).uuid,
              QStringLiteral("33333333-3333-4333-8333-333333333333"));
}

TEST(AttendanceSessionModels, CreatedByName_Table) {
    // The rows cover the places a name can come from. A blank created_by_name is passed over and
    // "Awa" and "Diallo" are joined from the person; " Chef " is trimmed; a user with only an
    // e-mail gives the e-mail; a created_by_user that is a text and not an object is passed over
    // for created_by.
    const struct {
        const char* json;
        // nullopt stands for no name found anywhere, which is a different result from an empty
        // text.
        std::optional<QString> name;
    } cases[] = {
        {R"({"created_by_name":" ","created_by":{"person":{"first_name":"Awa","last_name":"Diallo"}}})", "Awa Diallo"},
        {R"({"created_by_name":" Chef "})", "Chef"},
        {R"({"created_by_user":{"email":"p@e.cd"}})", "p@e.cd"},
        {R"({"created_by_user":"x","created_by":{"name":"Mme K"}})", "Mme K"},
        {R"({"created_by":{"person":{"name":"Nom seul"}}})", "Nom seul"},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AttendanceSessionModel::fromJson(obj(c.json)).createdByName, c.name) << c.json;
}

TEST(AttendanceSessionModels, LabelsAndDateKeys) {
    // A course gives its title alone. The next check has no course, so the label is the general
    // one followed by the hour and minute of created_at.
    EXPECT_EQ(AttendanceSessionModel::fromJson(obj(R"({"course":{"id":1,"title":"Maths"}})")).sessionLabel(), "Maths");
    EXPECT_EQ(AttendanceSessionModel::fromJson(obj(R"({"created_at":"2024-01-08 08:30:00"})")).sessionLabel(),
              QStringLiteral("Générale · 08:30"));
    // The day is cut from a full timestamp after trimming. The two checks below show that a blank
    // text and a word that is no date both give an empty key.
    EXPECT_EQ(AttendanceDates::dateKeyOf(QStringLiteral(" 2024-01-08T10:00:00Z")), "2024-01-08");
    EXPECT_EQ(AttendanceDates::dateKeyOf(QStringLiteral("  ")), "");
    EXPECT_EQ(AttendanceDates::dateKeyOf(QStringLiteral("hier")), "");
    // The year is padded to four digits, so 987 gives "0987" and the text keeps its fixed
    // yyyy-MM-dd width.
    EXPECT_EQ(AttendanceDates::apiDate(QDate(987, 3, 4)), "0987-03-04");
}

// One call per lesson: a call is the lesson's when it has its day, its course and its hour (the
// study hour when both name one, else the start time); a class's general call is one a day.
TEST(AttendanceLessonKey, DayCourseAndHour_StudyHourFirst) {
    // The course and the study hour are each known by two ids, a uuid and a number, since a call
    // may name them by either one.
    const AttendanceLessonKey maths{"2024-01-09", {"c0000000-0000-4000-8000-000000000004", "4"}, "10:00", {"h-uuid", "7"}};
    // No course, no start time and no study hour: the key of the day's general call.
    const AttendanceLessonKey general{"2024-01-09", {}, "", {}};
    struct Case {
        const char* json;
        bool isMaths;
        bool isGeneral;
    };
    // Row 1 matches by the numbers 4 and 7. Row 2 names no study hour, so the course uuid and
    // 10:00:00 against 10:00 decide, although its numeric course id is 9. Row 3 has the right
    // start time but study hour 8, and the study hour wins. Rows 4 and 5 differ by day and by
    // course. Row 6 has only its day and is general; row 7 has a start time, so it is not.
    const Case cases[] = {
        {R"({"attendance_date":"2024-01-09","course_id":4,"study_hour_id":7})", true, false},
        {R"({"attendance_date":"2024-01-09","course":{"id":9,"uuid":"c0000000-0000-4000-8000-000000000004","title":"Maths"},"start_time":"10:00:00"})", true, false},
        {R"({"attendance_date":"2024-01-09","course_id":4,"study_hour_id":8,"start_time":"10:00"})", false, false},
        {R"({"attendance_date":"2024-01-10","course_id":4,"study_hour_id":7})", false, false},
        {R"({"attendance_date":"2024-01-09","course_id":5,"study_hour_id":7})", false, false},
        {R"({"attendance_date":"2024-01-09"})", false, true},
        {R"({"attendance_date":"2024-01-09","start_time":"08:00"})", false, false},
    };
    // Each call is tried against both keys, so a rule loosened for one kind of call shows up as a
    // false match on the other.
    for (const Case& c : cases) {
        const AttendanceSessionModel session = AttendanceSessionModel::fromJson(obj(c.json));
        EXPECT_EQ(maths.matches(session), c.isMaths) << c.json;
        EXPECT_EQ(general.matches(session), c.isGeneral) << c.json;
    }
    // Headed by the lesson's hour, never the time it was typed in.
    EXPECT_EQ(AttendanceSessionModel::fromJson(
                  obj(R"({"course":{"id":1,"title":"Maths"},"start_time":"10:00:00","created_at":"2024-01-09 23:57:00"})"))
                  .columnLabel(),
              "Maths 10:00");
    // With no course the column heading leaves out the time the call was entered, unlike
    // sessionLabel, which adds it.
    EXPECT_EQ(AttendanceSessionModel::fromJson(obj(R"({"created_at":"2024-01-09 23:57:00"})")).columnLabel(), "Générale");
}

// Each person's changes kept: the server's mark unless the user changed his, his when the server's
// is still what he saw, the server's with a conflict when both changed it differently.
TEST(AttendanceMarksMerge, EachKeepsHisChanges_BothChangedAConflict) {
    // The marks as the user first saw them, the common base that both later versions are compared
    // with.
    const QHash<QString, AttendanceCellMark> seen{{"a", AttendanceCellMark::present()}, {"b", AttendanceCellMark::present()},
                                                  {"c", AttendanceCellMark::present()}, {"d", AttendanceCellMark::absent()},
                                                  {"e", AttendanceCellMark::present()}};
    // The user's version: b is the one mark left as it was seen.
    const QHash<QString, AttendanceCellMark> mine{{"a", AttendanceCellMark::absent()}, {"b", AttendanceCellMark::present()},
                                                  {"c", AttendanceCellMark::sick()}, {"d", AttendanceCellMark::present()},
                                                  {"e", AttendanceCellMark::sick()}};
    // The server's version by now: a is the one mark still as it was seen.
    const QHash<QString, AttendanceCellMark> theirs{{"a", AttendanceCellMark::present()}, {"b", AttendanceCellMark::sick()},
                                                    {"c", AttendanceCellMark::absent()}, {"d", AttendanceCellMark::present()},
                                                    {"e", AttendanceCellMark::sick()}};
    // Wraps a table as the lookup function that merge takes. The table is held by reference, so it
    // must outlive the merge; a student not in it gets a default mark.
    const auto of = [](const QHash<QString, AttendanceCellMark>& marks) {
        return [&marks](const QString& student) { return marks.value(student); };
    };
    // Traced for c: seen present, mine sick, theirs absent. Both sides moved away from the base to
    // different marks, which makes it the one conflict.
    const AttendanceMarksMerge merged =
        AttendanceMarksMerge::merge({"a", "b", "c", "d", "e"}, of(seen), of(mine), of(theirs));
    EXPECT_EQ(merged.marks.value("a"), AttendanceCellMark::absent());  // his
    EXPECT_EQ(merged.marks.value("b"), AttendanceCellMark::sick());    // theirs
    EXPECT_EQ(merged.marks.value("c"), AttendanceCellMark::absent());  // both: the server's kept
    EXPECT_EQ(merged.marks.value("d"), AttendanceCellMark::present()); // both, the same
    EXPECT_EQ(merged.marks.value("e"), AttendanceCellMark::sick());
    ASSERT_EQ(merged.conflicts.size(), 1);
    EXPECT_EQ(merged.conflicts[0].studentKey, "c");
    // Student a is what makes this true: the merged mark is absent while the server still has
    // present. In the call below, b was not touched by the user and d is already the same on the
    // server.
    EXPECT_TRUE(merged.changesServer);
    // Nothing of his over the server's: nothing to send.
    EXPECT_FALSE(AttendanceMarksMerge::merge({"b", "d"}, of(seen), of(mine), of(theirs)).changesServer);
}

TEST(AttendanceCellMark, CycleKeepsTheReason_PayloadByState) {
    // withReason gives back a mark and leaves the one it is called on alone, so it can be chained
    // on the factories.
    const AttendanceCellMark sick = AttendanceCellMark::sick().withReason(QStringLiteral("fièvre"));
    // Sick is the last state of the cycle, so the next one is present again.
    const AttendanceCellMark back = sick.cycle();
    EXPECT_TRUE(back.isPresent());
    EXPECT_EQ(back.absenceReason(), QStringLiteral("fièvre"));
    // The mark still holds its reason, but a present student is sent without it and without
    // is_sick or absence_type.
    EXPECT_EQ(back.toPayload(QStringLiteral("s1")), (JsonObject{{"student_id", "s1"}, {"is_present", true}}));
    // A default mark counts as present: one step gives absent, two give sick.
    EXPECT_TRUE(AttendanceCellMark().cycle().isAbsent());
    EXPECT_TRUE(AttendanceCellMark().cycle().cycle().isSick());

    // A reason made only of spaces counts as none, so absence_reason is left out of the payload
    // instead of being sent blank.
    EXPECT_EQ(AttendanceCellMark::absent().withReason(QStringLiteral("   ")).toPayload(QStringLiteral("s1")),
              (JsonObject{{"student_id", "s1"}, {"is_present", false}, {"is_sick", false}, {"absence_type", "autre"}}));
    // A sick student is sent as not present, with his own absence type and the reason kept.
    EXPECT_EQ(sick.toPayload(QStringLiteral("s2")),
              (JsonObject{{"student_id", "s2"},
                          {"is_present", false},
                          {"is_sick", true},
                          {"absence_type", "maladie"},
                          {"absence_reason", "fièvre"}}));
}

// Runs the data source against a local fake server, so the tests can read back the exact path,
// query and body it sent.
class AttendanceSessionsSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address service is one shared instance, so every test points it at its own server
        // before making a request.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }
    // Declared before the data source, so it is destroyed after it.
    FakeApiServer server;
    AttendanceSessionsRemoteDataSource source;
};

TEST_F(AttendanceSessionsSourceTest, GetContext_QueryKeysInOrder) {
    server.onJson("GET", "/attendance-sessions/context", R"({"success":true,"data":{"students":[],"sessions":[]}})");

    // The arguments are the call's date, the class, the course, the first day, the school year and
    // the last day. The course and the year are nullopt here, and their keys must be missing from
    // the query, not sent empty.
    TestSupport::await(source.getContext(QDate(2024, 1, 8), QStringLiteral(" c1 "), std::nullopt, QDate(2024, 1, 8),
                                         std::nullopt, QDate(2024, 1, 13)));
    auto query = server.last()->query;
    EXPECT_EQ(query.keys(), (QStringList{"attendance_date", "class_room_id", "from_date", "to_date"}));
    EXPECT_EQ(query.value("class_room_id"), "c1");
    EXPECT_EQ(query.value("to_date"), "2024-01-13");

    // The same request with the course and the year given: both keys now appear.
    TestSupport::await(source.getContext(QDate(2024, 1, 8), QStringLiteral("c1"), QStringLiteral("k9"), QDate(2024, 1, 8),
                                         QStringLiteral("y1"), QDate(2024, 1, 13)));
    query = server.last()->query;
    EXPECT_EQ(query.value("school_year_id"), "y1");
    EXPECT_EQ(query.value("course_id"), "k9");
}

TEST_F(AttendanceSessionsSourceTest, CreateAndUpdate_BodiesAndRefusals) {
    server.onJson("POST", "/attendance-sessions", R"({"success":true,"data":{"uuid":"s-new"}})");
    // This route answers with a refusal in the body and no message, which is what the update
    // further down relies on.
    server.onJson("PUT", "/attendance-sessions/*", R"({"success":false})");
    JsonArray records;
    records.push_back(AttendanceCellMark().toPayload(QStringLiteral("e1")));

    const auto created = TestSupport::await(
        source.createSession(QDate(2024, 1, 9), QStringLiteral("c1"), std::nullopt, records, QStringLiteral("y1")));

    EXPECT_EQ(created.uuid, QStringLiteral("s-new"));
    const std::string body = server.last()->body.toStdString();
    // Compared as text, so the order of the keys is fixed too. With no course and no lesson,
    // course_id, study_hour_id and start_time are all left out.
    EXPECT_EQ(body, R"({"class_room_id":"c1","school_year_id":"y1","attendance_date":"2024-01-09","records":[{"student_id":"e1","is_present":true}]})");
    // A course's call names its lesson: the study hour and its start.
    const std::optional<AttendanceLesson> lesson = AttendanceLesson{2, QStringLiteral("10:00"), QStringLiteral(" h-uuid "), {}};
    const std::optional<QString> course = QStringLiteral("c-uuid");
    TestSupport::await(source.createSession(QDate(2024, 1, 9), QStringLiteral("c1"), course, records, QStringLiteral("y1"), lesson));
    const JsonObject withLesson = boost::json::parse(server.last()->body.toStdString()).as_object();
    EXPECT_EQ(withLesson.at("study_hour_id").as_string(), "h-uuid");
    EXPECT_EQ(withLesson.at("start_time").as_string(), "10:00");
    try {
        TestSupport::await(source.updateSession(records, QStringLiteral("s-1")));
        // Reached only if no exception came, that is, if a refused update was taken for a success.
        ADD_FAILURE() << "refus attendu";
    } catch (const ApiException& e) {
        // The answer had no message, so the exception carries the data source's own French text.
        EXPECT_EQ(e.message(), "Erreur lors de la mise à jour des présences");
    }
    // The refused request was still recorded. An update sends the records alone, without the class
    // or the date.
    EXPECT_EQ(server.last()->body.toStdString(), R"({"records":[{"student_id":"e1","is_present":true}]})");
    // Success without any data is refused as well: the context cannot be built from it, so
    // getContext throws.
    server.onJson("GET", "/attendance-sessions/context", R"({"success":true,"message":"x"})");
    EXPECT_THROW(TestSupport::await(source.getContext(QDate(2024, 1, 8), QStringLiteral("c1"), std::nullopt,
                                                      QDate(2024, 1, 8), std::nullopt, QDate(2024, 1, 13))),
                 ApiException);
}
