// The documents the timetable page lays out itself, read back with QtPdf: a teacher's sheet groups
// the classes of a course, no teacher sheet without knowing who teaches what, and the course
// attributions (common-core lines, blank names, many teachers flowing over pages with the header
// and column titles on each).
#include "timetable_page_test_support.h"

#include "core/media/pdf_test_helpers.h"

#include "features/courses/data/models/course_holder_model.h"
#include "features/timetable_page/domain/course_attributions_pdf_builder.h"
#include "features/timetable_page/domain/timetable_sheet_pdf.h"

#include "core/utils/pdf_fonts.h"

using namespace TimetablePageTests;

namespace {

// Takes the JSON as a QString because the fixtures are built with arg(), and turns it into UTF-8
// bytes before parsing, so accented titles survive. The text has to hold a JSON object at its top
// level, since as_object() is applied to the result.
template <typename T>
T record(const QString& json) {
    return T::fromJson(parse(json.toUtf8()).as_object());
}

// The ids here are the ones the slots point to: days 1 and 2, hour 10, classes kClassA and
// kClassB. A slot naming another id would have no column or row on the sheet. The occupancy is
// left unset, so a test that asks for teacher sections has to fill it first.
TimetableSheetPdf::Context sectionContextWithTwoClasses() {
    TimetableSheetPdf::Context c;
    c.classRooms = {record<ClassRoomModel>(QString::fromUtf8(classRoom(kClassA, 10, "6e A"))),
                    record<ClassRoomModel>(QString::fromUtf8(classRoom(kClassB, 11, "6e B")))};
    c.courses = {record<CourseModel>(QStringLiteral(R"({"id":1,"uuid":"%1","title":"Maths"})").arg(kMaths))};
    c.studyDays = {record<StudyDayModel>(R"({"id":1,"title":"Lundi","order":1})"),
                   record<StudyDayModel>(R"({"id":2,"title":"Mardi","order":2})")};
    c.studyHours = {record<StudyHourModel>(R"({"id":10,"title":"1","start_time":"07:30:00","end_time":"08:20:00"})")};
    return c;
}

// Same course and same hour, but Monday in 6e A and Tuesday in 6e B, so the two lessons fall in
// different cells and must not be joined.
QList<ScheduleModel> mathsInBothClasses() {
    return {record<ScheduleModel>(QString::fromUtf8(slot(1, 1, 10, kClassA, 1, kMaths, "Maths"))),
            record<ScheduleModel>(QString::fromUtf8(slot(2, 2, 10, kClassB, 1, kMaths, "Maths")))};
}

// The assignments are pasted as they are between the brackets: pass JSON objects separated by
// commas, or an empty string for a teacher with an empty list. The three values go through a
// single arg() call, so a percent sign in one of them is not taken for a marker.
TeacherWeeklyHoursModel teacherWith(const QString& id, const QString& name, const QString& assignments) {
    return record<TeacherWeeklyHoursModel>(
        QStringLiteral(R"({"user_id":"%1","name":"%2","assignments":[%3]})").arg(id, name, assignments));
}

}  // namespace

