/*
 * Checks how JSON answers become course, course holder and teacher scope records, and how the
 * first two are written back as JSON. Each test builds its input from a short literal, turns it
 * into a record and looks at the fields, the written keys or the exception thrown. The cases dwell
 * on uneven input: ids sent as numbers, UUIDs or padded text, blank or null values, and nested
 * records of the wrong type. The scope tests then feed holders and class rooms read in this way to
 * the matching rules for one user.
 */
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"
#include "shell/agent_permissions.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace {

const QString kU = QStringLiteral("0b6f3c2e-1d4a-4c8e-9f2a-7b5e6d4c3a21");

// The text must be valid JSON with an object at the top, because the parse result is dereferenced
// without a check. The object is returned by value and so outlives the parsed temporary.
JsonObject obj(const QString& text) { return JsonText::parse(text)->as_object(); }

// The other permissions keep their defaults; the scope test switches one more on to see which of
// the two prevails.
AgentPermissions teacherOnly() {
    AgentPermissions p;
    p.isTeacherOnly = true;
    return p;
}

}  // namespace

// A record may be identified by a number with a uuid, by a UUID alone, or through a nested entry;
// each form has its case here.
TEST(CourseModel, Identity_Cases) {
    const CourseModel numbered = CourseModel::fromJson(obj(QStringLiteral(R"({"id":12,"uuid":"%1","title":"Maths"})").arg(kU)));
    EXPECT_EQ(numbered.id, 12);
    EXPECT_EQ(numbered.apiUuid(), kU);

    // A UUID sent as the id fills the uuid field, and the numeric id is derived from it, so code
    // that needs a number still has one. The missing title reads as an empty string.
    const CourseModel uuidOnly = CourseModel::fromJson(obj(QStringLiteral(R"({"id":"%1"})").arg(kU)));
    EXPECT_EQ(uuidOnly.uuid, kU);
    EXPECT_EQ(uuidOnly.id, JsonParse::derivedId(kU));
    EXPECT_EQ(uuidOnly.title, QString());

    // The UUID under other_uuid is not taken for the course's own. With a blank course_uuid and
    // nothing else usable, the uuid stays empty, the id is 0 and apiUuid() has no value.
    const CourseModel emptyCourseUuid =
        CourseModel::fromJson(obj(QStringLiteral(R"({"course_uuid":"","other_uuid":"%1"})").arg(kU)));
    EXPECT_EQ(emptyCourseUuid.uuid, QString());
    EXPECT_EQ(emptyCourseUuid.id, 0);
    EXPECT_FALSE(emptyCourseUuid.apiUuid());

    // With no identity at the top level, the course_id inside the max_exams entry supplies the
    // uuid.
    const CourseModel fromExam = CourseModel::fromJson(obj(QStringLiteral(R"({"max_exams":[{"course_id":"%1"}]})").arg(kU)));
    EXPECT_EQ(fromExam.uuid, kU);
}

// The flag must be a real boolean, so the number 1 does not set it. A degree school id sets it
// too, provided it is not blank: two spaces do not count, 7 does.
TEST(CourseModel, SchoolCourseFlagAndRelations) {
    EXPECT_FALSE(CourseModel::fromJson(obj(R"({"is_school_course":1})")).isSchoolCourse);
    EXPECT_FALSE(CourseModel::fromJson(obj(R"({"degree_school_id":"  "})")).isSchoolCourse);
    EXPECT_TRUE(CourseModel::fromJson(obj(R"({"degree_school_id":7})")).isSchoolCourse);

    // Text that is no number gives levelId 0 but stays in levelRef, so what was sent is not lost.
    // apiLevelId() has no value for it, whereas a numeric 5 comes back as the number 5.
    const CourseModel letters = CourseModel::fromJson(obj(R"({"level_id":"abc"})"));
    EXPECT_EQ(letters.levelId, 0);
    EXPECT_EQ(letters.levelRef, QStringLiteral("abc"));
    EXPECT_FALSE(letters.apiLevelId());
    EXPECT_EQ(CourseModel::fromJson(obj(R"({"level_id":5})")).apiLevelId(), Json(5));
    // A missing level is written as the number 0, not as null and not by dropping the key.
    EXPECT_EQ(CourseModel::fromJson(obj(R"({})")).toJson().at("level_id"), Json(0));
}

