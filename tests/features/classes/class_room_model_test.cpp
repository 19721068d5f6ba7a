/*
 * Parses small JSON texts into class records and checks the ids, references, counts and French
 * labels read from them, with no server involved. Most cases go from a literal through obj() to
 * ClassRoomModel::fromJson, and then to one of the record's label or id methods. The label cases
 * also send the same values through the student label helper and the announcement formatter, so a
 * change to the naming rule has to hold in all of these places. The last tests cover the way back
 * to JSON and the input that fromJson refuses.
 */
#include "features/classes/data/models/class_room_model.h"

#include "core/utils/class_labels.h"
#include "core/utils/json_parse.h"
#include "features/communication/data/models/announcement_model.h"
#include "features/students/data/models/class_room_label.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace {

const QString kU = QStringLiteral("0b6f3c2e-1d4a-4c8e-9f2a-7b5e6d4c3a21");
const QString kU2 = QStringLiteral("5a1e9d7c-3b2f-4e6a-8c1d-2f9e8a7b6c54");

// The parse result is dereferenced unchecked, so the text must be valid JSON with an object at its
// top. That is why the non-object case at the end hands Json(3) straight to fromJson instead of
// passing through here.
JsonObject obj(const QString& text) { return JsonText::parse(text)->as_object(); }

}  // namespace

// Without an "id" the number is derived from the uuid, while routes keep using the uuid itself. A
// missing code reads as empty text, not as an absent value.
TEST(ClassRoomModel, UuidOnly_DerivesIdAndLabels) {
    const ClassRoomModel c = ClassRoomModel::fromJson(obj(QStringLiteral(R"({"uuid":"%1","title":"6e A"})").arg(kU)));
    EXPECT_EQ(c.id, JsonParse::derivedId(kU));
    EXPECT_EQ(c.routeId(), kU);
    EXPECT_EQ(c.apiUuid(), kU);
    EXPECT_EQ(c.code, QString());
    EXPECT_EQ(c.classTitleLabel(), QStringLiteral("6e A"));
}

TEST(ClassRoomModel, Relations_SentValueWinsNestedFillsMissing) {
    const ClassRoomModel sent =
        ClassRoomModel::fromJson(obj(QStringLiteral(R"({"id":7,"level_id":12,"level":{"id":12,"uuid":"%1"}})").arg(kU)));
    // The sent level_id stays the reference, "12", even though the nested level carries a UUID.
    // resolvedLevelApiId() is the one that prefers the nested UUID, so the two may differ on the
    // same record.
    EXPECT_EQ(sent.levelRef, QStringLiteral("12"));
    EXPECT_EQ(sent.levelId, 12);
    EXPECT_EQ(sent.resolvedLevelApiId(), kU);

    const ClassRoomModel nested =
        ClassRoomModel::fromJson(obj(QStringLiteral(R"({"id":7,"level":{"id":5,"uuid":"%1"}})").arg(kU)));
    // With no level_id sent, both forms come from the nested level: its own id 5, not a number
    // derived from its UUID, and its UUID as the reference.
    EXPECT_EQ(nested.levelId, 5);
    EXPECT_EQ(nested.levelRef, kU);
    // A level alone is not enough to load the program's courses; this row names no degree school.
    EXPECT_FALSE(nested.canLoadProgramCourses());
}

TEST(ClassRoomModel, Registrations_PagedAndPlain_GiveCountsAndLabel) {
    const ClassRoomModel paged = ClassRoomModel::fromJson(
        obj(R"({"id":1,"registrations":{"data":[{"a":1},{"b":2},{"c":3}],"total":40,"per_page":15}})"));
    ASSERT_TRUE(paged.registrations);
    EXPECT_EQ(paged.registrations->size(), 3);
    ASSERT_TRUE(paged.registrationsMeta);
    // Three rows are on the page but the total is 40, so the count and the label say 40. The next
    // cases cover the other wordings: none for an empty list, and the singular for 1.
    EXPECT_EQ(paged.registrationsCount, 40);
    EXPECT_EQ(paged.enrolledStudentsLabel(), QStringLiteral("40 élèves inscrits"));
    EXPECT_EQ(ClassRoomModel::fromJson(obj(R"({"registrations":[]})")).enrolledStudentsLabel(),
              QStringLiteral("Aucun élève inscrit"));
    EXPECT_EQ(ClassRoomModel::fromJson(obj(R"({"students_count":1})")).enrolledStudentsLabel(),
              QStringLiteral("1 élève inscrit"));
    const ClassRoomModel courses = ClassRoomModel::fromJson(obj(R"({"courses":[{"a":1},{"b":2}]})"));
    EXPECT_EQ(courses.courses->size(), 2);
    // A plain list of courses leaves coursesCount unset, so code that reads the count must cope
    // with its absence even when courses are there.
    EXPECT_FALSE(courses.coursesCount);
}

TEST(ClassRoomModel, TeacherName_Cases) {
    struct Case {
        const char* json;
        std::optional<QString> name;
    };
    // The order these rows pin: the teacher's own name comes first, trimmed, then the names under
    // "person". In the third row a blank full_name does not count and "Y" wins over the person's
    // "X". The fourth falls back to the person's single name, and the parts are trimmed and joined
    // by one space. The placeholder "n/a" counts as no name.
    const Case cases[] = {
        {R"({"teacher":{"name":"n/a"}})", std::nullopt},
        {R"({"teacher":{"person":{"first_name":"  Jean ","last_name":"Kabila"}}})", QStringLiteral("Jean Kabila")},
        {R"({"teacher":{"person":{"full_name":"  ","name":"X"},"name":"Y"}})", QStringLiteral("Y")},
        {R"({"teacher":{"person":{"name":"Marie"}}})", QStringLiteral("Marie")},
        // the name the teacher pickers and the titular tab show, whatever the person's full names
        {R"({"teacher":{"name":" Marie Kabila ","person":{"first_name":"Marie","middle_name":"Lumbu","last_name":"Kabila"}}})",
         QStringLiteral("Marie Kabila")},
        {R"({"teacher":{"person":{"first_name":"Marie","middle_name":"Lumbu","last_name":"Kabila"}}})",
         QStringLiteral("Marie Lumbu Kabila")},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassRoomModel::fromJson(obj(QString::fromUtf8(c.json))).teacherDisplayName(), c.name) << c.json;
}

