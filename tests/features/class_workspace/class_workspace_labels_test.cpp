// How the workspace names students, classes and amounts, and how the students tab filters and
// sorts one page: the rules where a slip would show the wrong student or hide one.
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/utils/class_students_filter.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

using namespace ClassWorkspaceLabels;

// Feeds small hand-written JSON rows and models to the label helpers and the students filter, then
// compares the exact text, id or row order that comes back. obj turns a literal into the object
// the helpers take; it throws on malformed text or a top level that is not an object, so a typo in
// a fixture fails its test. The filter test gets a fresh four-row page from rows on each call, and
// its expected results are indices into that page, not ids.
JsonObject obj(const char* json) { return boost::json::parse(json).as_object(); }

TEST(ClassWorkspaceLabels, RouteIdsOfRowsAndStudents) {
    // A uuid of spaces counts as absent, so the numeric id is used, as text.
    EXPECT_EQ(registrationRouteId(obj(R"({"uuid":"  ","id":42})")), "42");
    EXPECT_EQ(registrationRouteId(obj(R"({"uuid":" r-1 ","id":42})")), "r-1");
    // With neither value the answer is nullopt, not an empty id that could end up in a route.
    EXPECT_EQ(registrationRouteId(obj(R"({"uuid":""})")), std::nullopt);
    EXPECT_EQ(
        studentRouteIdFromRegistration(obj(R"({"student":{"uuid":"5a000000-0000-4000-8000-000000000101","id":3}})")),
        "5a000000-0000-4000-8000-000000000101");
    // The 1 is the registration's id; it must not pass for the student's.
    EXPECT_EQ(studentRouteIdFromRegistration(obj(R"({"id":1})")), std::nullopt);
}

TEST(ClassWorkspaceLabels, StudentTexts) {
    // Order is last, middle, first. Each part is trimmed, and the empty middle name must not leave
    // a double space.
    const JsonObject person = obj(R"({"last_name":"  kabila ","middle_name":"","first_name":" paul"})");
    EXPECT_EQ(formatStudentDisplayName(&person), "KABILA PAUL");
    EXPECT_EQ(formatStudentDisplayName(nullptr), "");
    // Known genders match in either case. An unknown word passes through unchanged, while absent
    // and empty both give empty text.
    const struct {
        std::optional<QString> in;
        QString out;
    } genders[] = {
        {QStringLiteral("MALE"), "M"},          {QStringLiteral("f"), "F"}, {QStringLiteral("Other"), "Autre"},
        {QStringLiteral("Inconnu"), "Inconnu"}, {std::nullopt, ""},         {QString(), ""}};
    for (const auto& c : genders) EXPECT_EQ(formatStudentGender(c.in), c.out) << c.in.value_or("none").toStdString();
    const JsonObject own = obj(R"({"registration_number":"M1","student_id":{"registration_number":"M2"}})");
    // An empty number of its own does not hide the nested one: the lookup moves on to M2.
    const JsonObject nested = obj(R"({"registration_number":"","student_id":{"registration_number":"M2"}})");
    EXPECT_EQ(studentRegistrationNumber(&own), "M1");
    EXPECT_EQ(studentRegistrationNumber(&nested), "M2");
}

TEST(ClassWorkspaceLabels, ClassLabelsHeadersAndAmounts) {
    ClassRoomModel blank;
    blank.title = QStringLiteral("   ");
    EXPECT_EQ(formatClassRoomDisplay(blank), QStringLiteral("—"));
    blank.title.clear();
    EXPECT_EQ(formatLevelOptionLabel(blank), "N/A");
    // Only the school name has a fallback word; the degree school title stays empty, so a caller
    // can tell that there is none.
    EXPECT_EQ(resolveSchoolName(std::nullopt, std::nullopt), QStringLiteral("École"));
    EXPECT_EQ(resolveDegreeSchoolTitle(std::nullopt, std::nullopt), "");
    // Rounding comes before grouping: 999.5 becomes 1000 and only then gains its separator. The
    // minus sign stays on the first group.
    const struct {
        double in;
        QString out;
    } amounts[] = {{1234567.4, "1 234 567"}, {950, "950"},     {-1500, "-1 500"},
                   {1000000, "1 000 000"},   {999.5, "1 000"}, {0, "0"}};
    for (const auto& c : amounts) EXPECT_EQ(formatWholeAmount(c.in), c.out) << c.in;
}

TEST(ClassWorkspaceLabels, StudentsOfRegistrations_OnceEach_UnreadableStillNamed) {
    // Béa's registration is in both lists, so four rows must give three students. Ali comes second
    // in the input but first in the result, which shows the sort.
    const QList<JsonObject> page{
        obj(R"({"id":1,"student":{"id":11,"uuid":"s-b","person":{"full_name":"Béa","last_name":"B"}}})"),
        obj(R"({"id":2,"student":{"id":12,"uuid":"s-a","person":{"full_name":"Ali","last_name":"A"}}})")};
    // The numeric first_name makes Zoé's person unreadable; the student must still be listed,
    // recognisable by the matricule M13.
    const QList<JsonObject> detail{
        obj(R"({"id":1,"student":{"id":11,"uuid":"s-b","person":{"full_name":"Béa"}}})"),
        obj(R"({"id":3,"student":{"id":13,"registration_number":"M13","person":{"last_name":"Zoé","first_name":7}}})")};
    const QList<StudentModel> students = studentsFromRegistrations({page, detail});
    ASSERT_EQ(students.size(), 3);
    EXPECT_EQ(students[0].displayName(), "Ali");
    EXPECT_EQ(students[1].displayName(), QStringLiteral("Béa"));
    ASSERT_TRUE(students[2].studentId);
    EXPECT_EQ(students[2].studentId->registrationNumber, "M13");
}

