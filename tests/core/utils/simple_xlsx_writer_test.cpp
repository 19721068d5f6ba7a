/*
 * Builds workbooks with SimpleXlsxWriter and takes them apart again to check what was written. The
 * bytes go through unzip, which yields the archive's parts by name, and the sheet part then goes
 * through parseSheet, which reduces its XML to the references, styles and text runs that the tests
 * compare. The last test instead writes the bytes to a file and has openpyxl read it in a Python
 * process, so that a reader with no code in common with the writer has a say. An archive that
 * cannot be opened gives an empty result rather than an error, so it shows up as failed
 * expectations on the contents.
 */
#include "core/utils/simple_xlsx_writer.h"

#include "core/utils/json.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <boost/json.hpp>

namespace {

struct Unzipped {
    QStringList names;  // in archive order
    QMap<QString, QByteArray> parts;
};

// The bytes are taken by value because QBuffer works on a pointer to a modifiable array; this
// local copy outlives both the buffer and the archive reading from it.
Unzipped unzip(QByteArray bytes) {
    Unzipped out;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) return out;
    // The archive holds the current position and QuaZipFile reads the entry found there. Each
    // entry object ends with its round, before goToNextFile moves on. An entry that does not open
    // is left out of names and parts alike.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) continue;
        out.names << zip.getCurrentFileName();
        out.parts.insert(zip.getCurrentFileName(), entry.readAll());
    }
    return out;
}

bool wellFormed(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) reader.readNext();
    // atEnd() also turns true on a parse error, so the loop stops for broken XML too; only
    // hasError() tells the two endings apart.
    return !reader.hasError();
}

// One cell of the sheet, with its text kept run by run: a title followed by a star gives two
// entries in runs, and a colour for each run that names one.
struct ParsedCell {
    QString ref;
    QString style;  // "" when the attribute is absent
    QString type;
    QStringList runs;
    QStringList colours;
    // Starts true because the end of each run combines its own boldness into it: two bold runs
    // leave it true, one plain run makes it false for good. A cell without runs stays true.
    bool bold = true;
};

struct ParsedSheet {
    QString dimension;
    bool frozen = false;
    QString topLeftCell;
    // Kept apart from the cells so that a row without any cell is still counted.
    QList<QString> rowNumbers;
    QList<ParsedCell> cells;
};

// Reads the sheet in one pass, with two pieces of state: the cell opened last, and whether the
// current run has shown a bold mark. Text, colours and boldness met before the first cell are
// ignored.
ParsedSheet parseSheet(const QByteArray& xml) {
    ParsedSheet sheet;
    QXmlStreamReader r(xml);
    ParsedCell* cell = nullptr;
    bool runBold = false;
    while (!r.atEnd()) {
        r.readNext();
        // A run is judged at its end tag, since its bold mark comes somewhere between the start
        // and the end.
        if (r.isEndElement() && r.name() == u"r" && cell) cell->bold = cell->bold && runBold;
        if (!r.isStartElement()) continue;
        // This is a view into the reader's current token, so it must not be used after
        // readElementText() has read on; the branch that does so is the last one.
        const auto name = r.name();
        const auto a = r.attributes();
        if (name == u"dimension")
            sheet.dimension = a.value("ref").toString();
        else if (name == u"pane") {
            // Frozen means exactly one row held in place; a pane with another state or split does
            // not count.
            sheet.frozen = a.value("state") == u"frozen" && a.value("ySplit") == u"1";
            sheet.topLeftCell = a.value("topLeftCell").toString();
        } else if (name == u"row")
            sheet.rowNumbers << a.value("r").toString();
        else if (name == u"c") {
            sheet.cells.append(
                {a.value("r").toString(), a.value("s").toString(), a.value("t").toString(), {}, {}, true});
            // Taken afresh after each append, because growing the list may move its elements and
            // leave the earlier pointer dangling.
            cell = &sheet.cells.last();
        } else if (name == u"r" && cell)
            runBold = false;
        else if (name == u"b" && cell)
            runBold = true;
        else if (name == u"color" && cell)
            cell->colours << a.value("rgb").toString();
        else if (name == u"t" && cell)
            cell->runs << r.readElementText();
    }
    return sheet;
}

// One header row of five cells, the first two marked as required. The tests count on this shape:
// five cells give the dimension A1:E1, and the two marks give the stars.
QList<XlsxRow> templateRows() {
    return {{{QStringLiteral("Nom"), true},
             {QStringLiteral("Prénom"), true},
             {QStringLiteral("Date de naissance"), false},
             {QStringLiteral("Lieu de naissance"), false},
             {QStringLiteral("Téléphone du tuteur"), false}}};
}

// Tries the python3 on the search path first, then the system one, since the first may be an
// environment without the module. Each is judged by importing openpyxl for real; an empty string
// means that none could.
QString findPythonWithOpenpyxl() {
    QStringList candidates;
    for (const QString& name : {QStringLiteral("python3")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) candidates << found;
    }
    candidates << QStringLiteral("/usr/bin/python3");
    for (const QString& python : candidates) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // waitForFinished() is false both when the program does not start and when it takes too
        // long. The exit code means something only after a normal exit, so that is checked first.
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
    }
    return {};
}

}  // namespace