// One class label rule wherever a class is named with its level and option: each part once, the
// class's own name last; a part its name already holds is not said again.
TEST(ClassRoomModel, ClassLabels_EachPartOnce_SameInEveryPlace) {
    struct Case {
        const char* json;
        QString label;
        QString abbrev;
    };
    // In the first row the title "1re année A" already holds the level "1re année", so only the
    // option goes before it. The third row shows that this comparison ignores case. Where an
    // abbreviation is missing, the full title stands in: "7e EB A" takes "EB" from the option's
    // title. In the last row the code C1 replaces the missing title in the short label only.
    const Case cases[] = {
        {R"({"title":"1re année A","level":{"title":"1re année","abbreviation":"1re"},"option":{"title":"Générale","abbreviation":"G"}})",
         QStringLiteral("Générale 1re année A"), QStringLiteral("G 1re année A")},
        {R"({"title":"A","level":{"title":"7e année","abbreviation":"7e"},"option":{"title":"EB"}})",
         QStringLiteral("7e année EB A"), QStringLiteral("7e EB A")},
        {R"({"title":"7E ANNÉE EB","level":{"title":"7e année"},"option":{"title":"EB"}})",
         QStringLiteral("7E ANNÉE EB"), QStringLiteral("7E ANNÉE EB")},
        {R"({"title":"  B ","level":{"title":" 2e "}})", QStringLiteral("2e B"), QStringLiteral("2e B")},
        // a title that only starts with the level's letters still takes it: "6e-A" is not "6e"
        {R"({"title":"6e-A","level":{"title":"6e"},"option":{"title":"Latin-Philo","abbreviation":"LP"}})",
         QStringLiteral("6e Latin-Philo 6e-A"), QStringLiteral("6e LP 6e-A")},
        {R"({"code":"C1","level":{"title":"3e"}})", QStringLiteral("3e"), QStringLiteral("3e C1")},
    };
    for (const Case& c : cases) {
        const JsonObject json = obj(QString::fromUtf8(c.json));
        const ClassRoomModel room = ClassRoomModel::fromJson(json);
        EXPECT_EQ(room.displayClassLabel(), c.label) << c.json;
        EXPECT_EQ(room.displayClassAbbrevLabel(), c.abbrev) << c.json;
        EXPECT_EQ(ClassRoomLabel::displayClassLabel(json), c.label) << c.json;
        // This formatter takes three plain titles rather than a record, so an absent level or
        // option is passed as empty text. It must still give the same label as the two calls
        // above.
        EXPECT_EQ(AnnouncementModel::formatClassRoomRecipientLabel(room.title, room.level ? room.level->title : QString(),
                                                                   room.option ? room.option->title : QString()),
                  c.label)
            << c.json;
    }
    // The fourth argument is the separator put between the parts. The level is dropped here too,
    // because the class name already holds it.
    EXPECT_EQ(ClassLabels::compose(QStringLiteral("1re année"), QStringLiteral("Générale"), QStringLiteral("1re année A"),
                                   QStringLiteral(" - ")),
              QStringLiteral("Générale - 1re année A"));
    // Blank parts are skipped, so nothing but blanks composes to empty text. The dash for an
    // unnamed class, checked in the next test, belongs to the model and not to compose().
    EXPECT_EQ(ClassLabels::compose(QString(), QStringLiteral(" "), QString()), QString());
}

TEST(ClassRoomModel, EmptyClass_LabelsAreDash) {
    const ClassRoomModel c = ClassRoomModel::fromJson(obj(R"({})"));
    EXPECT_EQ(c.displayClassLabel(), QStringLiteral("-"));
    EXPECT_EQ(c.displayClassAbbrevLabel(), QStringLiteral("-"));
}

TEST(ClassRoomModel, ToJson_WritesDerivedNumbersNotRefs) {
    const ClassRoomModel c =
        ClassRoomModel::fromJson(obj(QStringLiteral(R"({"uuid":"%1","level_id":"%2"})").arg(kU, kU2)));
    const JsonObject out = c.toJson();
    // Only two keys were read, yet 21 are written, so the keys do not depend on what was filled
    // in. Adding or removing a key in toJson() must change this number.
    EXPECT_EQ(out.size(), 21u);
    EXPECT_EQ(out.at("id").as_int64(), JsonParse::derivedId(kU));
    // level_id goes out as the derived number even though a UUID came in, so reading this JSON
    // back does not restore the UUID reference from that key.
    EXPECT_EQ(out.at("level_id").as_int64(), JsonParse::derivedId(kU2));
}

TEST(ClassRoomModel, BadTitleOrNonObject_Throws) {
    // A title of the wrong type is refused with an exception rather than read as empty, and so is
    // a value that is not an object.
    EXPECT_THROW(ClassRoomModel::fromJson(obj(R"({"title":5})")), std::invalid_argument);
    EXPECT_THROW(ClassRoomModel::fromJson(Json(3)), std::invalid_argument);
}
