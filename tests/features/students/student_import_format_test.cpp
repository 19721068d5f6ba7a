// The import's column table, header normalisation and the two templates, read back byte for byte
// (CSV), by the app's own reader and part by part (XLSX), and by openpyxl as a spreadsheet user's
// tools would read them.
#include "student_import_test_files.h"

#include "features/students/import/student_import_column.h"
#include "features/students/import/student_import_parser.h"
#include "features/students/import/student_import_template.h"

#include "core/network/api_exception.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Copies the workbook into a local array because QBuffer needs a writable QByteArray to point at.
// An archive that can't be opened or an entry that isn't there gives empty bytes, so callers must
// check for emptiness before they trust a count of zero.
QByteArray part(const QByteArray& workbook, const QString& name) {
    QByteArray bytes = workbook;
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdUnzip) || !archive.setCurrentFile(name)) return {};
    QuaZipFile file(&archive);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Returns the message of the ApiException thrown by the parser, or an empty string when parsing
// succeeds. A success therefore never equals an expected message, and an exception of another type
// escapes and fails the test.
QString parseError(const QByteArray& bytes, const QString& name) {
    try {
        StudentImportParser::parseFile(bytes, name);
    } catch (const ApiException& e) {
        return e.message();
    }
    return {};
}

}  // namespace

TEST(StudentImportFormat, Columns_TwentyFourInOrder_EightRequiredFirst) {
    const QList<StudentImportColumn>& columns = studentImportColumns();
    // Fatal on purpose: the lines below index up to 23.
    ASSERT_EQ(columns.size(), 24);
    // Comparing the flag with i < 8 checks both directions: columns 0 to 7 must be required and
    // columns 8 to 23 must not be.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(columns[i].required, i < 8) << columns[i].header.toStdString();
    EXPECT_EQ(columns[0].key, "code_classe");
    EXPECT_EQ(columns[8].header, "POST-NOM");
    EXPECT_EQ(columns[23].key, "contact_phone");
    EXPECT_TRUE(columns[23].example.startsWith(u'+'));
}

TEST(StudentImportFormat, NormalizeHeader_Cases_GiveComparableForm) {
    const struct {
        // An absent header is a case of its own and gives an empty string, like the last row of
        // the table.
        std::optional<QString> in;
        QString out;
    } cases[] = {
        {QStringLiteral("  post-nom *  "), QStringLiteral("POST_NOM")},
        {QStringLiteral("Post-Nom*"), QStringLiteral("POST_NOM")},
        {QStringLiteral("post nom"), QStringLiteral("POST_NOM")},
        {QStringLiteral("Prénom"), QStringLiteral("PRENOM")},
        {QStringLiteral("Nationalité"), QStringLiteral("NATIONALITE")},
        {QStringLiteral("DATE  NAISSANCE"), QStringLiteral("DATE__NAISSANCE")},  // no collapsing
        {QStringLiteral("Code classe"), QStringLiteral("CODE_CLASSE")},
        {QStringLiteral("Âge"), QStringLiteral("ÂGE")},  // only É È Ê À are folded
        {std::nullopt, QString()},
    };
    // In the first case the star has a blank before it: once both outer blanks and star are gone,
    // no blank may remain at the end, or the result would be POST_NOM_ instead of POST_NOM.
    // value_or serves only the failure label.
    for (const auto& c : cases) EXPECT_EQ(normalizeImportHeader(c.in), c.out) << c.in.value_or("<none>").toStdString();
}

TEST(StudentImportFormat, CsvTemplate_IsExactBytes) {
    // The byte order mark stands in its own literal because a hex escape swallows the hex digits
    // after it: the C of CODE_CLASSE would otherwise become part of the last escape. The
    // comparison covers the whole array, so a line break after TELEPHONE would fail it too.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "CODE_CLASSE*;NOM*;PRENOM*;MATRICULE*;LIEU_NAISSANCE*;DATE_NAISSANCE*;SEXE*;NATIONALITE*;POST-NOM;"
        "PROVINCE_ORIGINE;DISTRICT_ORIGINE;TERRITOIRE_ORIGINE;SECTEUR_ORIGINE;VILLAGE_ORIGINE;LANGUES_PARLEES;"
        "ECOLE_PROVENANCE;NOM_PERE;PROFESSION_PERE;NOM_MERE;PROFESSION_MERE;TUTEUR;PROFESSION_TUTEUR;ADRESSE;TELEPHONE";
    EXPECT_EQ(StudentImportTemplate::buildBytes(StudentImportTemplateFormat::csv), expected);
    EXPECT_EQ(StudentImportTemplate::fileName(StudentImportTemplateFormat::csv), "modele_inscription_eleves.csv");
}

TEST(StudentImportFormat, CsvWriter_QuotesOnlyWhatNeedsIt_CrLfBetweenRows) {
    const QByteArray bytes = StudentImportTemplate::buildCsvBytes(
        {{QStringLiteral("a;b"), QStringLiteral(" lead"), QStringLiteral("say \"hi\""), QStringLiteral("plain")},
         {QStringLiteral("x")}});
    // A separator, a leading blank and an inner quote each force quoting, and the inner quote is
    // doubled, while plain stays bare. The second row has one field against four and is not
    // padded, and no CR LF follows the last row.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF\"a;b\";\" lead\";\"say \"\"hi\"\"\";plain\r\nx"));
}

