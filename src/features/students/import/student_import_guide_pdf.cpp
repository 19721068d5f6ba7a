/*
 * Builds the printable import guide as a PDF, with its text in French. The column table shared
 * through studentImportColumns() supplies the required headers, the optional ones and the sample
 * phone number, while the class codes come from the given class rooms and degree school. Control
 * runs from build(), which waits for the fonts, to content(), which gathers the texts in reading
 * order, and from there to section(), which turns one heading and its lines into blocks. Nothing
 * is kept between calls, so each guide depends on the arguments and the column table alone.
 */
#include "features/students/import/student_import_guide_pdf.h"

#include "core/media/pdf_document.h"
#include "core/utils/pdf_fonts.h"
#include "features/students/import/student_import_class_codes.h"
#include "features/students/import/student_import_column.h"

namespace {

// Looks the number up by column key, so the phone line of the guide shows the same example as the
// column table. Without a "contact_phone" column the result is a null string, and that line would
// read "(ex. )".
QString samplePhone() {
    for (const StudentImportColumn& column : studentImportColumns())
        if (column.key == QLatin1String("contact_phone")) return column.example;
    return {};
}

}  // namespace

// One heading, one bullet per line, then a closing gap. With no lines the heading and the gap are
// still produced, so a caller that wants no empty section must leave it out itself.
std::vector<PdfBlock> StudentImportGuidePdf::section(const QString& title, const QStringList& lines) {
    std::vector<PdfBlock> blocks;
    PdfParagraph heading = PdfParagraph::text(title, PdfTextStyle{.size = 12, .bold = true});
    heading.spaceAfter = 6;
    // Asks the layout not to leave the heading alone at the foot of a page, apart from its first
    // bullet.
    heading.keepWithNext = true;
    blocks.emplace_back(std::move(heading));
    for (const QString& line : lines) {
        PdfParagraph bullet = PdfParagraph::text(line, PdfTextStyle{.size = 10});
        bullet.marker = PdfMarker::label(QStringLiteral("• "), PdfTextStyle{.size = 10});
        bullet.indent = 8;
        bullet.spaceAfter = 3;
        blocks.emplace_back(std::move(bullet));
    }
    blocks.emplace_back(PdfSpacer{14});
    return blocks;
}

