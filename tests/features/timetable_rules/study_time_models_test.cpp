// The study day and study hour records as every timetable screen reads them: identity (numeric id,
// uuid, route id), the two abbreviation keys, the two time keys, the slot kind, the orders, and
// the section's selection of days with its tolerant sets.
#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Serves both as the "uuid" field and as a textual "id" below, since the model must recognise the
// same identifier in either place.
const QString kUuid = QStringLiteral("0f0e0d0c-0b0a-4908-8706-000000000012");

// The text must be a valid JSON object, because the parse result is dereferenced and taken as an
// object without a check.
JsonObject object(const QByteArray& text) { return JsonText::parse(text)->as_object(); }

}  // namespace

TEST(StudyDayModel, Identity_IdUuidAndRouteId) {
    const struct {
        QByteArray json;
        std::optional<qint64> id;  // none: derived from the uuid, checked non-negative
        std::optional<QString> uuid;
        QString routeId;
    } cases[] = {
        {R"({"id":12,"uuid":"0f0e0d0c-0b0a-4908-8706-000000000012","title":"Lundi"})", 12, kUuid, kUuid},
        {R"({"id":12,"title":"Lundi"})", 12, std::nullopt, QStringLiteral("12")},
        {R"({"id":"0f0e0d0c-0b0a-4908-8706-000000000012","title":"Lundi"})", std::nullopt, kUuid, kUuid},
        {R"({"id":" 7 ","uuid":"pas-un-uuid","title":"Lundi"})", 7, std::nullopt, QStringLiteral("7")},
        {R"({"title":"Lundi"})", 0, std::nullopt, QStringLiteral("0")},
    };
    // The fourth row has both fields in poor shape: " 7 " is trimmed and read as 7, while
    // "pas-un-uuid" is dropped, so the route falls back to the number. With neither field the id
    // is 0 and the route "0".
    for (const auto& c : cases) {
        const StudyDayModel day = StudyDayModel::fromJson(object(c.json));
        if (c.id)
            EXPECT_EQ(day.id, *c.id) << c.json.constData();
        else
            EXPECT_GE(day.id, 0) << c.json.constData();
        EXPECT_EQ(day.uuid, c.uuid) << c.json.constData();
        // The route id is the uuid when there is one, otherwise the numeric id in decimal.
        EXPECT_EQ(day.apiRouteId(), c.routeId) << c.json.constData();
    }
    // The same uuid gives the same local id on every reading.
    EXPECT_EQ(StudyDayModel::fromJson(object(cases[2].json)).id, StudyDayModel::fromJson(object(cases[2].json)).id);
}

TEST(StudyDayModel, AbbreviationKeyOnly_WrittenBackWithItsEightKeys) {
    // Days do not read the key with one "b", unlike the hours tested further down, which accept
    // both spellings.
    EXPECT_FALSE(StudyDayModel::fromJson(object(R"({"id":1,"title":"Lundi","abreviation":"Lun"})")).abbreviation);
    const StudyDayModel day =
        StudyDayModel::fromJson(object(R"({"id":1,"title":"Lundi","abbreviation":"Lun","order":"2"})"));
    EXPECT_EQ(day.abbreviation, QStringLiteral("Lun"));
    EXPECT_EQ(day.order, 2);
    // The comparison is on the whole text, so it pins the order of the keys as well as their
    // values. Absent values are written as null rather than left out, and the order that came as
    // the text "2" goes back as a number.
    EXPECT_EQ(
        JsonText::toString(Json(day.toJson())),
        R"({"id":1,"uuid":null,"title":"Lundi","abbreviation":"Lun","order":2,"created_at":null,"updated_at":null,"schedules_count":null})");
}

TEST(StudyDayModel, CompareByOrder_AbsentFirstThenTitleByCodeUnit) {
    const StudyDayModel none = StudyDayModel::fromJson(object(R"({"id":1,"title":"b"})"));
    const StudyDayModel one = StudyDayModel::fromJson(object(R"({"id":2,"title":"a","order":1})"));
    const StudyDayModel upper = StudyDayModel::fromJson(object(R"({"id":3,"title":"Zebre","order":1})"));
    EXPECT_TRUE(StudyDayModel::compareByOrder(none, one));
    EXPECT_FALSE(StudyDayModel::compareByOrder(one, none));
    // Both orders are 1, so the title decides. "Z" is 90 and "a" is 97; a locale-aware comparison
    // would put "a" first and fail here.
    EXPECT_TRUE(StudyDayModel::compareByOrder(upper, one));  // "Z" before "a"
}