TEST(TimetableSheetPdfTest, TeacherSheet_ClassesOfOneCourseJoined_NoSheetWithoutKnowingWhoTeaches) {
    TimetableSheetPdf::Context context = sectionContextWithTwoClasses();
    const QList<ScheduleModel> slotList = mathsInBothClasses();
    // The marker %3 fills both user_id and the teacher's uuid, so the holder and the nested
    // teacher record name the same person.
    const CourseHolderModel ana = record<CourseHolderModel>(
        QStringLiteral(R"({"id":1,"course_id":"%1","class_room_id":"%2","user_id":"%3","status":"active",
                           "teacher":{"uuid":"%3","name":"Ana Mbuyi"}})")
            .arg(kMaths, kClassA, kTeacherAna));
    const CourseHolderModel anaB = record<CourseHolderModel>(
        QStringLiteral(R"({"id":2,"course_id":"%1","class_room_id":"%2","user_id":"%3","status":"active",
                           "teacher":{"uuid":"%3","name":"Ana Mbuyi"}})")
            .arg(kMaths, kClassB, kTeacherAna));
    // Two holders, one per class, carry the same user id. They must collapse into a single teacher
    // option, which is why one option is expected below and not two.
    context.occupancy = ScheduleTeacherOccupancy::fromHolders(context.classRooms, context.courses, {ana, anaB});
    const QList<ScheduleTeacherOption> teachers = context.occupancy->teacherOptions();
    ASSERT_EQ(teachers.size(), 1);

    const QList<TimetablePrintSection> sections = TimetableSheetPdf::sectionsForTeachers(context, slotList, teachers);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections.first().items.size(), 2);
    // With a single section the document takes that section's teacher as its title.
    EXPECT_EQ(TimetableSheetPdf::documentTitle(sections, true), "Ana Mbuyi");
    PdfFonts::loadAll();
    LoadedPdf pdf(TimetableSheetPdf::document(context, sections, "Secondaire", "2025-2026", "Ana Mbuyi").build());
    ASSERT_EQ(pdf.pageCount(), 1);
    const QString text = pdf.text(0);
    EXPECT_TRUE(text.contains("Ana Mbuyi"));
    // The hour's title in the context is just "1"; the sheet prints it as "1H".
    EXPECT_TRUE(text.contains("1H")) << text.toStdString();
    // 07:30:00 to 08:20:00 is printed as "7h30-" and "8h20". The two halves are looked up
    // separately, so the check does not depend on whether the extracted text puts them on one
    // line.
    EXPECT_TRUE(text.contains("7h30-") && text.contains("8h20")) << text.toStdString();
    // One title per lesson: Monday's and Tuesday's cells are separate, unlike the next test where
    // both classes share a cell and the title appears once.
    EXPECT_EQ(text.count("Maths"), 2);
    // Each lesson names its class.
    EXPECT_TRUE(text.contains("6e A")) << text.toStdString();
    EXPECT_TRUE(text.contains("6e B")) << text.toStdString();

    // Without the holders nobody can be tied to a lesson: no sheet at all, never the whole school
    // under one teacher's name.
    context.occupancy.reset();
    // The teacher list still holds Ana, read before the reset, so the empty result comes from the
    // missing occupancy and not from an empty request.
    EXPECT_TRUE(TimetableSheetPdf::sectionsForTeachers(context, slotList, teachers).isEmpty());
}