// The degree school is optional: without it the "Section" line and the list of valid codes are
// left out, and the rest of the guide stays the same.
std::vector<PdfBlock> StudentImportGuidePdf::content(const QList<ClassRoomModel>& classRooms,
                                                     const std::optional<DegreeSchoolModel>& degreeSchool) {
    QStringList required;
    QStringList optionalLines;
    for (const StudentImportColumn& column : studentImportColumns()) {
        if (column.required) {
            required << column.header;
        } else {
            // A column with an example reads "HEADER (ex. value)"; one without shows its bare
            // header, which avoids empty brackets.
            optionalLines << (column.example.isEmpty()
                                  ? column.header
                                  : column.header + QStringLiteral(" (ex. ") + column.example + u')');
        }
    }
    // Stays empty without a degree school, since codes are only valid for a given section.
    QStringList codes;
    if (degreeSchool) codes = StudentImportClassCodes::validCodesForSection(classRooms, *degreeSchool);

    std::vector<PdfBlock> blocks;
    PdfParagraph title = PdfParagraph::text(QStringLiteral("Notice — Import des élèves"), {.size = 18, .bold = true});
    title.spaceAfter = 6;
    blocks.emplace_back(std::move(title));
    PdfParagraph subtitle =
        PdfParagraph::text(QStringLiteral("Veltra · Modèle modele_inscription_eleves (.xlsx / .csv)"),
                           {.size = 10, .color = QColor(0x61, 0x61, 0x61)});
    subtitle.spaceAfter = 20;
    blocks.emplace_back(std::move(subtitle));
    if (degreeSchool) {
        PdfParagraph line =
            PdfParagraph::text(QStringLiteral("Section : ") + StudentImportClassCodes::sectionLabel(*degreeSchool),
                               {.size = 10, .color = QColor(0x42, 0x42, 0x42)});
        line.spaceAfter = 16;
        blocks.emplace_back(std::move(line));
    }

    QStringList codeLines{
        QStringLiteral(
            "Chaque élève doit avoir un CODE_CLASSE reconnu pour la section sélectionnée dans l'application."),
        QStringLiteral("Un code d'une autre école ou section sera refusé à l'import.")};
    // Section 2 thus has five lines when there are codes and four when there are none.
    if (!codes.isEmpty())
        codeLines << QStringLiteral("Codes valides pour votre section : ") +
                         StudentImportClassCodes::formatValidCodes(codes, 20) + u'.';
    codeLines << QStringLiteral("Ne saisissez pas le nom de la classe, seulement son code.")
              << QStringLiteral("Demandez le code à l'administration si besoin.");

    // The lists are copied in here, so required, optionalLines and codeLines must be complete by
    // now. The entries print in this order and their numbers are plain text: inserting one means
    // renumbering those after it.
    const QList<std::pair<QString, QStringList>> sections{
        {QStringLiteral("1. Structure du fichier"),
         {QStringLiteral("La première ligne contient les en-têtes de colonnes."),
          QStringLiteral("Ne modifiez pas cette ligne."),
          QStringLiteral("Saisissez un élève par ligne, à partir de la ligne 2."),
          QStringLiteral("Ne laissez pas de lignes vides entre les élèves.")}},
        {QStringLiteral("2. CODE_CLASSE (obligatoire)"), codeLines},
        {QStringLiteral("3. Autres champs obligatoires"),
         {QStringLiteral("Dans Excel, ils sont marqués d'une astérisque (*) rouge."),
          QStringLiteral("Colonnes : ") + required.join(QStringLiteral(", ")) + u'.',
          QStringLiteral("NOM / PRENOM : identité de l'élève."),
          QStringLiteral("MATRICULE : numéro unique ; un matricule = un élève.")}},
        {QStringLiteral("4. Autres colonnes (facultatives)"), optionalLines},
        {QStringLiteral("5. Formats à respecter"),
         {QStringLiteral("DATE_NAISSANCE : jj/mm/aaaa (ex. 15/03/2010) ou aaaa-mm-jj"),
          QStringLiteral("SEXE : M (masculin) ou F (féminin)"),
          QStringLiteral("TELEPHONE : avec indicatif si possible (ex. ") + samplePhone() + u')',
          QStringLiteral("LANGUES_PARLEES : séparer par des virgules")}},
        {QStringLiteral("6. Conseils"),
         {QStringLiteral("Utilisez le modèle téléchargé depuis l'application."),
          QStringLiteral("Ne supprimez ni ne renommez les colonnes."),
          QStringLiteral("Vérifiez les codes classe avant l'import."),
          QStringLiteral("En cas d'erreur, corrigez le fichier et réimportez.")}},
        {QStringLiteral("7. Import dans l'application"),
         {QStringLiteral("Ouvrez Veltra → Élèves → Importer Excel"),
          QStringLiteral("Téléchargez le modèle et remplissez-le"),
          QStringLiteral("Choisissez le fichier complété puis cliquez sur Importer")}},
    };
    // The vector returned by section() lives until the inner loop ends, so its blocks can be moved
    // out instead of copied.
    for (const auto& [heading, lines] : sections)
        for (PdfBlock& block : section(heading, lines)) blocks.push_back(std::move(block));
    return blocks;
}

// Both arguments are taken by value: the coroutine keeps its own copies, which stay valid after a
// suspension even if the caller's objects are gone.
QCoro::Task<QByteArray> StudentImportGuidePdf::build(QList<ClassRoomModel> classRooms,
                                                     std::optional<DegreeSchoolModel> degreeSchool) {
    // Awaited before any block is created, so the text is put together and laid out only once this
    // font task has finished.
    co_await PdfFonts::textFaces();
    PdfDocument document(PdfPageFormat::a4().withMargins(QMarginsF(40, 40, 40, 40)));
    document.setTitle(kTitle);
    document.add(content(classRooms, degreeSchool));
    // The document is a local of this coroutine and so stays alive while the build is awaited.
    const QByteArray bytes = co_await document.buildAsync();
    co_return bytes;
}