// The input mixes the forms a back end may send: camel case keys, a count as text, a number among
// objects, a null id and an unknown key. The output must settle them into one fixed shape.
TEST(CourseModel, ToJson_KeyOrderAndRoundTrip_KeepTheWireForm) {
    const CourseModel course = CourseModel::fromJson(obj(QStringLiteral(R"({
        "id": 4, "uuid": "%1", "title": "Maths", "level_id": "%1", "option_id": 3,
        "study_domain_id": null, "degree_school_id": "ds-1", "is_school_course": false,
        "studyDomain": {"id": 2, "title": "Sciences"}, "lesson_journals": [{"id": 1}, 5],
        "schedules_count": "2", "maxPeriods": [{"course_id": 4}], "extra": true})").arg(kU)));
    const JsonObject out = course.toJson();
    // Boost.JSON objects iterate in insertion order, so the list compares the order of the keys as
    // well as their names. The unknown key "extra" must not appear.
    QStringList keys;
    for (const auto& e : out) keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    EXPECT_EQ(keys, QStringList({"id", "uuid", "title", "level_id", "option_id", "study_domain_id",
                                 "study_sub_domain_id", "degree_school_id", "is_school_course", "created_at",
                                 "updated_at", "deleted_at", "level", "option", "study_domain", "study_sub_domain",
                                 "lesson_journals", "lesson_journals_count", "schedules", "schedules_count",
                                 "course_holders", "max_periods", "max_exams"}));
    // References are written as text: the UUID as it came, the number 3 as "3".
    EXPECT_EQ(out.at("level_id"), Json(kU.toStdString()));
    EXPECT_EQ(out.at("option_id"), Json("3"));
    // The null id stays 0 although the nested domain has id 2: the relation does not fill in the
    // reference.
    EXPECT_EQ(out.at("study_domain_id"), Json(0));
    EXPECT_EQ(out.at("is_school_course"), Json(true));  // a degree school makes it a school course
    EXPECT_EQ(out.at("study_domain").as_object().at("title"), Json("Sciences"));  // read under its other key
    EXPECT_EQ(out.at("lesson_journals").as_array().size(), 1u);                  // the number is skipped
    // The count is read by itself from the text "2"; no schedules were sent, so the list is null
    // while its count is 2.
    EXPECT_EQ(out.at("schedules_count"), Json(2));
    EXPECT_TRUE(out.at("schedules").is_null());
    EXPECT_EQ(out.at("max_periods").as_array().size(), 1u);
    // Read back, an absent relation's 0 comes back as the text "0"; from then on the form is stable.
    const JsonObject again = CourseModel::fromJson(Json(out)).toJson();
    EXPECT_EQ(again.at("study_domain_id"), Json("0"));
    // Object equality in Boost.JSON ignores key order, so this compares keys and values only; the
    // order is pinned by the list above.
    EXPECT_EQ(CourseModel::fromJson(Json(again)).toJson(), again);
}

// The level's title is a number where text is expected. That relation alone is dropped, and the
// course keeps its own fields and its well-formed option.
TEST(CourseModel, MalformedNestedRecord_LeftOutCourseKept) {
    const CourseModel course = CourseModel::fromJson(
        obj(R"({"id": 9, "title": "Français", "level": {"title": 12}, "option": {"id": 1, "title": "Latin"}})"));
    EXPECT_EQ(course.id, 9);
    EXPECT_EQ(course.title, QStringLiteral("Français"));
    EXPECT_FALSE(course.level);
    ASSERT_TRUE(course.option);
    EXPECT_EQ(course.option->title, QStringLiteral("Latin"));
}

// Case, hyphens and outer spaces do not count: "AB-CD" and "abcd " are the same school. A course
// without a degree school belongs to none.
TEST(CourseModel, BelongsToDegreeSchool_NormalisesIds) {
    const CourseModel local = CourseModel::fromJson(obj(R"({"degree_school_id":"AB-CD"})"));
    EXPECT_TRUE(local.belongsToDegreeSchool(QStringLiteral("abcd ")));
    const CourseModel catalogue = CourseModel::fromJson(obj(R"({"title":"X"})"));
    EXPECT_FALSE(catalogue.belongsToDegreeSchool(QStringLiteral("abcd")));
}

// An absent class room is null here, both in the record and in the output, unlike the course's
// absent level, which is written as 0.
TEST(CourseHolderModel, Defaults_StatusActiveAndNoClassRoom) {
    const CourseHolderModel h = CourseHolderModel::fromJson(obj(R"({"id":3})"));
    EXPECT_EQ(h.status, QStringLiteral("active"));
    EXPECT_FALSE(h.classRoomId);
    EXPECT_TRUE(h.toJson().at("class_room_id").is_null());
    EXPECT_FALSE(h.userApiId());
    // A course that is not an object makes the whole read throw, whereas a course record merely
    // drops a malformed level.
    EXPECT_THROW(CourseHolderModel::fromJson(obj(R"({"course":5})")), std::invalid_argument);
}

// The whole output is compared as text, so key order, nulls and the number or text form of each id
// all count. For example user_id 12 becomes "12", a null degree_school_id becomes 0 and a null
// class_room_id stays null.
TEST(CourseHolderModel, ToJson_WritesRelationsAsSentInKeyOrder) {
    const QString in =
        QStringLiteral(
            R"({"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","course_id":"7","school_year_id":"%1","user_id":12,)"
            R"("degree_school_id":null,"class_room_id":null,"status":"inactive","teacher":{"id":3},"deleted_at":"2024"})")
            .arg(kU);
    // The input has no id, yet one fixed number is expected, so it must come out the same on each
    // run. Records known only by UUID would otherwise change identity between reads.
    const QString out =
        QStringLiteral(
            R"({"id":6961850858919454,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","course_id":"7","school_year_id":"%1",)"
            R"("user_id":"12","degree_school_id":0,"class_room_id":null,"status":"inactive","created_at":null,)"
            R"("updated_at":null,"deleted_at":"2024","course":null,"school_year":null,"teacher":{"id":3},)"
            R"("degree_school":null,"class_room":null})")
            .arg(kU);
    const CourseHolderModel first = CourseHolderModel::fromJson(obj(in));
    EXPECT_EQ(JsonText::toString(Json(first.toJson())), out);

    // Padding around a numeric id is ignored, so " 5 " reads as 5. A null status falls back to
    // "active", but a status of the wrong type throws instead of taking the default.
    const CourseHolderModel spaced =
        CourseHolderModel::fromJson(obj(R"({"id":" 5 ","class_room_id":4,"status":null})"));
    EXPECT_EQ(spaced.id, 5);
    EXPECT_EQ(spaced.classRoomId, 4);
    EXPECT_EQ(spaced.toJson().at("class_room_id"), Json("4"));
    EXPECT_EQ(spaced.status, QStringLiteral("active"));
    EXPECT_THROW(CourseHolderModel::fromJson(obj(R"({"status":1})")), std::invalid_argument);
}