TEST(TimetableSheetPdfTest, TeacherSheet_OneCourseInTwoClassesInOneCell_ClassesJoinedWithASlash) {
    TimetableSheetPdf::Context context = sectionContextWithTwoClasses();
    // The same hour in both classes (a common-core lesson).
    const QList<ScheduleModel> slotList{
        record<ScheduleModel>(QString::fromUtf8(slot(1, 1, 10, kClassA, 1, kMaths, "Maths"))),
        record<ScheduleModel>(QString::fromUtf8(slot(2, 1, 10, kClassB, 1, kMaths, "Maths")))};
    // The section is filled by hand instead of through sectionsForTeachers, which needs an
    // occupancy this context does not have. What is tested here is how document() draws a cell
    // holding two slots, not how slots are picked for a teacher.
    TimetablePrintSection section{slotList, QStringLiteral("Ana Mbuyi"), true};
    PdfFonts::loadAll();
    LoadedPdf pdf(TimetableSheetPdf::document(context, {section}, "Secondaire", "2025-2026", "Ana Mbuyi").build());
    const QString text = pdf.text(0);
    // Two slots went in, yet the title is printed once: slots of the same course on day 1, hour 10
    // become one entry followed by both class names.
    EXPECT_EQ(text.count("Maths"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(" / ")) << text.toStdString();
}

// Nine hours a day, five days, every cell held, titles far longer than two lines of a day
// column: each class prints on one A4 landscape page, and a title keeps its first two lines only.
TEST(TimetableSheetPdfTest, NineHourWeekWithLongTitles_OnePagePerClass_TitlesCutAtTwoLines) {
    PdfFonts::loadAll();
    TimetableSheetPdf::Context context = sectionContextWithTwoClasses();
    // The shared context already holds Lundi and Mardi with ids 1 and 2. Without this the loop
    // would add them a second time and the sheet would have duplicate days.
    context.studyDays.clear();
    const char* const days[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi"};
    // Ids and order both run from 1 to 5, as %1 is used twice. The slot loop below counts its days
    // from 1 for the same reason.
    for (int d = 0; d < 5; ++d)
        context.studyDays << record<StudyDayModel>(
            QStringLiteral(R"({"id":%1,"title":"%2","order":%1})").arg(d + 1).arg(QString::fromUtf8(days[d])));
    context.studyHours.clear();
    // Hours get ids 10 to 18 and titles 1 to 9. The start is padded to two digits: h = 0 gives
    // 07:00:00 to 07:50:00 and h = 8 gives 15:00:00 to 15:50:00.
    for (int h = 0; h < 9; ++h)
        context.studyHours << record<StudyHourModel>(
            QStringLiteral(R"({"id":%1,"title":"%2","start_time":"%3:00:00","end_time":"%3:50:00"})")
                .arg(10 + h)
                .arg(h + 1)
                .arg(7 + h, 2, 10, QLatin1Char('0')));
    // Each title ends with a word that only a third line would hold.
    const QString title =
        QStringLiteral("Éducation à la citoyenneté et aux droits humains pour la vie en société et FINALMOT");
    context.courses = {record<CourseModel>(QStringLiteral(R"({"id":1,"uuid":"%1","title":"%2"})").arg(kMaths, title))};
    QList<ScheduleModel> slotList;
    int id = 1;
    // Fills the whole grid: 2 classes x 5 days x 9 hours make 90 slots, 45 per class, with ids 1
    // to 90 from the running counter. An empty cell would make the one-page check easier to meet.
    for (const QString& room : {kClassA, kClassB})
        for (int d = 1; d <= 5; ++d)
            for (int h = 0; h < 9; ++h)
                slotList << record<ScheduleModel>(
                    QStringLiteral(
                        R"({"id":%1,"study_day_id":%2,"study_hour_id":%3,"class_room_id":"%4","course_id":"%5",
                        "course":{"id":1,"uuid":"%5","title":"%6"}})")
                        .arg(id++)
                        .arg(d)
                        .arg(10 + h)
                        .arg(room, kMaths, title));
    const QList<TimetablePrintSection> sections =
        TimetableSheetPdf::sectionsForClasses(context, slotList, context.classRooms);
    ASSERT_EQ(sections.size(), 2);
    LoadedPdf pdf(TimetableSheetPdf::document(context, sections, "Secondaire", "2025-2026", "Horaires").build());
    ASSERT_TRUE(pdf.isValid());
    ASSERT_EQ(pdf.pageCount(), 2);  // one sheet per class, never a second page for a class
    for (int p = 0; p < 2; ++p) {
        // A4 landscape is 297 x 210 mm, which is 841.9 x 595.3 points at 72 points to the inch.
        // The margin of one point absorbs rounding in the page size.
        EXPECT_NEAR(pdf.pageSize(p).width(), 841.9, 1.0);
        EXPECT_NEAR(pdf.pageSize(p).height(), 595.3, 1.0);
        const QString text = pdf.text(p);
        // Day names are printed in capitals. Friday is the last column, so finding it shows the
        // week was not cut on the right.
        EXPECT_TRUE(text.contains(QStringLiteral("VENDREDI"))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("9H"))) << p;  // the ninth hour is on the sheet
        // The first word has to be there for the next check to mean anything: a sheet that printed
        // no titles at all would also lack the final word.
        EXPECT_TRUE(text.contains(QStringLiteral("Éducation"))) << p;
        EXPECT_FALSE(text.contains(QStringLiteral("FINALMOT"))) << p;  // beyond the second line
    }
}

