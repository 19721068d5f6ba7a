// The records read from proposal, unassigned-course and generation answers, and the teacher
// occupancy built from course holders or from a proposal's assignments.
#include "features/timetable/data/models/schedule_proposal_model.h"
#include "features/timetable/data/models/timetable_generation_model.h"
#include "features/timetable/data/models/unassigned_courses_bundle.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

namespace {

// Builds small class rooms, courses, days and hours, then reads server answers against them and
// checks which references resolve to local numbers. Proposal placements come out as triples of
// course, day and hour numbers, grouped by class, and entries that resolve to nothing are dropped,
// with anomalies as the exception. Teacher occupancy is tested from both sources: a proposal's
// assignments and a list of course holders. The bundle, generation status and solution tests cover
// readers that keep identifiers as text or turn status values into labels.
const QString kClassUuid = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");

// For texts known to hold a JSON object; the parse result is used unchecked.
JsonObject object(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

// Level and option default to 0; they matter only to the occupancy tests, where a course must
// match a class on both.
ClassRoomModel classRoom(qint64 id, std::optional<QString> uuid = std::nullopt, qint64 level = 0, qint64 option = 0) {
    ClassRoomModel c;
    c.id = id;
    c.uuid = uuid;
    c.levelId = level;
    c.optionId = option;
    c.title = QStringLiteral("C%1").arg(id);
    return c;
}
// Mirrors the class room builder, so a course and a class can be given the same level and option.
CourseModel course(qint64 id, std::optional<QString> uuid = std::nullopt, qint64 level = 0, qint64 option = 0) {
    CourseModel c;
    c.id = id;
    c.uuid = uuid;
    c.levelId = level;
    c.optionId = option;
    c.title = QStringLiteral("K%1").arg(id);
    return c;
}
template <typename T>
T axis(qint64 id, std::optional<QString> uuid = std::nullopt) {
    // Serves days and hours alike, as both have an id and an optional uuid; the other fields keep
    // their defaults.
    T t;
    t.id = id;
    t.uuid = uuid;
    return t;
}

TEST(ScheduleProposalView, ReferencesResolveThroughTheIdIndex) {
    const QList<ClassRoomModel> classes{classRoom(7, kClassUuid)};
    // Course 3 has no uuid and is found by its number, while course 4 has one and is found only by
    // that text.
    const QList<CourseModel> courses{course(3), course(4, QStringLiteral("k-four"))};
    const QList<StudyDayModel> days{axis<StudyDayModel>(1)};
    const QList<StudyHourModel> hours{axis<StudyHourModel>(2), axis<StudyHourModel>(5)};
    // Of the four placements, "3" and "K-FOUR" resolve, the second despite its upper case. "4"
    // fails because that course goes by its uuid, and "99" matches no course. The other sections
    // mix good and bad entries in the same way, and each check below says which of them survive.
    const ScheduleProposalView view = ScheduleProposalView::fromJson(object(R"({
        "class_rooms": [],
        "classes": [
          {"class_room_id": " AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA ",
           "placements": {"data": [{"course_id":"3","study_day_id":"1","study_hour_id":"2"},
                                   {"course_id":"K-FOUR","study_day_id":"1","study_hour_id":"5"},
                                   {"course_id":"4","study_day_id":"1","study_hour_id":"2"},
                                   {"course_id":"99","study_day_id":"1","study_hour_id":"2"}]},
           "required_slots_by_course": {"3": 2, "k-four": "x", "zz": 4},
           "overflow_course_ids": ["3", "", null, "nope", "3"], "total_available_slots": "30"},
          {"class_room_id": "7", "placements": []}],
        "teacher_assignments": [{"course_id":"3","class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                                 "teacher_id":"t1","study_hours":"2.5"},
                                {"course_id":"3","class_room_id":"nope","teacher_id":"t2"}],
        "teachers": [{"id":"t1","name":"Ana"},{"name":"sans id"}],
        "anomalies": [{"type":"tronc_split","study_day_id":"1","study_hour_id":"9","class_room_ids":["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"],
                       "course_ids":["3"],"suggested_study_day_id":"1"}],
        "generation_progress": {"done": 3, "total": 5, "stopped": "true", "stopped_label": "Arrêt"},
        "alternatives": [{"rank":1,"classes":[{"class_room_id":"nope"}]},
                         {"rank":2,"selected":true,"classes":[{"class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa","placements":[{"course_id":"0"}]}]}],
        "tronc_groups": [{"id":"g1","items":[{"course_id":"3"}]},{"id":"","classes":[{},{}]},
                         {"id":"g2","user_id":"t1","course_title":"Maths","classes":[{"course_id":"3"},{"course_id":"4"}]}],
        "unassigned_courses": [{"course_id":"3","class_room_id":"7","is_valid":"false"},{"taught":false}]
    })"),
                                                                     classes, courses, days, hours);

    EXPECT_EQ(view.classRooms.size(), 1);  // the caller's, since the answer's list is empty
    EXPECT_EQ(view.filterClassRooms.size(), 1);
    ASSERT_EQ(view.classes.size(), 1);  // "7" is no key: the class has a uuid, so only the uuid finds it
    const ScheduleProposalClassView& c = view.classes[0];
    // The reference was upper case with spaces around it, so references are trimmed and compared
    // without regard to case.
    EXPECT_EQ(c.classRoomId, 7);
    EXPECT_EQ(c.placements, (QList<ScheduleProposalPlacement>{{3, 1, 2}, {4, 1, 5}}));  // "4" is no key of course 4
    // "k-four" is a known course, but its count "x" is no number; "zz" has a valid count but no
    // course. Both entries are dropped.
    EXPECT_EQ(c.result.requiredSlotsByCourse, (QHash<qint64, int>{{3, 2}}));
    // Empty, null and unknown ids disappear, but the repeated "3" is kept twice: the list is not
    // reduced to distinct courses.
    EXPECT_EQ(c.result.overflowCourseIds, (QList<qint64>{3, 3}));
    EXPECT_EQ(c.result.totalAvailableSlots, 30);
    EXPECT_TRUE(c.result.hasOverflow());

    // Teacher t1 is found through the assignment of course 3 in class 7. The arguments are the
    // class first, then the course.
    EXPECT_EQ(view.teacherOccupancy.teacherNameForCourseClass(7, 3), QStringLiteral("Ana"));
    // The assignment to an unknown class and the teacher without an id add no option, which leaves
    // only Ana.
    EXPECT_EQ(view.teacherOccupancy.teacherOptions().size(), 1);
    // Keyed by class, then by course; the hours arrived as the text "2.5".
    EXPECT_DOUBLE_EQ(view.weeklyHoursByClass.value(7).value(3), 2.5);

    ASSERT_EQ(view.anomalies.size(), 1);
    const ScheduleProposalAnomaly& a = view.anomalies[0];
    EXPECT_EQ(a.studyHourId, 0);  // unknown hour: kept, matches no placement
    // No teacher is named in the anomaly, so the default label is shown.
    EXPECT_EQ(a.teacherName, QStringLiteral("Enseignant"));
    // No severity was sent, and that counts as an error.
    EXPECT_TRUE(a.isError());
    EXPECT_FALSE(a.isResolvable());  // no suggested hour
    // With a suggested day but no hour there is nothing to apply directly, so this tronc_split is
    // left to the engine.
    EXPECT_TRUE(a.needsEngineResolve());
    // Class, course and day all agree, but the hour is 0 against 2, so the placement is not
    // marked.
    EXPECT_FALSE(a.matchesPlacement(7, {3, 1, 2}));

    EXPECT_EQ(view.resolution.done, 3);
    EXPECT_EQ(view.resolution.total, 5);
    EXPECT_FALSE(view.resolution.stopped);  // the text "true" is no flag
    EXPECT_EQ(view.resolution.stoppedLabel, QStringLiteral("Arrêt"));

    // The first alternative names only an unknown class and is dropped. The second stays because
    // its class resolves, even though its single placement does not.
    ASSERT_EQ(view.alternatives.size(), 1);
    EXPECT_EQ(view.alternatives[0].rank, 2);
    EXPECT_TRUE(view.alternatives[0].placementsByClass.value(7).isEmpty());

    // "g1" has a single course and the second group an empty id, so both are left out; "g2" has an
    // id and two courses.
    ASSERT_EQ(view.troncGroups.size(), 1);
    EXPECT_EQ(view.troncGroups[0].id, QStringLiteral("g2"));
    // There is no label in the JSON; the course title takes its place.
    EXPECT_EQ(view.troncGroups[0].label, QStringLiteral("Maths"));
    EXPECT_EQ(view.troncGroups[0].items.size(), 2);

    ASSERT_EQ(view.unassignedCourses.size(), 2);
    EXPECT_TRUE(view.unassignedCourses[0].isValid);  // the text "false" is no flag
    // A real false under "taught" makes the course invalid, even without an is_valid key.
    EXPECT_FALSE(view.unassignedCourses[1].isValid);
    // The missing title gets its default.
    EXPECT_EQ(view.unassignedCourses[1].courseTitle, QStringLiteral("Cours"));
}

TEST(ScheduleProposalView, AnomalyRulesAndNumericReferences) {
    // Neither the class nor the course has a uuid here, so their numbers are the valid keys, as in
    // "7" below.
    const QList<ClassRoomModel> classes{classRoom(7)};
    const QList<CourseModel> courses{course(3)};
    const QList<StudyDayModel> days{axis<StudyDayModel>(1)};
    const QList<StudyHourModel> hours{axis<StudyHourModel>(2), axis<StudyHourModel>(4)};
    // The ids mix numbers and text (day 1 and "1", course 3) and must resolve alike.
    const ScheduleProposalView view = ScheduleProposalView::fromJson(object(R"({
        "anomalies": [{"type":"tronc_split","study_day_id":1,"study_hour_id":2,"class_room_ids":["7"],"course_ids":[3],
                       "suggested_study_day_id":"1","suggested_study_hour_id":"4"},
                      {"type":"other","severity":"warning","study_day_id":"1","study_hour_id":"2"}],
        "proposed_availabilities": [{"user_id":"u","study_day_id":"","study_hour_id":"h"}]})"),
                                                                     classes, courses, days, hours);
    ASSERT_EQ(view.anomalies.size(), 2);
    // Both a suggested day and a suggested hour are known, so the anomaly can be resolved without
    // the engine.
    EXPECT_TRUE(view.anomalies[0].isResolvable());
    EXPECT_FALSE(view.anomalies[0].needsEngineResolve());
    EXPECT_TRUE(view.anomalies[0].matchesPlacement(7, {3, 1, 2}));
    // The same course, day and hour in another class do not match, because this anomaly names
    // class 7.
    EXPECT_FALSE(view.anomalies[0].matchesPlacement(8, {3, 1, 2}));
    // The stated severity "warning" is what separates this one from an error.
    EXPECT_FALSE(view.anomalies[1].isError());
    EXPECT_TRUE(view.anomalies[1].matchesPlacement(99, {42, 1, 2}));  // no class or course named: any
    // An empty day id is enough to keep an availability from being saved.
    EXPECT_FALSE(view.proposedAvailabilities[0].isPersistable());
}

TEST(ScheduleProposalPayloads, TrimmedIdsAndFreshSlotUuids) {
    // Ids are trimmed when written, for the class as well as for each part of a placement.
    const ScheduleProposalClassPayload draft{" c1 ", {{" k ", "d", "h "}}};
    EXPECT_EQ(JsonText::serialize(Json(draft.toJson())),
              R"({"class_room_id":"c1","placements":[{"course_id":"k","study_day_id":"d","study_hour_id":"h"}]})");
    const ScheduleSlotSyncPayload slot{"d", "h", "k"};
    // One payload is serialized twice on purpose: each call makes a new uuid. Code that has to
    // send the same slot identity again must keep the first object and not call toJson a second
    // time.
    const JsonObject a = slot.toJson();
    const JsonObject b = slot.toJson();
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(a, "uuid")));
    EXPECT_NE(a.at("uuid"), b.at("uuid"));
}