TEST(ClassWorkspaceLabels, DegreeSchoolOfAClass_OwnThenDetailThenReferenceThenSelected) {
    const QString ref = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
    DegreeSchoolModel selected;
    selected.id = 9;
    selected.title = QStringLiteral("Choisie");
    ClassRoomModel bare = ClassRoomModel::fromJson(obj(R"({"id":1,"title":"6e A"})"));
    EXPECT_EQ(resolveDegreeSchoolForClass(bare, std::nullopt, std::nullopt), std::nullopt);
    // The selected degree school is the last resort, used when the class has neither an object nor
    // a reference.
    EXPECT_EQ(resolveDegreeSchoolForClass(bare, std::nullopt, selected)->id, 9);

    ClassRoomModel byRef = ClassRoomModel::fromJson(obj(R"({"id":1,"title":"6e A","degree_school_id":"  "})"));
    EXPECT_EQ(resolveDegreeSchoolForClass(byRef, std::nullopt, selected)->id, 9);  // a blank reference is none
    // A real reference beats the selected school, although only its uuid is known: the result
    // carries that uuid and an empty title.
    byRef.degreeSchoolRef = ref;
    const auto minimal = resolveDegreeSchoolForClass(byRef, std::nullopt, selected);
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->apiUuid(), std::optional<QString>(ref));
    EXPECT_TRUE(minimal->title.isEmpty());

    ClassRoomModel detail = bare;
    detail.degreeSchool = selected;
    // Both copies keep id 9 from selected, so the title is what tells which source won.
    detail.degreeSchool->title = QStringLiteral("Du détail");
    // byRef still holds its reference here, so this also proves that the detail's object outranks
    // it.
    EXPECT_EQ(resolveDegreeSchoolForClass(byRef, detail, std::nullopt)->title, QStringLiteral("Du détail"));
    ClassRoomModel own = byRef;
    own.degreeSchool = selected;
    own.degreeSchool->title = QStringLiteral("La sienne");
    EXPECT_EQ(resolveDegreeSchoolForClass(own, detail, std::nullopt)->title, QStringLiteral("La sienne"));
}

// Each row carries one trap: r1 an upper-case gender, r2 an empty full name and a short gender, r3
// a second matricule inside student_id. r4 is the plain row.
QList<JsonObject> rows() {
    return {
        obj(R"({"uuid":"r1","student":{"registration_number":"B2","person":{"full_name":"Zadi","last_name":"Zadi","gender":"MALE"}}})"),
        obj(R"({"uuid":"r2","student":{"registration_number":"A1","person":{"full_name":"","last_name":"Abel","gender":"m"}}})"),
        obj(R"({"uuid":"r3","student":{"registration_number":"C3","student_id":{"registration_number":"XYZ"},"person":{"last_name":"Mbuyi","gender":"female"}}})"),
        obj(R"({"uuid":"r4","student":{"registration_number":"D4","person":{"last_name":"Kasa","gender":"male"}}})")};
}

TEST(ClassStudentsFilter, SearchGenderMatriculeAndSort) {
    ClassStudentsFilter filter;
    // By name the rows run "", Kasa, Mbuyi, Zadi, hence 1, 3, 2, 0. The parentheses keep the macro
    // from splitting the list at its commas.
    EXPECT_EQ(filter.apply(rows()), (QList<int>{1, 3, 2, 0}));  // a present empty full name sorts first
    filter.search = QStringLiteral("MBU");
    EXPECT_EQ(filter.apply(rows()), QList<int>{2});
    filter.search = QStringLiteral("xyz");  // the matricule inside student_id is not searched
    EXPECT_TRUE(filter.apply(rows()).isEmpty());
    // The filter keeps its criteria between calls, so each one is cleared before the next is
    // tried.
    filter.search.clear();
    filter.gender = QStringLiteral("male");  // exact: "MALE" and "m" do not pass
    EXPECT_EQ(filter.apply(rows()), QList<int>{3});
    filter.gender.reset();
    // Trimmed and compared without case, " a " finds only A1.
    filter.matricule = QStringLiteral(" a ");
    EXPECT_EQ(filter.apply(rows()), QList<int>{1});
    filter.matricule.clear();
    filter.sortBy = QStringLiteral("registration_number");
    filter.ascending = false;
    // Falling matricules: D4, C3, B2, A1.
    EXPECT_EQ(filter.apply(rows()), (QList<int>{3, 2, 0, 1}));
    // Counting reads genders more loosely than the filter does: "m" is counted as male here but
    // did not pass "male" above.
    const auto counts = ClassStudentsFilter::count(rows());
    EXPECT_EQ(counts.total, 4);
    EXPECT_EQ(counts.male, 3);  // "MALE", "m", "male"
    EXPECT_EQ(counts.female, 1);
}

}  // namespace
