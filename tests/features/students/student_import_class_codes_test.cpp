// Class codes of an import file against the classes of the section: normalisation, membership,
// the index (ambiguous codes included) and the French texts of a code that names no class.
#include "features/students/import/student_import_class_codes.h"

#include <gtest/gtest.h>

namespace {

// Checks how a class code typed in an import sheet is matched to the classes of one section. The
// helpers section and room build the records; indexForSection turns the rooms of that section into
// a table of normalised codes, and resolveError looks a code up there and returns either nothing
// or the French sentence for the user. The two UUIDs tell the tested section from a foreign one.
const QString kSection = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
const QString kOther = QStringLiteral("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");

// A null school name leaves the section without a school, while a blank one still attaches a
// school. The label test at the end needs both cases.
DegreeSchoolModel section(const QString& title = QStringLiteral("Secondaire"),
                          const QString& school = QStringLiteral("Institut Lumière")) {
    DegreeSchoolModel s;
    s.id = 7;
    s.uuid = kSection;
    s.title = title;
    if (!school.isNull()) {
        SchoolModel owner;
        owner.name = school;
        s.school = owner;
    }
    return s;
}

// An empty title falls back to the code. Passing an empty degreeSchool still sets the reference,
// so tests that want none reset it afterwards.
ClassRoomModel room(qint64 id, const QString& code, const QString& title = {}, const QString& degreeSchool = kSection) {
    ClassRoomModel r;
    r.id = id;
    r.code = code;
    r.title = title.isEmpty() ? code : title;
    r.degreeSchoolRef = degreeSchool;
    return r;
}

}  // namespace

TEST(StudentImportClassCodes, Normalize_RemovesBlanksAndCase) {
    EXPECT_EQ(StudentImportClassCodes::normalize(QStringLiteral("  6e a ")), "6EA");
    EXPECT_EQ(StudentImportClassCodes::normalize(QStringLiteral("6E\tA")), "6EA");
    EXPECT_EQ(StudentImportClassCodes::normalize(QString()), "");
}

TEST(StudentImportClassCodes, BelongsToSection_ByAnyIdentifier) {
    // Each room is tied to its section in one way only: by reference, by the embedded section or
    // by the numeric id.
    ClassRoomModel byRef = room(1, "6A");
    ClassRoomModel other = room(2, "6A", {}, kOther);
    ClassRoomModel embedded = room(3, "6B", {}, QString());
    embedded.degreeSchoolRef.reset();
    embedded.degreeSchool = section();
    ClassRoomModel numeric = room(4, "6C", {}, QString());
    numeric.degreeSchoolRef.reset();
    numeric.degreeSchoolId = 7;
    DegreeSchoolModel noUuid = section();
    noUuid.uuid.reset();  // its routeId is then "7"
    EXPECT_TRUE(StudentImportClassCodes::belongsToSection(byRef, section()));
    EXPECT_FALSE(StudentImportClassCodes::belongsToSection(other, section()));
    EXPECT_TRUE(StudentImportClassCodes::belongsToSection(embedded, section()));
    EXPECT_TRUE(StudentImportClassCodes::belongsToSection(numeric, noUuid));
}

TEST(StudentImportClassCodes, Index_LaterDuplicateReplaces_KeyKeepsPlace_MarkedAmbiguous) {
    // Rooms 1 and 3 both normalise to "3A". Room 4 belongs to the other section and room 5 has no
    // code, so neither gets a key.
    const QList<ClassRoomModel> rooms{room(1, "3A"), room(2, "1B"), room(3, " 3a "), room(4, "9Z", {}, kOther),
                                      room(5, "")};
    const StudentImportClassIndex index = StudentImportClassCodes::indexForSection(rooms, section());
    EXPECT_EQ(index.keys, (QStringList{"3A", "1B"}));
    // find returns a pointer that is null for an unknown code, so it is checked before its id is
    // read.
    ASSERT_NE(index.find("3A"), nullptr);
    EXPECT_EQ(index.find("3A")->id, 3);
    EXPECT_TRUE(index.ambiguous.contains("3A"));
    // Here the codes come sorted, whereas the keys above keep the order in which the rooms were
    // met.
    EXPECT_EQ(StudentImportClassCodes::validCodesForSection(rooms, section()), (QStringList{"1B", "3A"}));
}

TEST(StudentImportClassCodes, ResolveError_Cases) {
    QList<ClassRoomModel> rooms{room(1, "6A", QStringLiteral("6ème A")),  room(2, "6B"), room(3, "7A", {}, kOther),
                                room(4, "", QStringLiteral("Sans code")), room(5, "4X"), room(6, "4x")};
    // The index is built once and handed to resolveError with the same rooms and section it came
    // from; the codes in the unknown-code sentence follow its order, 4X last.
    const StudentImportClassIndex index = StudentImportClassCodes::indexForSection(rooms, section());
    const QString unknownTail = QStringLiteral(
        " » non reconnu pour Institut Lumière — Secondaire. Ce code n'appartient pas "
        "à cette école / section ou n'existe pas. Codes valides : 6A, 6B, 4X.");
    // The first two codes resolve after normalisation. "6ème A" is the title of a class, so the
    // answer names its code, 6A. "Sans code" is a title too, but that class has no code to propose
    // and the text falls back to the unknown-code sentence. "7A" exists, only in the other
    // section. "4X" and "4x" are two classes with one key, hence ambiguous.
    const struct {
        QString code;
        std::optional<QString> error;
    } cases[] = {
        {QStringLiteral("6a"), std::nullopt},
        {QStringLiteral(" 6 B"), std::nullopt},
        {QString(), QStringLiteral("CODE_CLASSE est obligatoire.")},
        {QStringLiteral("6ème A"),
         QStringLiteral("Nom de classe détecté au lieu du code. Utilisez CODE_CLASSE « 6A ».")},
        {QStringLiteral("7A"), QStringLiteral("Code classe « 7A") + unknownTail},
        {QStringLiteral("Sans code"), QStringLiteral("Code classe « Sans code") + unknownTail},
        {QStringLiteral("4X"),
         QStringLiteral("Code classe « 4X » ambigu : plusieurs classes de Institut Lumière — "
                        "Secondaire portent ce code. Corrigez les codes des classes avant l'import.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudentImportClassCodes::resolveError(rooms, section(), index, c.code), c.error)
            << c.code.toStdString();
}

TEST(StudentImportClassCodes, FormatValidCodes_AndSectionLabel) {
    QStringList thirty;
    // Gives C00 to C29, padded to two digits.
    for (int i = 0; i < 30; ++i) thirty << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
    // At most 12 codes are written out and the rest are counted: 30 - 12 = 18.
    EXPECT_EQ(StudentImportClassCodes::formatValidCodes(thirty),
              thirty.mid(0, 12).join(QStringLiteral(", ")) + QStringLiteral("… (+18)"));
    EXPECT_EQ(StudentImportClassCodes::formatValidCodes({}), "aucun code disponible (contactez l'administration)");
    EXPECT_EQ(StudentImportClassCodes::formatValidCodes({"A", "B"}), "A, B");
    // Without a school the trimmed title stands alone; with neither name usable the label becomes
    // "cette section".
    EXPECT_EQ(StudentImportClassCodes::sectionLabel(section(QStringLiteral(" Primaire "), QString())), "Primaire");
    EXPECT_EQ(StudentImportClassCodes::sectionLabel(section(QString(), QStringLiteral("  "))), "cette section");
}