TEST(UnassignedCoursesBundle, ClassAliasesAndCaseInsensitiveIds) {
    // k1 names the class by its number and k2 by its uuid, yet both mean the same class, as the
    // class_rooms entry links the two. "other" is not listed there at all. k5 carries its own
    // untaught flag.
    const UnassignedCoursesBundle bundle = UnassignedCoursesBundle::fromJson(object(R"({
        "school_year_id": 12,
        "class_rooms": [{"id": 7, "uuid": "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"}],
        "unassigned_courses": [{"course_id":"k1","class_room_id":"7"},
                               {"course_id":"k2","class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"},
                               {"course_id":"k3","class_room_id":"other"},
                               {"course_id":"k4","class_room_id":"other"},
                               {"course_id":"k5","class_room_id":"7","untaught":true}],
        "teachers": [{"id":"t","total_weekly_hours":"4.5","courses_count":2}]})"));
    // A numeric year id is read as text.
    EXPECT_EQ(bundle.schoolYearId, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(bundle.teachers[0].totalWeeklyHours, 4.5);
    const auto ids = [](const UnassignedCoursesBundle& b) {
        QStringList out;
        for (const auto& c : b.courses) out << c.courseId;
        return out;
    };
    // Without a map only the course's own flag counts, so k5 alone is removed.
    EXPECT_EQ(ids(bundle.withoutInvalid()), (QStringList{"k1", "k2", "k3", "k4"}));
    // The aliases are crossed: k1 refers to the class as "7" but is marked under the uuid, and k2
    // the other way round. Upper case and spaces are added to show that they do not matter. "
    // OTHER " must match too, although that class has no entry to link aliases.
    const QHash<QString, QStringList> untaught{
        {"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA", {" K1 "}}, {"7", {"k2"}}, {" OTHER ", {"k3"}}};
    // k1, k2 and k3 fall to the map and k5 to its flag. k4 shares the class of k3 but is not
    // named, so it stays.
    EXPECT_EQ(ids(bundle.withoutInvalid(untaught)), (QStringList{"k4"}));
    EXPECT_EQ(bundle.courses.size(), 5);  // the receiver is unchanged
}

TEST(TimetableGenerationStatus, ReadingAndStepLabels) {
    // The status is an unknown word, which must be neither active nor terminal; code that waits
    // for one of the two cannot assume that one always holds.
    const TimetableGenerationStatus s = TimetableGenerationStatus::fromJson(
        object(R"({"id":"g","status":"done?","progress":"40","diagnostics":{"kind":"recovery_check"},"kind":""})"));
    EXPECT_EQ(s.generationId, QStringLiteral("g"));
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(s.isTerminal());
    EXPECT_EQ(s.progress, 40);
    // An empty kind is treated like a missing one and becomes "generate".
    EXPECT_EQ(s.kind, QStringLiteral("generate"));
    // The diagnostics carry the kind that decides here, even though the status itself reads as
    // "generate".
    EXPECT_TRUE(s.isRecoveryCheck());
    EXPECT_EQ(s.stepLabel(), QStringLiteral("done?"));  // no step: the status text

    // The attempt number is taken from the step, so "essai-3" gives "Essai 3". "csp" and "ortools"
    // share one label, and an unknown step such as "autre" is shown as it came.
    const QList<std::pair<const char*, QString>> cases{
        {"essai-3", QStringLiteral("Essai 3 — recherche d’une grille, comme en console…")},
        {"csp", QStringLiteral("Recherche d’une grille…")},
        {"ortools", QStringLiteral("Recherche d’une grille…")},
        {"queued", QStringLiteral("En file d’attente…")},
        {"validate", QStringLiteral("Validation des grilles…")},
        {"cancelled", QStringLiteral("Annulé")},
        {"autre", QStringLiteral("autre")},
    };
    for (const auto& [step, label] : cases) {
        TimetableGenerationStatus t;
        t.step = QString::fromUtf8(step);
        EXPECT_EQ(t.stepLabel(), label) << step;
    }
}

TEST(TimetableSolutionView, ValidFlagAndPlacements) {
    // This flag is looser than those of the proposal: the number 1 and the text "1" count as true.
    // The text "true" still does not, and a missing flag is false.
    const QList<std::pair<const char*, bool>> valid{{R"({"valid":true})", true},
                                                    {R"({"valid":1})", true},
                                                    {R"({"valid":"1"})", true},
                                                    {R"({"valid":"true"})", false},
                                                    {R"({})", false}};
    for (const auto& [json, expected] : valid)
        EXPECT_EQ(TimetableSolutionView::fromJson(object(json)).valid, expected) << json;
    const TimetableSolutionView v =
        TimetableSolutionView::fromJson(object(R"({"placements_by_class":{"c1":"x","c2":[{"course_id":5},3]}})"));
    // A class whose value is no list keeps its key with no placements, so it can still be told
    // from a class that was never mentioned.
    EXPECT_TRUE(v.placementsByClass.contains("c1"));
    EXPECT_TRUE(v.placementsByClass.value("c1").isEmpty());
    // The stray 3 is skipped and the numeric course id 5 is read as text.
    ASSERT_EQ(v.placementsByClass.value("c2").size(), 1);
    EXPECT_EQ(v.placementsByClass.value("c2")[0].courseId, QStringLiteral("5"));
}

CourseHolderModel holder(const char* json) { return CourseHolderModel::fromJson(object(json)); }

TEST(ScheduleTeacherOccupancy, FromHolders_ClassHolderWinsOverLevelHolder) {
    // Classes 7 and 8 share level 1 and option 1 with the course below; class 9 is on level 2.
    const QList<ClassRoomModel> classes{classRoom(7, std::nullopt, 1, 1), classRoom(8, std::nullopt, 1, 1),
                                        classRoom(9, std::nullopt, 2, 1)};
    const QList<CourseModel> courses{course(3, std::nullopt, 1, 1)};
    // Five holders of course 3: one for class 7, one for the whole level, an inactive and then an
    // active one for class 8, and one for class 9 that names no teacher. An empty status counts as
    // active, and a teacher id may come from the nested record.
    const ScheduleTeacherOccupancy o = ScheduleTeacherOccupancy::fromHolders(
        classes, courses,
        {holder(R"({"course_id":3,"class_room_id":7,"user_id":"t-class","teacher":{"name":" Bea "}})"),
         holder(R"({"course_id":3,"user_id":"t-level","teacher":{"email":"lvl@x.test"}})"),
         holder(R"({"course_id":3,"class_room_id":8,"user_id":"t-old","status":"inactive","teacher":{"name":"Old"}})"),
         holder(R"({"course_id":3,"class_room_id":8,"status":"","teacher":{"uuid":"t-nested"}})"),
         holder(R"({"course_id":3,"class_room_id":9})")});
    // The level holder also covers class 7, but the holder named for that class wins.
    EXPECT_EQ(o.teacherKeyFor(7, 3), QStringLiteral("t-class"));
    EXPECT_EQ(o.teacherKeyFor(8, 3), QStringLiteral("t-nested"));  // class holder, despite the earlier level holder
    EXPECT_FALSE(o.teacherKeyFor(9, 3));                           // another level
    // The name is trimmed.
    EXPECT_EQ(o.teacherNameForCourseClass(7, 3), QStringLiteral("Bea"));
    // This teacher has an id but neither name nor email, so the default label is shown, just as
    // for an unknown id.
    EXPECT_EQ(o.teacherName(QStringLiteral("t-nested")), QStringLiteral("Enseignant"));
    EXPECT_EQ(o.teacherName(QStringLiteral("unknown")), QStringLiteral("Enseignant"));
    EXPECT_FALSE(o.teacherNameForCourseClass(9, 3));  // no teacher: none, not "Enseignant"
    QStringList names;
    for (const auto& option : o.teacherOptions()) names << option.name;
    // The options are sorted by name, not in holder order. The level teacher is listed under an
    // email for want of a name, even though class holders took both classes of that level.
    EXPECT_EQ(names, (QStringList{"Bea", "Enseignant", "lvl@x.test"}));  // the inactive holder gave nothing

    // Level holder alone covers every listed class of its level and option.
    const ScheduleTeacherOccupancy level =
        ScheduleTeacherOccupancy::fromHolders(classes, courses, {holder(R"({"course_id":3,"user_id":"t-level"})")});
    EXPECT_EQ(level.teacherKeyFor(7, 3), QStringLiteral("t-level"));
    EXPECT_EQ(level.teacherKeyFor(8, 3), QStringLiteral("t-level"));
    // Class 9 has the same option but another level, and both must agree.
    EXPECT_FALSE(level.teacherKeyFor(9, 3));
}

TEST(ScheduleTeacherOccupancy, SlotsOfOneTeacherAndUnidentifiedSlots) {
    const QList<ClassRoomModel> classes{classRoom(7, kClassUuid)};
    const QList<CourseModel> courses{course(3, QStringLiteral("k-three"))};
    // The holder refers to course and class by uuid, so occupancy has to resolve them to 3 and 7
    // first.
    const ScheduleTeacherOccupancy o = ScheduleTeacherOccupancy::fromHolders(
        classes, courses,
        {holder(R"({"course_id":"k-three","class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa","user_id":"t1",
                    "teacher":{"name":"Ana"}})")});
    const auto slot = [](const char* json) { return ScheduleModel::fromJson(object(json)); };
    // The slot has both raw references and a nested course record; this is the one that can be
    // matched fully.
    const ScheduleModel known =
        slot(R"({"id":1,"course_id":"k-three","class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
                                        "course":{"id":3,"uuid":"k-three","title":"K"}})");
    // The class is known but no course is given, so no teacher can be derived for the slot.
    const ScheduleModel noCourse = slot(R"({"id":2,"class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"})");
    // The course is one t1 teaches, but "bbbb" is no listed class. The course alone must not be
    // enough to claim the slot.
    const ScheduleModel otherClass = slot(R"({"id":3,"course_id":"k-three","class_room_id":"bbbb"})");
    EXPECT_EQ(o.teacherNameForSchedule(known, classes), QStringLiteral("Ana"));
    EXPECT_FALSE(o.teacherNameForSchedule(noCourse, classes));
    // Of the three slots only the first has a course and class pair that leads to t1; the other
    // two are left out without an error.
    const QList<ScheduleModel> mine = o.schedulesForTeacher(classes, courses, {known, noCourse, otherClass}, "t1");
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].id, 1);
}

}  // namespace