TEST(StudentImportFormat, Templates_ReadBack_HeaderOnlyMessage) {
    for (auto format : {StudentImportTemplateFormat::csv, StudentImportTemplateFormat::xlsx}) {
        const QByteArray bytes = StudentImportTemplate::buildBytes(format);
        // Both formats must end in the same message: a header row alone counts as no pupil, not as
        // an empty success.
        EXPECT_EQ(parseError(bytes, StudentImportTemplate::fileName(format)),
                  "Aucune ligne d'élève trouvée dans le fichier.");
    }
    // The app's reader sees the header row with the joined runs ("CODE_CLASSE*").
    const QList<QStringList> rows =
        StudentImportParser::parseXlsx(StudentImportTemplate::buildBytes(StudentImportTemplateFormat::xlsx));
    ASSERT_EQ(rows.size(), 1);
    // Compares the whole list, so a missing, extra or reordered cell fails as well as a changed
    // text.
    EXPECT_EQ(rows[0], StudentImportTemplate::buildHeaderRow());
}

TEST(StudentImportFormat, XlsxTemplate_Parts_OneFrozenRowWithRedStarsOnRequired) {
    const QByteArray workbook = StudentImportTemplate::buildBytes(StudentImportTemplateFormat::xlsx);
    const QString sheet = QString::fromUtf8(part(workbook, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Stops here if the sheet entry could not be read, as every check below works on its text.
    ASSERT_FALSE(sheet.isEmpty());
    // X is the 24th letter, so A1:X1 is one row of 24 columns.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<dimension ref=\"A1:X1\"/>")));
    // The scrolling pane starts at row 2, which leaves row 1 fixed above it.
    EXPECT_TRUE(sheet.contains(QStringLiteral("topLeftCell=\"A2\"")));
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 1);
    // The blank after the tag name matters: without it the search would also count tags such as
    // col and cols.
    EXPECT_EQ(sheet.count(QStringLiteral("<c ")), 24);
    // The colour is written once per starred header, hence 8 and not 24.
    EXPECT_EQ(sheet.count(QStringLiteral("FFFF0000")), 8);
    // The star run belongs to cells A1–H1 only.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+)1\"[^>]*>(.*?)</c>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    int cells = 0;
    // The lazy second group stops at the first closing tag, so the runs of one cell are never
    // mixed with those of the next.
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The length test is needed because strings compare letter by letter: AA sorts before H
        // and would pass as required.
        const bool required = m.captured(1) <= QStringLiteral("H") && m.captured(1).size() == 1;
        // The pattern wants a text run that ends in a star right after its opening tag, so a star
        // typed into the header's own run would not match.
        EXPECT_EQ(m.captured(2).contains(QStringLiteral(">*</t>")), required) << m.captured(1).toStdString();
        ++cells;
    }
    // Without this count, a pattern that matched nothing would skip the loop and pass.
    EXPECT_EQ(cells, 24);
    const QString workbookXml = QString::fromUtf8(part(workbook, QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(workbookXml.contains(QStringLiteral("name=\"Inscription\"")));
}

// openpyxl reads what Excel and LibreOffice users would open (python3-openpyxl, scripts/deps.sh).
TEST(StudentImportFormat, XlsxTemplate_ReadByOpenpyxl_SameHeadersAndMarks) {
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // A missing interpreter, a timeout or a failed import all skip the test. The exit code is read
    // only once the process has finished.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0) GTEST_SKIP() << "python3-openpyxl absent";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modele_inscription_eleves.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StudentImportTemplate::buildBytes(StudentImportTemplateFormat::xlsx));
    // Closing flushes the buffered bytes to disk before the other process opens the file.
    file.close();
    // The rich_text argument is passed only when the installed load_workbook has it, so the script
    // runs with either signature. The order of the prints fixes the indexes used on the output
    // below.
    const QString script = QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], rich_text=True) if 'rich_text' in openpyxl.load_workbook.__code__.co_varnames else openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(ws.title)
print(ws.dimensions)
print(ws.freeze_panes)
print(ws.max_row, ws.max_column)
print('|'.join(str(c.value) for c in ws[1]))
print('|'.join('1' if c.font.b else '0' for c in ws[1]))
)");
    QProcess run;
    // With -c, the argument after the script arrives as sys.argv[1].
    run.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
    // The final line break makes split add an empty last element, so the check is a minimum and
    // not an exact size.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Inscription");
    EXPECT_EQ(lines[1], "A1:X1");
    EXPECT_EQ(lines[2], "A2");
    EXPECT_EQ(lines[3], "1 24");
    // openpyxl 3.0 joins the runs of an inline string: required headers end with their star.
    const QStringList values = lines[4].split(u'|');
    ASSERT_EQ(values.size(), 24);
    for (int i = 0; i < 24; ++i) {
        const StudentImportColumn& column = studentImportColumns()[i];
        // Normalising drops the star on both sides, so the next line checks the star separately
        // against the required flag.
        EXPECT_EQ(normalizeImportHeader(values[i]), normalizeImportHeader(column.header)) << values[i].toStdString();
        EXPECT_EQ(values[i].endsWith(u'*'), column.required) << values[i].toStdString();
    }
}
