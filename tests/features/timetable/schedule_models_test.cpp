// The slot record and the timetable contexts: local ids, raw references written back, nested
// records, tolerant lists, and the page's holder.
#include "features/timetable/data/models/course_schedules_context_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/presentation/state/schedules_cubit.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

namespace {

// Reads slots and timetable contexts from JSON, writes slots back, and then feeds slots to the
// SchedulesCubit. A slot keeps two views of a reference: a local number to compare with and the
// raw text to send back, so a reference that is no number survives a round trip. Nested records
// are strict and throw on a wrong type, whereas the lists of a context skip what they cannot use.
// The cubit test follows one holder through a load, an error, a second load and a close, counting
// change signals.
const QString kUuid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// The result is dereferenced unchecked, so the text must be valid JSON.
Json parse(const char* text) { return *JsonText::parse(QByteArray(text)); }
ScheduleModel slot(const char* text) { return ScheduleModel::fromJson(parse(text)); }

}  // namespace

TEST(ScheduleModel, LocalId_FromIntegerTextRealOrUuid) {
    const QByteArray uuid = kUuid.toUtf8();
    // A real id is cut to 12. A UUID gives the same derived number whether it arrives under "uuid"
    // or "id", and text that is neither number nor UUID gives 0.
    const QList<std::pair<QByteArray, qint64>> cases{
        {R"({"id":12})", 12},
        {R"({"id":"12"})", 12},
        {R"({"id":12.9})", 12},
        {R"({"uuid":")" + uuid + R"("})", JsonParse::derivedId(kUuid)},
        {R"({"id":")" + uuid + R"("})", JsonParse::derivedId(kUuid)},
        {R"({"uuid":"not-a-uuid"})", 0},
        {R"({})", 0},
    };
    for (const auto& [json, expected] : cases) {
        const ScheduleModel s = ScheduleModel::fromJson(*JsonText::parse(json));
        EXPECT_EQ(s.id, expected) << json.constData();
        // The free function must agree with the model for each case, as both compute the same
        // local id.
        EXPECT_EQ(scheduleLocalIdFromJson(JsonText::parse(json)->as_object()), expected) << json.constData();
    }
    // Derived ids are positive, so they cannot be confused with the 0 that stands for no id.
    EXPECT_GT(JsonParse::derivedId(kUuid), 0);
    const QByteArray byUuid = R"({"uuid":")" + uuid + R"("})";
    const QByteArray byId = R"({"id":")" + uuid + R"("})";
    EXPECT_EQ(ScheduleModel::fromJson(*JsonText::parse(byUuid)).uuid, kUuid);
    // A UUID received under "id" is moved to the uuid field.
    EXPECT_EQ(ScheduleModel::fromJson(*JsonText::parse(byId)).uuid, kUuid);
}

TEST(ScheduleModel, EmptyObject_GivesZeroReferencesAndNoClassRoom) {
    const ScheduleModel s = slot("{}");
    EXPECT_EQ(s.id, 0);
    EXPECT_FALSE(s.uuid);
    EXPECT_EQ(s.studyDayId, 0);
    EXPECT_EQ(s.studyHourId, 0);
    EXPECT_EQ(s.courseId, 0);
    // The class room is the one optional reference: absent means no value, while the day, hour and
    // course fall back to 0.
    EXPECT_FALSE(s.classRoomId);
    EXPECT_FALSE(s.classRoomRef);
    // Comparing the whole text fixes the key order as well as the explicit nulls for missing
    // values.
    EXPECT_EQ(JsonText::serialize(s.toJson()),
              R"({"id":0,"uuid":null,"study_day_id":0,"study_hour_id":0,"course_id":0,"class_room_id":null,)"
              R"("created_at":null,"updated_at":null,"study_day":null,"study_hour":null,"course":null,)"
              R"("class_room":null})");
}

TEST(ScheduleModel, References_KeepRawTextAndWriteItBack) {
    const ScheduleModel s = slot(R"({"id":3,"study_day_id":"abc","study_hour_id":5,"course_id":")"
                                 "7c9e6679-7425-40de-944b-e07fc1f90ae7"
                                 R"(","class_room_id":null})");
    // "abc" has no numeric reading, so the number is 0 and only the raw text still tells which day
    // was meant.
    EXPECT_EQ(s.studyDayId, 0);
    EXPECT_EQ(s.studyDayRef, QStringLiteral("abc"));
    EXPECT_EQ(s.studyHourId, 5);
    // A UUID reference goes through the same derivation as a slot id, so equal UUIDs give equal
    // numbers.
    EXPECT_EQ(s.courseId, JsonParse::derivedId(kUuid));
    EXPECT_FALSE(s.classRoomId);
    const JsonObject json = s.toJson();
    EXPECT_EQ(json.at("study_day_id"), Json("abc"));
    EXPECT_EQ(json.at("study_hour_id"), Json("5"));  // the raw reference wins over the number
    EXPECT_EQ(json.at("course_id"), Json(kUuid.toStdString()));
    // A null class room stays null when written and does not become 0.
    EXPECT_TRUE(json.at("class_room_id").is_null());

    const ScheduleModel withRoom = slot(R"({"class_room_id":"0"})");
    EXPECT_EQ(withRoom.classRoomId, 0);  // present: a reference, even when it reads as 0
    EXPECT_EQ(withRoom.classRoomRef, QStringLiteral("0"));
}