TEST(CourseAttributionsPdfTest, Rows_CommonCoreOnOneLine_BlankNameNamed_ManyTeachersFlowWithTheirTitles) {
    CourseAttributionsPdfBuilder::Inputs in;
    // The two Maths assignments share tronc_commun_id "g1" and must end up on one line; the third
    // has no group and stays apart. Its long title forces a line break inside the course column.
    in.teachers << teacherWith("t1", "Ana Mbuyi",
                               R"({"course_id":"c1","course_title":"Maths","class_room_title":"6e A","study_hours":3,
                                   "tronc_commun_id":"g1"},
                                  {"course_id":"c1","course_title":"Maths","class_room_title":"6e B","study_hours":3,
                                   "tronc_commun_id":"g1"},
                                  {"course_id":"c2","course_title":"Une très longue appellation de cours qui doit passer à la ligne dans sa colonne","class_room_title":"6e C","study_hours":2.5})");
    // The name is two spaces, but the teacher holds a course, so the row is kept. The next teacher
    // is the reverse case: a proper name and no assignment, hence no row.
    in.teachers << teacherWith("t2", "  ", R"({"course_id":"c3","course_title":"Dessin","class_room_title":"6e A",
                                               "study_hours":1})");
    in.teachers << teacherWith("t3", "Sans cours", "");
    const QList<CourseAttributionRow> rows = CourseAttributionsPdfBuilder::buildRows(in);
    ASSERT_EQ(rows.size(), 2);  // a teacher without any course has no line
    // The order of the rows is not assumed, so Ana is found by name. Falling back on rows[1]
    // relies on the size check just above.
    const CourseAttributionRow& ana = rows[0].teacherName == "Ana Mbuyi" ? rows[0] : rows[1];
    EXPECT_EQ(ana.courses.first(), "Maths (tronc commun)");
    EXPECT_EQ(ana.classLabels.first(), "6e A, 6e B");
    // The joined classes count their 3 hours once, not 6. Whole hours lose their decimals while
    // 2.5 keeps its own.
    EXPECT_EQ(ana.hours, QStringList({"3h", "2.5h"}));
    PdfFonts::loadAll();

    LoadedPdf one(CourseAttributionsPdfBuilder::document("Secondaire", rows, "École La Colline", "2025-2026").build());
    ASSERT_EQ(one.pageCount(), 1);
    const QString text = one.text(0);
    // The document puts the school and teacher names in capitals while buildRows keeps them as
    // typed, so "Ana Mbuyi" in the row is looked up here as "ANA MBUYI".
    for (const char* expected : {"ATTRIBUTIONS DES COURS : ANNÉE SCOLAIRE 2025-2026", "ÉCOLE LA COLLINE", "Page 1 / 1",
                                 "ENSEIGNANT", "ANA MBUYI", "Maths (tronc commun)", "6e A, 6e B", "3h", "2.5h", "6e C"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // Sixty teachers: the list flows over pages, each with the heading and the column titles, and
    // every teacher is printed once.
    QList<CourseAttributionRow> many;
    for (int i = 0; i < 60; ++i) {
        CourseAttributionRow r = ana;
        r.number = i + 1;
        // Padding to two digits keeps the names distinct when counted below: without it, "numéro
        // 1" would also be found inside "numéro 10" to "numéro 19" and the count would not be 1.
        r.teacherName = QStringLiteral("Enseignant numéro %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        many << r;
    }
    LoadedPdf flowing(CourseAttributionsPdfBuilder::document("Secondaire", many, "École", "2025-2026").build());
    // With a single page the loop below would pass without any page break having been tested.
    ASSERT_GT(flowing.pageCount(), 1);
    const QString all = flowing.allText();
    for (int p = 0; p < flowing.pageCount(); ++p) {
        const QString page = flowing.text(p);
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(flowing.pageCount()))) << p;
        EXPECT_TRUE(page.contains("NOMS & POSTNOMS")) << p;
    }
    // A count of exactly 1 catches both a row lost at a page break and a row repeated on the next
    // page.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(all.count(QStringLiteral("ENSEIGNANT NUMÉRO %1").arg(i + 1, 2, 10, QLatin1Char('0'))), 1) << i;
}
