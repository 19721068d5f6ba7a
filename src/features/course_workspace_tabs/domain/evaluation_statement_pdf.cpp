/*
 * Produces the PDF of an evaluation's statement in two stages. forContext() fills the heading
 * fields of a sheet from the workspace; the evaluation's title, maximum, period or exam, date and
 * statement are not set there and must be filled in before rendering. build() then waits for the
 * text faces, lays the sheet out through document() and renders the bytes.
 */
#include "features/course_workspace_tabs/domain/evaluation_statement_pdf.h"

#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"

#include "core/utils/pdf_fonts.h"
#include "core/utils/quill_pdf.h"

EvaluationStatementSheet EvaluationStatementSheet::forContext(const CourseWorkspaceContext& context) {
    EvaluationStatementSheet sheet;
    std::optional<DegreeSchoolModel> documentDegreeSchool = context.degreeSchool;
    const auto classRoom = context.resolvedSelectedClassRoom();
    // The class's own degree school takes precedence over the one selected in the workspace, which
    // still supplies the title further down if the class's has none.
    if (classRoom && classRoom->degreeSchool) documentDegreeSchool = classRoom->degreeSchool;

    QString school = context.school ? context.school->name.trimmed() : QString();
    if (school.isEmpty() && documentDegreeSchool && documentDegreeSchool->school)
        school = documentDegreeSchool->school->name.trimmed();
    sheet.schoolName = school.isEmpty() ? QStringLiteral("École") : school;

    QString degreeTitle = documentDegreeSchool ? documentDegreeSchool->title.trimmed() : QString();
    if (degreeTitle.isEmpty() && context.degreeSchool) degreeTitle = context.degreeSchool->title.trimmed();
    sheet.degreeSchoolTitle = degreeTitle;

    if (classRoom) {
        // The course's level and option fill the gaps of a working copy, so that the label can be
        // made from them without touching the class record.
        ClassRoomModel copy = *classRoom;
        if (!copy.level) copy.level = context.course.level;
        if (!copy.option) copy.option = context.course.option;
        const QString label = copy.displayClassLabel().trimmed();
        sheet.classLine = (label.isEmpty() || label == QLatin1String("-"))
                              ? CourseWorkspaceLookups::formatClassRoomDisplay(copy)
                              : label;
    }
    if (const auto& year = context.currentSchoolYear) {
        // A year without a title is named by its dates: one running from 2024 to 2025 prints "2024
        // - 2025".
        sheet.yearLine =
            year->title.trimmed().isEmpty()
                ? QStringLiteral("%1 - %2").arg(year->startDate.date().year()).arg(year->endDate.date().year())
                : year->title;
    }
    sheet.courseTitle = context.course.title;
    return sheet;
}

PdfDocument EvaluationStatementPdf::document(const EvaluationStatementSheet& sheet) {
    PdfDocument doc(PdfPageFormat(PdfPageFormat::a4().size(), QMarginsF(36, 36, 36, 36)));
    doc.setTitle(QStringLiteral("Énoncé"));
    doc.add(PdfParagraph::text(sheet.schoolName, PdfTextStyle{.size = 13, .bold = true}));
    if (!sheet.degreeSchoolTitle.isEmpty()) {
        doc.add(PdfSpacer{2});
        doc.add(PdfParagraph::text(sheet.degreeSchoolTitle, PdfTextStyle{.size = 11, .bold = true}));
    }
    doc.add(PdfSpacer{8});
    doc.add(PdfParagraph::text(sheet.classLine, PdfTextStyle{.size = 10}));
    doc.add(PdfSpacer{2});
    doc.add(PdfParagraph::text(QStringLiteral("Année scolaire : ") + sheet.yearLine, PdfTextStyle{.size = 10}));
    doc.add(PdfSpacer{2});
    doc.add(PdfParagraph::text(QStringLiteral("Cours : ") + sheet.courseTitle, PdfTextStyle{.size = 10}));
    doc.add(PdfSpacer{14});

    // The pieces share one paragraph so that they follow each other on a line; the maximum is
    // always printed, the period or exam and the date only when given.
    PdfParagraph details;
    details.runs.append(
        {QStringLiteral("Note maximale : ") + CourseWorkspaceLookups::formatPoints(sheet.max) + QStringLiteral(" pts"),
         PdfTextStyle{.size = 10, .bold = true}});
    // Four blanks at these sizes stand for the 12-point gaps between the pieces of the line.
    if (!sheet.periodOrExamTitle.isEmpty())
        details.runs.append({QStringLiteral("    ") + sheet.kindLabel + QStringLiteral(" : ") + sheet.periodOrExamTitle,
                             PdfTextStyle{.size = 10}});
    if (!sheet.dateLabel.isEmpty())
        details.runs.append({QStringLiteral("    ") + sheet.dateLabel, PdfTextStyle{.size = 9}});
    PdfFrame box;
    box.borderWidth = 0.5;
    box.borderColor = QColor(0xBD, 0xBD, 0xBD);
    box.cornerRadius = 4;
    box.paddingHorizontal = 10;
    box.paddingVertical = 8;
    box.blocks.push_back(PdfParagraph::text(sheet.title.toUpper(), PdfTextStyle{.size = 12, .bold = true}));
    box.blocks.push_back(PdfSpacer{4});
    box.blocks.push_back(std::move(details));
    doc.add(std::move(box));

    doc.add(PdfSpacer{16});
    doc.add(PdfParagraph::text(QStringLiteral("ÉNONCÉ"), PdfTextStyle{.size = 11, .bold = true}));
    doc.add(PdfSpacer{8});
    doc.add(QuillPdf::content(sheet.statement));
    return doc;
}

// The sheet is taken by value because the coroutine suspends before reading it: a reference might
// by then point to a destroyed object.
QCoro::Task<QByteArray> EvaluationStatementPdf::build(EvaluationStatementSheet sheet) {
    co_await PdfFonts::textFaces();
    // The document is a local of the coroutine, so it stays alive until buildAsync() has finished
    // with it.
    const PdfDocument doc = document(sheet);
    co_return co_await doc.buildAsync();
}

QString EvaluationStatementPdf::fileName(const QString& title) {
    QString name = title;
    // A slash becomes a hyphen so that "Test 1/2" stays readable as "Test 1-2"; the other
    // characters Windows forbids in file names are dropped, so "Quiz: A?" gives "Enonce Quiz
    // A.pdf".
    name.replace(u'/', u'-');
    for (const QChar c : {u'<', u'>', u':', u'"', u'\\', u'|', u'?', u'*'}) name.remove(c);
    return QStringLiteral("Enonce ") + name + QStringLiteral(".pdf");
}
