/*
 * Turns a class's registrations into the printable student list. rowOf() reduces one registration
 * object to the three strings of a printed row, and document() lays out rows already reduced, so
 * it reads no JSON and does no sorting: the printed numbers follow the order of the list it is
 * given. fileName() supplies the name to save under, and nothing is kept between calls.
 */
#include "features/class_workspace/presentation/utils/students_list_pdf_builder.h"

#include "features/class_workspace/presentation/utils/class_workspace_labels.h"

#include "core/utils/json_parse.h"

namespace StudentsListPdfBuilder {

namespace {
constexpr double kCellSize = 9;

QString text(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }
}  // namespace

// A missing student or person is not an error. Without a person the name is "N/A" and the sex
// stays empty, yet the matricule is still filled when there is a student, because it is read from
// the student and not from the person.
StudentsListPdfInput::Row rowOf(const JsonObject& registration) {
    StudentsListPdfInput::Row row;
    const JsonObject* student = ClassWorkspaceLabels::studentOf(registration);
    const JsonObject* person = ClassWorkspaceLabels::personOf(student);
    if (!person) {
        row.name = QStringLiteral("N/A");
    } else {
        row.name = text(*person, "full_name");
        if (row.name.isEmpty()) {
            QStringList parts;
            // Joined as last, middle, first with empty parts left out, so "A", "" and "C" give "A
            // C" without a double space.
            for (const char* key : {"last_name", "middle_name", "first_name"}) {
                const QString part = text(*person, key);
                if (!part.isEmpty()) parts << part;
            }
            row.name = parts.isEmpty() ? QStringLiteral("N/A") : parts.join(QLatin1Char(' '));
        }
        const QString gender = text(*person, "gender");
        if (gender == QLatin1String("male")) row.gender = QStringLiteral("M");
        if (gender == QLatin1String("female")) row.gender = QStringLiteral("F");
    }
    if (student) row.matricule = text(*student, "registration_number");
    return row;
}

PdfDocument document(const StudentsListPdfInput& input) {
    PdfDocument doc = ClassWorkspaceLabels::pdfDocument(PdfPageFormat::a4().size(), 40, kTitle);
    ClassWorkspaceLabels::addPdfClassHeading(
        doc, input.schoolName, input.sectionTitle, input.degreeTitle,
        {ClassWorkspaceLabels::pdfInfoLine(QStringLiteral("Classe"), input.classLabel, false)}, input.schoolYearTitle);
    doc.add(ClassWorkspaceLabels::pdfBoldLine(kTitle, 14));
    doc.add(PdfSpacer{12});

    PdfTable table = ClassWorkspaceLabels::pdfTable(kCellSize, 0.5, false);
    // The widths here, the headings and the cells of each row share one column order, so moving a
    // column means changing all three.
    table.columns = {PdfTableColumn{.width = 36}, PdfTableColumn{.flex = 3}, PdfTableColumn{.width = 48},
                     PdfTableColumn{.flex = 1.2}};
    for (const char* heading : {"N°", "NOMS ET POST NOMS", "SEXE", "MATRICULE"})
        table.header << ClassWorkspaceLabels::pdfCell(QString::fromUtf8(heading), kCellSize, true);
    for (int i = 0; i < input.rows.size(); ++i) {
        const auto& row = input.rows[i];
        // Numbers are padded to two digits: index 0 prints 01, index 9 prints 10 and index 99
        // prints 100.
        table.rows << PdfTableRow{
            ClassWorkspaceLabels::pdfCell(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), kCellSize),
            ClassWorkspaceLabels::pdfCell(row.name, kCellSize), ClassWorkspaceLabels::pdfCell(row.gender, kCellSize),
            ClassWorkspaceLabels::pdfCell(row.matricule, kCellSize)};
    }
    doc.add(std::move(table));
    return doc;
}

QString fileName(const QString& classLabel) {
    return ClassWorkspaceLabels::pdfFileName(QStringLiteral("Liste élèves "), classLabel);
}

}  // namespace StudentsListPdfBuilder