TEST(StudyHourModel, KeysKindAndSection) {
    const struct {
        QByteArray json;
        std::optional<QString> abbreviation;
        std::optional<QString> start;
        QString kind;
    } cases[] = {
        {R"({"id":1,"title":"1H","abreviation":"1H","start_time":"07:30"})", QStringLiteral("1H"),
         QStringLiteral("07:30"), QStringLiteral("instruction")},
        {R"({"id":1,"title":"1H","abbreviation":"A","abreviation":"B","start_datetime":"","start_time":"07:30","slot_kind":"break"})",
         QStringLiteral("A"), QString(), QStringLiteral("break")},
        {R"({"id":1,"title":"1H","abbreviation":null,"abreviation":"B","slot_kind":"Break"})", QStringLiteral("B"),
         std::nullopt, QStringLiteral("instruction")},
        {R"({"id":1,"title":"1H","slot_kind":" break"})", std::nullopt, std::nullopt, QStringLiteral("instruction")},
    };
    for (const auto& c : cases) {
        const StudyHourModel hour = StudyHourModel::fromJson(object(c.json));
        // The "abbreviation" key wins over "abreviation", here "A" over "B", but a null there lets
        // the other key through.
        EXPECT_EQ(hour.abbreviation, c.abbreviation) << c.json.constData();
        // An empty start_datetime still counts as present and hides the 07:30 of start_time.
        // QString() in the second row stands for that empty text, as Qt compares null and empty
        // strings as equal; nullopt means that neither key was there.
        EXPECT_EQ(hour.startTime, c.start) << c.json.constData();
        // The kind must be exactly "break": a capital letter or a leading space makes it
        // "instruction".
        EXPECT_EQ(hour.slotKind, c.kind) << c.json.constData();
    }
    const JsonObject written = StudyHourModel::fromJson(object(R"({"id":1,"title":"1H","abreviation":"1H"})")).toJson();
    // An hour goes back under the key with one "b" and without the other spelling.
    EXPECT_EQ(JsonText::toString(written.at("abreviation")), R"("1H")");
    EXPECT_FALSE(written.contains("abbreviation"));
    EXPECT_EQ(JsonText::toString(written.at("degree_school_id")), "0");  // no section: the number 0
    const StudyHourModel early =
        StudyHourModel::fromJson(object(R"({"id":1,"title":"a","start_datetime":"2024-09-02T07:30:00Z"})"));
    const StudyHourModel late = StudyHourModel::fromJson(object(R"({"id":2,"title":"b","start_datetime":"08:00:00"})"));
    // Compared as plain text, "2024-09-02T07:30:00Z" would come after "08:00:00" because "2"
    // follows "0". The time of day has to be taken out of each value first: 07:30 before 08:00.
    EXPECT_TRUE(StudyHourModel::compareByStartTime(early, late));
    EXPECT_FALSE(StudyHourModel::compareByStartTime(late, early));
}

TEST(DegreeSchoolStudyDaysSelection, ListsSortedSetsKeepEveryNonEmptyText) {
    const DegreeSchoolStudyDaysSelection selection = DegreeSchoolStudyDaysSelection::fromJson(Json(object(R"({
        "catalog":"rien",
        "study_days":[{"id":2,"title":"Mardi","order":2},"x",{"id":1,"title":"Lundi","order":1}],
        "selected_ids":[1,"  ",null,"mot",""],
        "locked_ids":"1"})")));
    // A text where a list is expected gives an empty list and no exception.
    EXPECT_TRUE(selection.catalog.isEmpty());
    ASSERT_EQ(selection.studyDays.size(), 2);
    // The entry "x" is skipped and the remaining two are sorted by order, so Lundi comes first
    // although Mardi was sent first.
    EXPECT_EQ(selection.studyDays[0].title, "Lundi");
    // The number 1 becomes the text "1". Null and "" are dropped, but the two spaces stay because
    // ids are not trimmed here.
    EXPECT_EQ(selection.selectedIds, (QSet<QString>{QStringLiteral("1"), QStringLiteral("  "), QStringLiteral("mot")}));
    EXPECT_TRUE(selection.lockedIds.isEmpty());
}