// The user's blank uuid yields no key, which leaves "42" as the single key and the preferred id. A
// blank key kept in the list could match holders whose reference is blank.
TEST(TeacherCourseScope, KeysRestrictionAndMatching) {
    const TeacherCourseScope scope = TeacherCourseScope::from(teacherOnly(), obj(R"({"uuid":"  ","id":42})"));
    EXPECT_TRUE(scope.restricted);
    EXPECT_EQ(scope.userKeys, QStringList{QStringLiteral("42")});
    EXPECT_EQ(scope.preferredUserId, QStringLiteral("42"));
    EXPECT_TRUE(scope.matchesHolder(CourseHolderModel::fromJson(obj(R"({"user_id":" 42 "})"))));
    // The nested teacher's id is enough when the holder has no user_id of its own.
    EXPECT_TRUE(scope.matchesHolder(CourseHolderModel::fromJson(obj(R"({"teacher":{"id":42}})"))));
    // 0 stands for an absent user and must not match.
    EXPECT_FALSE(scope.matchesHolder(CourseHolderModel::fromJson(obj(R"({"user_id":0})"))));

    // A teacher without a usable id gets the same scope as empty(), which the comparison checks as
    // a whole.
    EXPECT_EQ(TeacherCourseScope::from(teacherOnly(), obj(R"({"name":"X"})")), TeacherCourseScope::empty());

    // With both flags set, the owner flag prevails and the scope is unrestricted.
    AgentPermissions owner = teacherOnly();
    owner.isSchoolOwnerAdmin = true;
    const TeacherCourseScope open = TeacherCourseScope::from(owner, obj(R"({"id":42})"));
    EXPECT_FALSE(open.restricted);
    // An unrestricted scope matches no holder, even with equal ids. Callers have to look at
    // restricted first, or an owner would see an empty list.
    EXPECT_FALSE(open.matchesHolder(CourseHolderModel::fromJson(obj(R"({"user_id":42})"))));
    const ClassRoomModel titular = ClassRoomModel::fromJson(obj(R"({"user_id":42})"));
    // isTitularOf() compares the user alone and ignores the restriction, while
    // matchesClassRoomTitular() also needs a restricted scope. The same class room therefore gives
    // opposite answers.
    EXPECT_TRUE(open.isTitularOf(titular));
    EXPECT_FALSE(open.matchesClassRoomTitular(titular));
}
