// The import parser: what it reads out of workbooks and CSV text, and every file it must refuse
// with a French message instead of crashing, freezing or filling the memory.
#include "student_import_test_files.h"

#include "features/students/import/student_import_parser.h"

#include "core/network/api_exception.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Feeds byte arrays to the student import parser and compares the rows, cells or refusal messages
// with fixed expectations. Inputs are built in memory, from this header and the two cell helpers
// or by zipping XML parts, apart from one fixture file. Most tests take the full path from bytes
// and file name to rows keyed by field; splitting, cell placement and column letters are also
// tested directly. Refusals pass through failure(), which turns the outcome into text. The header
// keeps ';' between its names because tests split on it or swap it for another separator.
const QByteArray kHeader = "CODE_CLASSE;NOM;PRENOM;MATRICULE;LIEU_NAISSANCE;DATE_NAISSANCE;SEXE;NATIONALITE";

// Turns the outcome of a parse into text, so that refusals can be compared in a table. An
// ApiException gives its message, another std::exception gets a prefix that no expected message
// has, and a file that parses gives "<accepted>". A wrongly accepted file therefore shows up as a
// mismatch under its case name.
QString failure(const QByteArray& bytes, const QString& name) {
    try {
        StudentImportParser::parseFile(bytes, name);
    } catch (const ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("non-French error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("<accepted>");
}

// Builds sheet row 1 from kHeader, column index 0 becoming A1 and index 7 becoming H1. Inline
// strings let the sheet stand without a shared strings part. The names go into the XML unescaped,
// so they must not contain '&' or '<'.
QByteArray headerCells() {
    QByteArray row = "<row r=\"1\">";
    const QList<QByteArray> names = kHeader.split(';');
    for (int i = 0; i < names.size(); ++i)
        row += "<c r=\"" + SimpleXlsxWriter::columnLetter(i).toUtf8() + "1\" t=\"inlineStr\"><is><t>" + names[i] +
               "</t></is></c>";
    return row + "</row>";
}

// Builds sheet row 2 with values in the order of kHeader, so `number` lands in D2 under MATRICULE.
// It is inserted unescaped. Two tests replace the literal row tag or the literal date in this
// output; if either text changes here, their replace() finds nothing and the test no longer sets
// up its case.
QByteArray studentCells(const QByteArray& number) {
    QByteArray row = "<row r=\"2\">";
    const QList<QByteArray> values{"6A", "Kabongo", "Hélène", number, "Goma", "05/03/2010", "F", "Congolaise"};
    for (int i = 0; i < values.size(); ++i)
        row += "<c r=\"" + SimpleXlsxWriter::columnLetter(i).toUtf8() + "2\" t=\"inlineStr\"><is><t>" + values[i] +
               "</t></is></c>";
    return row + "</row>";
}

}  // namespace

TEST(StudentImportParser, Csv_TitleLineCommentsExamplesAndBlanks_Skipped) {
    // By line: title 1, header 2, note 3, sample 4, separators alone 5, blank 6, Ilunga 7, Mbala
    // 8. EXEMPLE-1 is dropped but EXEMPLAIRE is kept, so a sample cannot be recognised by the
    // shared letters "EXEMPL" alone.
    const QByteArray csv = "Liste des élèves 2025\n" + kHeader +
                           "\n# à compléter\n6A;Kabongo;Hélène;EXEMPLE-1;Goma;05/03/2010;F;Congolaise\n"
                           ";;;;;;;\n\n6A;Ilunga;Jean;EXEMPLAIRE;Goma;05/03/2010;M;Congolaise\n"
                           "6B;Mbala;Éric;M-2;Matadi\n";
    const QList<StudentImportRow> rows = StudentImportParser::parseFile(csv, QStringLiteral("eleves.txt"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("registration_number"), "EXEMPLAIRE");
    // A row shorter than the header has no entry for the missing columns.
    EXPECT_EQ(rows[1].text("birth_place"), "Matadi");
    EXPECT_FALSE(rows[1].value("birth_date").has_value());
    EXPECT_EQ(rows[1].entries.size(), 5);
    // Each row knows its line in the file, as a spreadsheet numbers it.
    EXPECT_EQ(rows[0].line, 7);
    EXPECT_EQ(rows[1].line, 8);
}

// A line break inside a quoted cell does not shift the lines of the rows below; a sheet's rows
// keep the numbers the workbook gives them, empty rows between them included.
TEST(StudentImportParser, RowLines_QuotedBreaksAndSheetRowNumbers) {
    const QByteArray csv = "sep=;\n" + kHeader +
                           "\n6A;\"Kabongo\nde Goma\";Hélène;M-1;Goma;05/03/2010;F;Congolaise\n"
                           "6A;Ilunga;Jean;M-2;Goma;05/03/2010;M;Congolaise\n";
    const QList<StudentImportRow> rows = StudentImportParser::parseFile(csv, QStringLiteral("eleves.csv"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].line, 3);
    EXPECT_EQ(rows[1].line, 5);

    QByteArray sheet = headerCells() + studentCells("X-1");
    // Only the row tag changes; the cells still say A2 to H2. The expected 6 must therefore come
    // from the row's own r attribute, not from the cell references.
    sheet.replace("<row r=\"2\">", "<row r=\"6\">");
    const QList<StudentImportRow> fromSheet =
        StudentImportParser::parseFile(ImportFiles::oneSheet(sheet), QStringLiteral("e.xlsx"));
    ASSERT_EQ(fromSheet.size(), 1);
    EXPECT_EQ(fromSheet[0].line, 6);
}

TEST(StudentImportParser, Csv_HeaderVariantsAndRightMostDuplicate_Recognised) {
    // Header names are matched despite accents, case, a space or hyphen in place of the
    // underscore, and a trailing asterisk. The number column appears twice, third and last, and
    // the value of the last one has to win.
    const QByteArray csv =
        "Nom;Prénom;Matricule;Code classe;Lieu naissance;Date-naissance;sexe*;Nationalité;MATRICULE\n"
        "Kabongo;Hélène;OLD;6A;Goma;05/03/2010;F;Congolaise;NEW-1\n";
    const QList<StudentImportRow> rows = StudentImportParser::parseFile(csv, QStringLiteral("eleves.csv"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text("registration_number"), "NEW-1");
    EXPECT_EQ(rows[0].text("code_classe"), "6A");
    EXPECT_EQ(rows[0].entries.first().first, "last_name");  // the file's column order
}

TEST(StudentImportParser, Csv_Separators_DetectedOrGiven) {
    // In the first case the data rows hold commas too, but the header has none, so ';' must be
    // chosen. In the sep= case the ';' in "Rue; 3" has to stay text. QByteArray(kHeader) makes a
    // copy because replace() edits in place and kHeader is const.
    const struct {
        const char* name;
        QByteArray text;
        QString address;
    } cases[] = {
        {"semicolon file with commas in addresses",
         kHeader + ";ADRESSE\n6A;K;H;M-1;Goma;05/03/2010;F;Congolaise;Av. 1, Q. Lac, Goma\n"
                   "6A;L;J;M-2;Goma;05/03/2010;F;Congolaise;Av. 2, Q. Himbi\n",
         QStringLiteral("Av. 1, Q. Lac, Goma")},
        {"sep= line",
         "sep=|\r\n" + QByteArray(kHeader).replace(';', '|') + "|ADRESSE\r\n6A|K|H|M-1|Goma|05/03/2010|F|C|Rue; 3\r\n",
         QStringLiteral("Rue; 3")},
        {"tabs", QByteArray(kHeader).replace(';', '\t') + "\tADRESSE\n6A\tK\tH\tM-1\tGoma\t05/03/2010\tF\tC\tx, y\n",
         QStringLiteral("x, y")},
        {"quoted fields over two lines, BOM",
         "\xEF\xBB\xBF" + QByteArray(kHeader).replace(';', ',') +
             ",ADRESSE\r\n6A,K,H,M-1,Goma,05/03/2010,F,C,\"12, \"\"Av\"\"\nGoma\"\r\n",
         QStringLiteral("12, \"Av\"\nGoma")},
    };
    for (const auto& c : cases) {
        const QList<StudentImportRow> rows = StudentImportParser::parseFile(c.text, QStringLiteral("f.csv"));
        // Guards the rows[0] accesses below. A failed ASSERT leaves the whole test, so the cases
        // after it are not run.
        ASSERT_FALSE(rows.isEmpty()) << c.name;
        EXPECT_EQ(rows[0].text("contact_address"), c.address) << c.name;
        // The number sits mid-row and the address in the last column, so the pair shows that the
        // columns did not shift.
        EXPECT_EQ(rows[0].text("registration_number"), "M-1") << c.name;
    }
}

// How a field ends: quotes (doubled, unclosed, followed by more text), separators and line ends.
TEST(StudentImportParser, Csv_FieldEdges_Table) {
    // Quotes open a quoted field at its start; in a"b the quote is plain text. Inside quotes a
    // doubled quote gives one, so "a""" reads as a, one quote, then the closing quote. Text after
    // the closing quote is appended, and an unclosed quote runs to the end of the input. A
    // trailing separator adds an empty cell, while a blank line gives no row.
    const struct {
        const char* text;
        QList<QStringList> rows;
    } cases[] = {
        {"a;b\n", {{"a", "b"}}},
        {"\"a;b\";c", {{"a;b", "c"}}},
        {"\"a\"\"b\"", {{"a\"b"}}},
        {"\"a\"\"\"", {{"a\""}}},
        {"\"\"\"\";x", {{"\"", "x"}}},
        {"\"ab\"cd;e", {{"abcd", "e"}}},
        {"a\"b;c", {{"a\"b", "c"}}},
        {"x;\"non fermé", {{"x", "non fermé"}}},
        {"a;", {{"a", ""}}},
        {"a;\"\";b", {{"a", "", "b"}}},
        {"a\rb\r\nc\n\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"\"x\ny\";z\r\nw;v", {{"x\ny", "z"}, {"w", "v"}}},
    };
    // The sep= line fixes the separator, so these tiny inputs do not depend on detection. It must
    // not come back as a row either.
    for (const auto& c : cases)
        EXPECT_EQ(StudentImportParser::parseCsv(QByteArray("sep=;\n") + c.text), c.rows) << c.text;
}

TEST(StudentImportParser, Csv_Windows1252_DecodedWithoutReplacementCharacters) {
    const QList<StudentImportRow> rows = StudentImportParser::parseFile(
        ImportFiles::fixture(QStringLiteral("windows1252.csv")), QStringLiteral("w.csv"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("first_name"), QStringLiteral("Hélène"));
    EXPECT_EQ(rows[0].text("contact_address"), QStringLiteral("Avenue de l'Église, 12"));
    EXPECT_EQ(rows[1].text("first_name"), QStringLiteral("Jérôme"));
    // Œ is byte 0x8C in Windows-1252 but a control character in Latin-1, so this line tells the
    // two decodings apart where é or É could not.
    EXPECT_EQ(rows[1].text("contact_address"), QStringLiteral("Rue Œuvre, 3"));
    // U+FFFD is what a UTF-8 decoder puts in place of invalid bytes, so finding one would mean the
    // text had been decoded as UTF-8.
    for (const StudentImportRow& row : rows)
        for (const auto& entry : row.entries) EXPECT_FALSE(entry.second.contains(QChar(0xFFFD)));

    // A byte-order mark in front of Windows-1252 text does not hide the header.
    const QList<StudentImportRow> marked = StudentImportParser::parseFile(
        "\xEF\xBB\xBF" + ImportFiles::fixture(QStringLiteral("windows1252.csv")), QStringLiteral("w.csv"));
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked[1].text("first_name"), QStringLiteral("Jérôme"));
}

TEST(StudentImportParser, Xlsx_SharedAndInlineStrings_SameRows) {
    // The date is written in digits alone so that workbookFromTable stores it as a numeric cell;
    // the other values go through the shared strings.
    const QList<QStringList> table{QString::fromUtf8(kHeader).split(u';'),
                                   {"6A", "Kabongo", "Hélène", "M-1", "Goma", "40252", "F", "Congolaise"}};
    const QList<StudentImportRow> shared =
        StudentImportParser::parseFile(ImportFiles::workbookFromTable(table), QStringLiteral("Eleves.XLSX"));
    QByteArray inlineRows = headerCells() + studentCells("M-1");
    // Puts the same serial into the inline version, where it is text rather than a number. Both
    // forms have to give equal rows.
    inlineRows.replace("05/03/2010", "40252");
    const QList<StudentImportRow> inlined =
        StudentImportParser::parseFile(ImportFiles::oneSheet(inlineRows), QStringLiteral("e.xlsx"));
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared, inlined);
    // The parser hands the serial over as text. Turning it into a date is left to
    // StudentImportService::parseBirthDate, where 40252 stands for 15 March 2010.
    EXPECT_EQ(shared[0].text("birth_date"), "40252");  // a date cell gives its serial number
}

TEST(StudentImportParser, Xlsx_SparseCells_GapsAreEmpty) {
    const QList<QStringList> rows = StudentImportParser::parseXlsx(ImportFiles::oneSheet(
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="B1"><v>2</v></c><c r="E1" t="inlineStr"><is><t>e</t></is></c></row>)"));
    ASSERT_EQ(rows.size(), 1);
    // A1, B1 and E1 are columns 0, 1 and 4, so the absent C1 and D1 must be filled in, or "e"
    // would slide to index 2.
    EXPECT_EQ(rows[0], (QStringList{"a", "2", "", "", "e"}));
}

TEST(StudentImportParser, Xlsx_FirstSheetStoredAsSheet2_IsTheOneRead) {
    // The first sheet was deleted and a new one added: the workbook lists sheet2.xml first, and a
    // leftover sheet1.xml is not its first sheet.
    const QByteArray workbook = ImportFiles::zip(
        {{QStringLiteral("xl/workbook.xml"),
          ImportFiles::workbookXml({QStringLiteral("Élèves"), QStringLiteral("Notes")})},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          ImportFiles::relsXml({QStringLiteral("worksheets/sheet2.xml"), QStringLiteral("/xl/worksheets/sheet1.xml")})},
         {QStringLiteral("xl/worksheets/sheet2.xml"), ImportFiles::sheetXml(headerCells() + studentCells("FROM-2"))},
         {QStringLiteral("xl/worksheets/sheet1.xml"), ImportFiles::sheetXml(headerCells() + studentCells("FROM-1"))}});
    // The first listed sheet has rId1, which leads to sheet2.xml. Getting FROM-1 would mean that
    // the part name had been followed instead of the relationship. The second target is an
    // absolute path, the first one relative.
    const QList<StudentImportRow> rows = StudentImportParser::parseFile(workbook, QStringLiteral("e.xlsx"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text("registration_number"), "FROM-2");

    // Without a workbook list, sheet1.xml is read.
    const QByteArray bare = ImportFiles::zip(
        {{QStringLiteral("xl/worksheets/sheet1.xml"), ImportFiles::sheetXml(headerCells() + studentCells("BARE"))}});
    EXPECT_EQ(StudentImportParser::parseFile(bare, QStringLiteral("e.xlsx"))[0].text("registration_number"), "BARE");
}

TEST(StudentImportParser, ColumnLetters_Table) {
    // Letters count in base 26 from A = 1, less one at the end: XFD is (24 * 26 + 6) * 26 + 4 =
    // 16384, so index 16383. Past that the result is -2, and -1 means empty or not purely capital
    // letters. Twelve Zs exceed a 32-bit int, so the limit has to hold for long input too.
    const struct {
        const char* letters;
        int index;
    } cases[] = {{"A", 0}, {"Z", 25}, {"AA", 26}, {"XFD", 16383}, {"XFE", -2}, {"ZZZZZZZZZZZZ", -2},
                 {"", -1}, {"a", -1}, {"A$", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(StudentImportParser::columnLettersToIndex(QString::fromLatin1(c.letters)), c.index) << c.letters;
}

// Each bad file ends with its French message, quickly, without a crash.
TEST(StudentImportParser, BadFiles_RefusedWithFrenchMessage) {
    // Fully expanded, lol3 would be 100 times "lol", just 300 characters. The size is harmless on
    // purpose: the file must be refused for having a DTD, not for what it expands to.
    const QByteArray dtdSheet =
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;"><!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]><worksheet><sheetData><row><c r="A1" t="inlineStr"><is><t>&lol3;</t></is></c></row></sheetData></worksheet>)";
    // 1 GiB of blanks inside the sheet, a few megabytes once zipped: reading stops at the limit.
    const QByteArray inflating = ImportFiles::zip({}, {{QStringLiteral("xl/worksheets/sheet1.xml"), [](QIODevice& out) {
                                                            out.write(R"(<?xml version="1.0"?><worksheet><sheetData>)");
                                                            const QByteArray blanks(1024 * 1024, ' ');
                                                            // Writes the same 1 MiB block 1024 times straight
                                                            // into the compressor, so the test does not hold the
                                                            // gigabyte in memory.
                                                            for (int i = 0; i < 1024; ++i) out.write(blanks);
                                                            out.write("</sheetData></worksheet>");
                                                        }}});
    // The reference starts with the valid letters XFD, so a check that stopped after three letters
    // would accept it.
    const QByteArray wide = ImportFiles::oneSheet(R"(<row><c r="XFDZZZZZZ1"><v>1</v></c></row>)");
    // 20,000 separators make 20,001 empty cells. The width message is expected although the line
    // is blank and there is no header, so the column limit must be met before either matters.
    const QByteArray tooWideCsv = QByteArray(20000, ';') + "\n";
    QByteArray manyRows = kHeader + "\n";
    // One data row more than kMaxRows. At 26 bytes a row the text is about half a megabyte, well
    // below the 10 Mo limit on the file, so it is the row limit that answers.
    for (int i = 0; i < StudentImportParser::kMaxRows + 1; ++i) manyRows += "6A;K;H;M;G;05/03/2010;F;C\n";
    QByteArray manyCells;
    // A lone cell in XFD makes its row 16,384 cells wide once the gaps are filled. 122 such rows
    // give 1,998,848 cells and the 123rd passes 2,000,000, so 200 rows are enough with very little
    // XML.
    for (int r = 0; r < 200; ++r) manyCells += "<row><c r=\"XFD1\"><v>1</v></c></row>";

    // Some cases fix the order of the checks. The shared strings case has no sheet, yet expects
    // the DTD message, so that part is read before a missing sheet is reported. The 50 MB case has
    // no header, yet expects the size message. The "not a ZIP" bytes start with a ZIP signature,
    // which must not be enough.
    const struct {
        const char* name;
        QByteArray bytes;
        QString fileName;
        QString message;
    } cases[] = {
        {"empty CSV", QByteArray(), "e.csv", "Le fichier est vide."},
        {"no header", "a;b;c\n1;2;3\n", "e.csv",
         "En-tête introuvable. Utilisez le modèle avec les colonnes CODE_CLASSE, NOM, PRENOM, MATRICULE."},
        {"missing required columns", "CODE_CLASSE;NOM;PRENOM;MATRICULE;SEXE\n6A;K;H;M;F\n", "e.csv",
         "Colonnes obligatoires manquantes : LIEU_NAISSANCE, DATE_NAISSANCE, NATIONALITE"},
        {"not a ZIP", "PK\x03\x04 not really a workbook", "e.xlsx",
         "Fichier illisible : ce n'est pas un classeur Excel (.xlsx) valide."},
        {"no sheet", ImportFiles::zip({{QStringLiteral("xl/styles.xml"), "<styleSheet/>"}}), "e.xlsx",
         "Feuille Excel introuvable (sheet1)."},
        {"malformed XML", ImportFiles::oneSheet("<row><c r=\"A1\"><v>1</c></row>"), "e.xlsx",
         "Fichier illisible : la partie sheet1.xml du classeur n'est pas un XML valide (ligne 1)."},
        {"sheet not UTF-8",
         ImportFiles::zip({{QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet>\xE9</worksheet>"}}), "e.xlsx",
         "Fichier illisible : la partie sheet1.xml du classeur n'est pas en UTF-8."},
        {"DTD and entity bomb", ImportFiles::zip({{QStringLiteral("xl/worksheets/sheet1.xml"), dtdSheet}}), "e.xlsx",
         "Fichier illisible : la partie sheet1.xml contient une DTD, refusée pour la sécurité."},
        {"DTD in the shared strings", ImportFiles::zip({{QStringLiteral("xl/sharedStrings.xml"), dtdSheet}}), "e.xlsx",
         "Fichier illisible : la partie sharedStrings.xml contient une DTD, refusée pour la sécurité."},
        {"1 GiB inflated sheet", inflating, "e.xlsx",
         "Fichier illisible : la partie sheet1.xml dépasse 50 Mo une fois décompressée."},
        {"cell reference past XFD", wide, "e.xlsx",
         "Référence de cellule hors limites : XFDZZZZZZ1 (la dernière colonne est XFD)."},
        {"rows of 16,384 cells", ImportFiles::oneSheet(manyCells), "e.xlsx",
         "Le fichier contient trop de cellules (2 000 000 au plus). Supprimez les colonnes inutiles."},
        {"CSV wider than XFD", tooWideCsv, "e.csv", "Le fichier dépasse la limite de 16 384 colonnes."},
        {"too many rows", manyRows, "e.csv",
         "Le fichier dépasse la limite de 20 000 lignes. Découpez-le en plusieurs fichiers."},
        {"50 MB file", QByteArray(50 * 1024 * 1024, 'a'), "e.csv", "Fichier trop volumineux : 10 Mo au plus."},
    };
    for (const auto& c : cases) {
        // The inputs are ready by now, so the time measured is that of the parse alone, not of
        // building a large file.
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(failure(c.bytes, c.fileName), c.message) << c.name;
        EXPECT_LT(timer.elapsed(), TestSupport::scaledMs(5000)) << c.name;
    }
}