// Positions count from zero and the letters have no zero digit: 26 single letters cover 0 to 25,
// 26 × 26 = 676 pairs cover 26 to 701, so 702 starts the triples. XFD is the last column the
// format allows.
TEST(SimpleXlsxWriter, ColumnLetter_Table) {
    const std::pair<int, const char*> cases[] = {{0, "A"},   {1, "B"},   {25, "Z"},   {26, "AA"},   {27, "AB"},
                                                 {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& [position, letters] : cases)
        EXPECT_EQ(SimpleXlsxWriter::columnLetter(position), letters) << position;
}

TEST(SimpleXlsxWriter, TemplateRow_PackageOfNineWellFormedParts) {
    const Unzipped zip = unzip(SimpleXlsxWriter::build(templateRows()));

    // Compared as a list, so a change in the order of the parts fails as well as a missing or
    // additional one.
    EXPECT_EQ(zip.names, (QStringList{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                                      "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                      "xl/sharedStrings.xml", "xl/styles.xml"}));
    for (auto it = zip.parts.cbegin(); it != zip.parts.cend(); ++it) {
        EXPECT_TRUE(wellFormed(it.value())) << it.key().toStdString();
        EXPECT_TRUE(it.value().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"));
    }
    EXPECT_TRUE(zip.parts["xl/workbook.xml"].contains("<sheet name=\"Inscription\" sheetId=\"1\" r:id=\"rId1\"/>"));
    EXPECT_TRUE(zip.parts["docProps/core.xml"].contains("<dc:title>Modele import</dc:title>"));
}

// A required cell is written as two runs, its title in black and a star in red, and has no style
// attribute; an optional one has a single run and style 1.
TEST(SimpleXlsxWriter, TemplateRow_RequiredCellsCarryARedStar) {
    const ParsedSheet sheet =
        parseSheet(unzip(SimpleXlsxWriter::build(templateRows())).parts["xl/worksheets/sheet1.xml"]);

    EXPECT_EQ(sheet.dimension, "A1:E1");
    EXPECT_TRUE(sheet.frozen);
    EXPECT_EQ(sheet.topLeftCell, "A2");
    ASSERT_EQ(sheet.cells.size(), 5);
    const ParsedCell& nom = sheet.cells[0];
    EXPECT_EQ(nom.ref, "A1");
    EXPECT_EQ(nom.style, "");
    EXPECT_EQ(nom.type, "inlineStr");
    EXPECT_EQ(nom.runs, (QStringList{"Nom", "*"}));
    EXPECT_EQ(nom.colours, (QStringList{"FF000000", "FFFF0000"}));
    EXPECT_EQ(sheet.cells[1].runs, (QStringList{QStringLiteral("Prénom"), "*"}));
    const ParsedCell& date = sheet.cells[2];
    EXPECT_EQ(date.ref, "C1");
    EXPECT_EQ(date.style, "1");
    EXPECT_EQ(date.runs, QStringList{"Date de naissance"});
    EXPECT_EQ(date.colours, QStringList{"FF000000"});
    for (const auto& c : sheet.cells) EXPECT_TRUE(c.bold) << c.ref.toStdString();
}

// The dimension spans the widest row and all rows, while the last reference belongs to the last
// cell written. For lengths 2, 0, 1 the widest row ends at B and there are three rows, giving
// A1:B3, yet the last cell is A3.
TEST(SimpleXlsxWriter, RowShapes_ReferencesAndDimension) {
    struct Case {
        QList<int> rowLengths;
        QString dimension;
        QString lastRef;
    };
    const Case cases[] = {
        {{24}, "A1:X1", "X1"},   {{27}, "A1:AA1", "AA1"},
        {{3, 5}, "A1:E2", "E2"}, {{2, 0, 1}, "A1:B3", "A3"},  // a row without cells still counts
        {{0}, "A1", ""},
    };
    for (const auto& c : cases) {
        QList<XlsxRow> rows;
        for (int n : c.rowLengths) {
            XlsxRow row;
            for (int i = 0; i < n; ++i) row.append({QStringLiteral("c%1").arg(i)});
            rows.append(row);
        }
        const ParsedSheet sheet = parseSheet(unzip(SimpleXlsxWriter::build(rows)).parts["xl/worksheets/sheet1.xml"]);
        EXPECT_EQ(sheet.dimension, c.dimension);
        EXPECT_EQ(sheet.rowNumbers.size(), c.rowLengths.size());
        EXPECT_EQ(sheet.cells.isEmpty() ? QString() : sheet.cells.last().ref, c.lastRef);
    }
}

TEST(SimpleXlsxWriter, NoRows_EmptySheetWithoutPane) {
    const QByteArray xml = unzip(SimpleXlsxWriter::build({})).parts["xl/worksheets/sheet1.xml"];
    const ParsedSheet sheet = parseSheet(xml);

    EXPECT_TRUE(wellFormed(xml));
    EXPECT_EQ(sheet.dimension, "A1");
    EXPECT_FALSE(sheet.frozen);
    // Compared as raw text, because the parsed frozen flag would also be false for a pane that is
    // present but not frozen.
    EXPECT_TRUE(xml.contains("<sheetView workbookViewId=\"0\"/>"));
    EXPECT_TRUE(xml.contains("<sheetData></sheetData>"));
}

// The ampersand has to be escaped before the other characters: done last, it would turn the &lt;
// made from a < into &amp;lt;. The input also holds a literal &lt;, which must come out as
// &amp;lt; to be read back unchanged.
TEST(SimpleXlsxWriter, SpecialCharacters_EscapedAmpersandFirstAndReadBackIntact) {
    const QString tricky = QStringLiteral("Tom & \"Jerry\" <l'élève> &lt;");
    const QByteArray xml = unzip(SimpleXlsxWriter::build({{{tricky}}})).parts["xl/worksheets/sheet1.xml"];

    EXPECT_TRUE(xml.contains("Tom &amp; &quot;Jerry&quot; &lt;l&apos;élève&gt; &amp;lt;"));
    EXPECT_EQ(parseSheet(xml).cells[0].runs, QStringList{tricky});
}

// XML 1.0 forbids U+0001 and U+000B, and one of them makes the whole part unreadable. A tab is
// allowed and stays.
TEST(SimpleXlsxWriter, ControlCharacters_DroppedSoTheSheetStaysReadable) {
    const QByteArray xml =
        unzip(SimpleXlsxWriter::build({{{QStringLiteral("a\u0001b\u000Bc\td")}}})).parts["xl/worksheets/sheet1.xml"];

    EXPECT_TRUE(wellFormed(xml));
    EXPECT_EQ(parseSheet(xml).cells[0].runs, QStringList{QStringLiteral("abc\td")});
}

// What is kept, replaced and dropped, at either end of a text and beside one another.
TEST(SimpleXlsxWriter, EscapeXml_Table) {
    // Characters outside the basic plane are two UTF-16 units, here D83D DE00, and are kept only
    // as a pair. In the last case the leading DE00 has no first half, and the first D83D is
    // followed by another D83D; both are dropped, and the remaining pair survives after the b.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral("a&b<c>"), QStringLiteral("a&amp;b&lt;c&gt;")},
        {QStringLiteral("\u0001"), QString()},
        {QStringLiteral("a\u0001"), QStringLiteral("a")},
        {QStringLiteral("\u0001a\u001F\u001Fb"), QStringLiteral("ab")},
        {QStringLiteral("x\uFFFEy\uFFFF"), QStringLiteral("xy")},
        {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
        {QStringLiteral("&\U0001F600'"), QStringLiteral("&amp;\U0001F600&apos;")},
        {QStringLiteral("a") + QChar(0xD83D), QStringLiteral("a")},
        {QChar(0xD83D) + QStringLiteral("a"), QStringLiteral("a")},
        {QChar(0xDE00) + QStringLiteral("b") + QChar(0xD83D) + QChar(0xD83D) + QChar(0xDE00),
         QStringLiteral("b\U0001F600")},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(SimpleXlsxWriter::escapeXml(text), escaped) << text.toStdString();
}

TEST(SimpleXlsxWriter, Openpyxl_OpensTheWorkbook) {
    const QString python = findPythonWithOpenpyxl();
    if (python.isEmpty()) GTEST_SKIP() << "python3 with openpyxl is not available";
    const QString path = TestSupport::tempDir() + QStringLiteral("/modele.xlsx");
    QList<XlsxRow> rows = templateRows();
    // Shorter than the header on purpose: openpyxl fills the row up to the sheet's five columns,
    // hence the three nulls expected below.
    rows.append({{QStringLiteral("Kabila & fils")}, {QStringLiteral("Élodie")}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SimpleXlsxWriter::build(rows));
    // Closing flushes the file, which the Python process opens by its path.
    file.close();

    // Prints one JSON object for the comparison below. openpyxl joins the runs of a cell, so a
    // required title reads "Nom*". The boldness of C1 comes from the font of the cell's style, not
    // from its runs, so this checks the styles part too.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.active\n"
        "print(json.dumps({'sheets': wb.sheetnames, 'freeze': ws.freeze_panes,\n"
        "  'rows': [[c.value for c in row] for row in ws.iter_rows()], 'bold': ws['C1'].font.b}))\n");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const auto json = JsonText::parse(p.readAllStandardOutput());
    ASSERT_TRUE(json && json->is_object());
    const auto& o = json->as_object();
    EXPECT_EQ(JsonText::toString(o.at("sheets")), QStringLiteral("[\"Inscription\"]"));
    EXPECT_EQ(JsonText::toString(o.at("freeze")), QStringLiteral("\"A2\""));
    EXPECT_EQ(
        JsonText::toString(o.at("rows")),
        QStringLiteral("[[\"Nom*\",\"Prénom*\",\"Date de naissance\",\"Lieu de naissance\",\"Téléphone du tuteur\"],"
                       "[\"Kabila & fils\",\"Élodie\",null,null,null]]"));
    EXPECT_EQ(JsonText::toString(o.at("bold")), QStringLiteral("true"));
}