TEST(ScheduleModel, NestedRecords_ParsedOrRejected) {
    const ScheduleModel s = slot(R"({"id":1,"study_day":{"id":2,"title":"Lundi","order":1},
        "study_hour":{"id":3,"title":"1re heure","start_time":"07:30"},"course":{"id":4,"title":"Maths"},
        "class_room":{"id":5,"title":"6e A"},"created_at":"2025-01-02T08:00:00Z"})");
    // Stops the test here if a record is missing, since the lines below dereference all four.
    ASSERT_TRUE(s.studyDay && s.studyHour && s.course && s.classRoom);
    EXPECT_EQ(s.studyDay->title, QStringLiteral("Lundi"));
    EXPECT_EQ(s.studyHour->startTime, QStringLiteral("07:30"));
    EXPECT_EQ(s.course->title, QStringLiteral("Maths"));
    EXPECT_EQ(s.classRoom->title, QStringLiteral("6e A"));
    const JsonObject json = s.toJson();
    EXPECT_EQ(json.at("study_day").as_object().at("title"), Json("Lundi"));
    EXPECT_EQ(json.at("course").as_object().at("title"), Json("Maths"));
    // The nested record writes its id as a number, unlike the top-level references, which go out
    // as text.
    EXPECT_EQ(json.at("class_room").as_object().at("id"), Json(5));
    EXPECT_EQ(json.at("created_at"), Json("2025-01-02T08:00:00Z"));

    // Each nested record given as text, list, number or boolean is refused; none is quietly
    // treated as absent.
    for (const char* bad :
         {R"({"study_day":"Lundi"})", R"({"study_hour":[1]})", R"({"course":4})", R"({"class_room":true})"})
        EXPECT_THROW(slot(bad), std::invalid_argument) << bad;
    EXPECT_THROW(ScheduleModel::fromJson(parse("[1]")), std::invalid_argument);
}

TEST(ScheduleModel, ApiRouteId_UuidElseRouteId) {
    // Without a uuid the route uses the number, written as text.
    EXPECT_EQ(slot(R"({"id":7})").apiRouteId(), QStringLiteral("7"));
    EXPECT_FALSE(slot(R"({"id":7})").apiUuid());
    // A uuid that is not one is not kept: the slot is addressed by its number.
    EXPECT_EQ(slot(R"({"id":7,"uuid":"abc"})").apiRouteId(), QStringLiteral("7"));
    // The spaces around the UUID are trimmed before it is checked and kept.
    const ScheduleModel withUuid = slot(R"({"id":9,"uuid":" 7c9e6679-7425-40de-944b-e07fc1f90ae7 "})");
    EXPECT_EQ(withUuid.apiUuid(), kUuid);
    EXPECT_EQ(withUuid.apiRouteId(), kUuid);
    EXPECT_EQ(withUuid.routeId(), kUuid);
}

TEST(CourseSchedulesContextModel, Lists_TolerantAndNonObjectRejected) {
    // The stray 3 among the days is skipped, and the text given for the hours reads as an empty
    // list. Neither makes the whole context fail.
    const CourseSchedulesContextModel c = CourseSchedulesContextModel::fromJson(parse(
        R"({"schedules":[{"id":1},{"id":2}],"study_days":[{"id":1,"title":"Lundi"},3],"study_hours":"x",
            "class_room":{"id":9}})"));
    EXPECT_EQ(c.schedules.size(), 2);
    EXPECT_EQ(c.studyDays.size(), 1);
    EXPECT_TRUE(c.studyHours.isEmpty());
    try {
        CourseSchedulesContextModel::fromJson(parse("[]"));
        ADD_FAILURE() << "a list was accepted";
    } catch (const std::invalid_argument& e) {
        // Only the start of the message is compared, so the description of what was received may
        // vary.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Expected JSON object map, got ")));
    }
}

TEST(SchedulesCubit, LoadsAndErrors_KeepWhatTheyShould) {
    SchedulesCubit cubit;
    // Counts the publications; the totals checked below depend on one signal for each change.
    QSignalSpy spy(&cubit, &SchedulesCubit::changed);
    EXPECT_TRUE(cubit.state().schedules.isEmpty());
    EXPECT_FALSE(cubit.state().errorMessage);

    cubit.loadSchedulesFromList(QStringLiteral("ds-1"), {slot(R"({"id":1})"), slot(R"({"id":2})")},
                                QStringLiteral("t-1"));
    // Ending with an error publishes the message without touching the slots or the teacher.
    cubit.endLoadingWithError(QStringLiteral("Hors ligne"));
    EXPECT_EQ(cubit.state().errorMessage, QStringLiteral("Hors ligne"));
    EXPECT_EQ(cubit.state().schedules.size(), 2);  // the slots shown stay
    EXPECT_EQ(cubit.state().teacherId, QStringLiteral("t-1"));

    // A successful load clears the earlier error and replaces the slots and the section.
    cubit.loadSchedulesFromList(QStringLiteral("ds-2"), {slot(R"({"id":3})")});
    EXPECT_FALSE(cubit.state().errorMessage);
    EXPECT_EQ(cubit.state().schedules.size(), 1);
    EXPECT_EQ(cubit.state().degreeSchoolId, QStringLiteral("ds-2"));
    EXPECT_EQ(cubit.state().teacherId, QStringLiteral("t-1"));  // a load without a teacher keeps it
    // One signal each for the first load, the error and the second load.
    EXPECT_EQ(spy.count(), 3);

    cubit.close();
    // After closing, a late error changes no state and sends no signal: the message stays empty
    // and the count stays at three.
    cubit.endLoadingWithError(QStringLiteral("Trop tard"));
    EXPECT_FALSE(cubit.state().errorMessage);
    EXPECT_EQ(spy.count(), 3);
}
