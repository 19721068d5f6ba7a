/*
 * Turns rows of cells into the bytes of an .xlsx workbook, built entirely in memory.
 * SimpleXlsxWriter::build gathers nine XML texts, of which the worksheet alone depends on the
 * rows, then compresses each into its own zip entry. The parts refer to one another by path,
 * relationship id and style index, so a change in one has to be matched in the others. Cell text
 * is escaped on its way into the sheet and stored inside the cell itself, which is why the shared
 * string table stays empty.
 */
#include "core/utils/simple_xlsx_writer.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDateTime>

#include <zlib.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr char kSheetName[] = "Inscription";
// Opens each XML part. The encoding it announces holds because build converts the parts with
// toUtf8 before writing them.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the prefix of relationship types (kRelTypes + "/styles") and as the namespace
// behind the "r:" prefix in the workbook part.
constexpr char kRelTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Characters XML 1.0 allows (a control character would make the whole sheet unreadable).
bool allowedInXml(char32_t c) {
    // Below 0x20 just tab, line feed and carriage return pass. The gap from 0xD800 to 0xDFFF
    // leaves out the surrogates, and 0xFFFE and 0xFFFF are excluded too.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The characters that markup reserves, written as their entities.
struct Entity {
    char16_t character;
    const char* text;
};
// The highest of these is '>' (0x3E), and the shortcut in appendEscaped relies on it: an entity
// added for a later character would be skipped there unless that test changes as well.
constexpr Entity kEntities[] = {{u'&', "&amp;"}, {u'<', "&lt;"}, {u'>', "&gt;"}, {u'"', "&quot;"}, {u'\'', "&apos;"}};

// Null means that no entity exists for the character; the caller then decides whether it is kept
// or dropped.
const char* entityFor(char16_t c) {
    for (const Entity& e : kEntities)
        if (e.character == c) return e.text;
    return nullptr;
}

// Appends the escaped text (see SimpleXlsxWriter::escapeXml) without building a string per cell:
// the characters kept as they are go in by runs, between those replaced or dropped.
void appendEscaped(QString& out, const QString& text) {
    // Walks the text once, with `run` marking the start of what has not been copied yet. For "a<b"
    // the run "a" is flushed at '<', "&lt;" is added, the run restarts at 'b', and the last flush
    // copies "b". Since the output is never read again, the ampersand of an entity is not escaped
    // a second time.
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    const char16_t* run = begin;
    const auto flush = [&](const char16_t* upTo) {
        // Two replaced characters in a row leave an empty run between them, and nothing is
        // appended for it.
        if (upTo > run) out.append(reinterpret_cast<const QChar*>(run), upTo - run);
    };
    for (const char16_t* p = begin; p < end; ++p) {
        const char16_t c = *p;
        if (c > u'>' && c < 0xD800) continue;  // past every entity, before the surrogates: kept
        // A valid pair encodes a character from 0x10000 to 0x10FFFF, a range XML allows in full,
        // so it needs no further test. The check on p + 1 keeps a high surrogate at the end of the
        // text from reading past it.
        if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            ++p;  // a pair stays, within the run
            continue;
        }
        const char* entity = entityFor(c);
        // Keeps what is left of the allowed characters, such as digits, spaces and 0xE000 to
        // 0xFFFD. A surrogate without its partner fails here and is dropped like a control
        // character.
        if (!entity && allowedInXml(c) && !QChar::isSurrogate(c)) continue;
        flush(p);
        if (entity) out += QLatin1String(entity);
        // The next run starts after the replaced or dropped character, so the character itself is
        // never copied.
        run = p + 1;
    }
    // Copies the tail; for a text with nothing to replace, this is the single append of the whole
    // text.
    flush(end);
}

// One formatted run of a cell's rich text, always bold. The colour is eight hex digits, alpha
// first ("FFFF0000" is opaque red), and goes in unescaped, so it must be a plain constant; the
// text is escaped.
void appendRun(QString& out, const QString& text, QLatin1String colour) {
    out += QLatin1String("<r><rPr><b/><sz val=\"11\"/><color rgb=\"");
    out += colour;
    out += QLatin1String("\"/><rFont val=\"Calibri\"/></rPr><t>");
    appendEscaped(out, text);
    out += QLatin1String("</t></r>");
}

// SimpleXlsxWriter::columnLetter written into `out`, with no string of its own.
void appendColumnLetter(QString& out, int position) {
    char16_t letters[8];  // an int needs at most 7 letters
    // Letters come out last one first, so the buffer is filled from its end and `at` finishes on
    // the first letter.
    qsizetype at = std::size(letters);
    // Base 26 without a zero digit, hence the n - 1 at each step. Position 27 gives n = 28: 27 %
    // 26 = 1 writes 'B', then n = 27 / 26 = 1 writes 'A', which reads "AB". A negative position
    // never enters the loop and yields no letters.
    for (int n = position + 1; n >= 1; n = (n - 1) / 26) letters[--at] = char16_t(u'A' + (n - 1) % 26);
    out.append(reinterpret_cast<const QChar*>(letters + at), qsizetype(std::size(letters)) - at);
}

// The reference joins the column's letters and the row number, so column 2 of row "5" is "C5". A
// required cell carries no style index and so takes style 0, the regular one, while the others
// take style 1, the bold one; the visible text is bold in both cases because each run sets its own
// font.
void appendCell(QString& out, int column, const QString& rowNumber, const XlsxCell& cell) {
    out += QLatin1String("<c r=\"");
    appendColumnLetter(out, column);
    out += rowNumber;
    out += cell.required ? QLatin1String("\" t=\"inlineStr\">\n<is>\n")
                         : QLatin1String("\" s=\"1\" t=\"inlineStr\">\n<is>\n");
    appendRun(out, cell.text, QLatin1String("FF000000"));
    if (cell.required) {
        out += u'\n';
        // The star is a second run of the same cell, which lets it be red while the cell's text
        // stays black.
        appendRun(out, QStringLiteral("*"), QLatin1String("FFFF0000"));
    }
    out += QLatin1String("\n</is>\n</c>");
}

// Gives the content type of the package's parts: the two .rels parts through the extension
// default, the others by an override on their path. Each override is the entry name used in build
// with a leading slash, so renaming or adding a part there means changing this list too.
QString contentTypes() {
    return QString::fromLatin1(kDeclaration) +
           QStringLiteral(
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
               "  <Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
               "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
               "  <Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
               "  <Override PartName=\"/xl/worksheets/sheet1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
               "  <Override PartName=\"/xl/sharedStrings.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>\n"
               "  <Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n"
               "  <Override PartName=\"/docProps/core.xml\" "
               "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n"
               "  <Override PartName=\"/docProps/app.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>\n"
               "</Types>\n");
}

// A relationships part around its entries; %1 in an entry stands for the office document relationship types.
QString relationships(const QString& entries) {
    // One arg call replaces each %1 in the entries, so "%1/styles" becomes the relationship prefix
    // followed by "/styles". Entries must not contain a % followed by a digit for any other
    // purpose.
    return QString::fromLatin1(kDeclaration) +
           QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n") +
           entries.arg(QLatin1String(kRelTypes)) + QStringLiteral("</Relationships>\n");
}

// The entry point of the package: a reader finds the workbook through rId1. The core properties
// type is spelled out because it belongs to the package namespace, not to the one %1 stands for.
QString packageRels() {
    return relationships(
        QStringLiteral("  <Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>\n"
                       "  <Relationship Id=\"rId2\" "
                       "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                       "Target=\"docProps/core.xml\"/>\n"
                       "  <Relationship Id=\"rId3\" Type=\"%1/extended-properties\" Target=\"docProps/app.xml\"/>\n"));
}

// Holds no creation or modification time, so this text is identical in each workbook; the time of
// the build goes into the zip entries.
QString coreProperties() {
    return QString::fromLatin1(kDeclaration) +
           QStringLiteral(
               "<cp:coreProperties "
               "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
               "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "  <dc:title>Modele import</dc:title>\n"
               "  <dc:creator>Veltra</dc:creator>\n"
               "  <cp:lastModifiedBy>Veltra</cp:lastModifiedBy>\n"
               "</cp:coreProperties>\n");
}

QString appProperties() {
    return QString::fromLatin1(kDeclaration) +
           QStringLiteral(
               "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
               "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">\n"
               "  <Application>Veltra</Application>\n"
               "</Properties>\n");
}

// The sheet's r:id must be the id that workbookRels gives to the worksheet, rId1 in both. The
// three values are filled in by one arg call, so a % inside one of them would not be taken for a
// placeholder.
QString workbook() {
    return QString::fromLatin1(kDeclaration) + QStringLiteral(
                                                   "<workbook xmlns=\"%1\" xmlns:r=\"%2\">\n"
                                                   "  <sheets>\n"
                                                   "    <sheet name=\"%3\" sheetId=\"1\" r:id=\"rId1\"/>\n"
                                                   "  </sheets>\n"
                                                   "</workbook>\n")
                                                   .arg(QLatin1String(kMainNs), QLatin1String(kRelTypes),
                                                        SimpleXlsxWriter::escapeXml(QString::fromLatin1(kSheetName)));
}

// Targets are relative to the folder of xl/workbook.xml: "styles.xml" means xl/styles.xml.
QString workbookRels() {
    return relationships(
        QStringLiteral("  <Relationship Id=\"rId1\" Type=\"%1/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n"
                       "  <Relationship Id=\"rId2\" Type=\"%1/styles\" Target=\"styles.xml\"/>\n"
                       "  <Relationship Id=\"rId3\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>\n"));
}

// An empty table, since the cells are inline strings. The part still has to exist because the
// content types and the workbook's relationships both name it.
QString sharedStrings() {
    return QString::fromLatin1(kDeclaration) +
           QStringLiteral("<sst xmlns=\"%1\" count=\"0\" uniqueCount=\"0\"/>\n").arg(QLatin1String(kMainNs));
}

// The sheet's one type, regular (font 0) or bold (font 1).
QString fontEntry(bool bold) {
    return QStringLiteral("    <font>\n") + (bold ? QStringLiteral("      <b/>\n") : QString()) +
           QStringLiteral(
               "      <sz val=\"11\"/>\n"
               "      <color theme=\"1\"/>\n"
               "      <name val=\"Calibri\"/>\n"
               "      <family val=\"2\"/>\n"
               "      <scheme val=\"minor\"/>\n"
               "    </font>\n");
}

// Cells refer to cellXfs entries by position: 0 uses font 0 (regular) and 1 uses font 1 (bold),
// the s="1" of appendCell. The order of the fonts and of these entries therefore matters, and each
// count has to follow its list. Spreadsheet programs reserve the first two fills for "none" and
// "gray125", so both are present though the cells use only the first.
QString styles() {
    return QString::fromLatin1(kDeclaration) +
           QStringLiteral(
               "<styleSheet xmlns=\"%1\">\n"
               "  <fonts count=\"2\">\n")
               .arg(QLatin1String(kMainNs)) +
           fontEntry(false) + fontEntry(true) +
           QStringLiteral(
               "  </fonts>\n"
               "  <fills count=\"2\">\n"
               "    <fill>\n"
               "      <patternFill patternType=\"none\"/>\n"
               "    </fill>\n"
               "    <fill>\n"
               "      <patternFill patternType=\"gray125\"/>\n"
               "    </fill>\n"
               "  </fills>\n"
               "  <borders count=\"1\">\n"
               "    <border>\n"
               "      <left/>\n"
               "      <right/>\n"
               "      <top/>\n"
               "      <bottom/>\n"
               "      <diagonal/>\n"
               "    </border>\n"
               "  </borders>\n"
               "  <cellStyleXfs count=\"1\">\n"
               "    <xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>\n"
               "  </cellStyleXfs>\n"
               "  <cellXfs count=\"2\">\n"
               "    <xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>\n"
               "    <xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>\n"
               "  </cellXfs>\n"
               "  <cellStyles count=\"1\">\n"
               "    <cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>\n"
               "  </cellStyles>\n"
               "</styleSheet>\n");
}

}  // namespace

QString SimpleXlsxWriter::worksheetXml(const QList<XlsxRow>& rows) {
    qsizetype widest = 0;
    qsizetype cells = 0;
    for (const auto& row : rows) {
        widest = std::max(widest, row.size());
        cells += row.size();
    }
    // The used range runs to the longest row: 3 rows of which the widest has 4 cells give "A1:D3".
    // With no cells at all, even if there are empty rows, it is "A1".
    const QString dimension =
        widest > 0 ? QStringLiteral("A1:%1%2").arg(columnLetter(int(widest - 1))).arg(rows.size())
                   : QStringLiteral("A1");
    // The pane freezes one row and starts the scrolling part at A2; without rows there is no
    // header to freeze.
    const QString view = rows.isEmpty() ? QStringLiteral("    <sheetView workbookViewId=\"0\"/>\n")
                                        : QStringLiteral(
                                              "    <sheetView workbookViewId=\"0\">\n"
                                              "      <pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                                              "state=\"frozen\"/>\n"
                                              "    </sheetView>\n");
    QString xml;
    // An estimate of the final size that saves reallocations while cells are appended; a wrong
    // guess costs memory or time, not correctness.
    xml.reserve(1024 + cells * 180);
    xml += QLatin1String(kDeclaration);
    xml += QStringLiteral(
               "<worksheet xmlns=\"%1\">\n"
               "  <dimension ref=\"%2\"/>\n"
               "  <sheetViews>\n"
               "%3"
               "  </sheetViews>\n"
               "  <sheetFormatPr defaultRowHeight=\"15\"/>\n"
               "  <sheetData>")
               .arg(QLatin1String(kMainNs), dimension, view);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Rows are numbered from 1 in the sheet. The text is made once and shared by the row and
        // its cells, whose references must agree with it.
        const QString number = QString::number(r + 1);
        xml += QLatin1String("<row r=\"");
        xml += number;
        xml += QLatin1String("\">");
        for (qsizetype c = 0; c < rows[r].size(); ++c) appendCell(xml, int(c), number, rows[r][c]);
        xml += QLatin1String("</row>");
    }
    xml += QLatin1String("</sheetData>\n</worksheet>\n");
    return xml;
}

QString SimpleXlsxWriter::columnLetter(int position) {
    QString letters;
    appendColumnLetter(letters, position);
    return letters;
}

QString SimpleXlsxWriter::escapeXml(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    appendEscaped(out, text);
    return out;
}

QByteArray SimpleXlsxWriter::build(const QList<XlsxRow>& rows) {
    // The names are paths inside the zip and must match those in the content types and
    // relationships.
    const std::pair<const char*, QString> parts[] = {
        {"[Content_Types].xml", contentTypes()},
        {"_rels/.rels", packageRels()},
        {"docProps/core.xml", coreProperties()},
        {"docProps/app.xml", appProperties()},
        {"xl/workbook.xml", workbook()},
        {"xl/_rels/workbook.xml.rels", workbookRels()},
        {"xl/worksheets/sheet1.xml", worksheetXml(rows)},
        {"xl/sharedStrings.xml", sharedStrings()},
        {"xl/styles.xml", styles()},
    };

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // An empty array is the sign of failure, here and when an entry cannot be opened.
    if (!zip.open(QuaZip::mdCreate)) return {};
    // Taken once, so that all the entries carry the same time.
    const QDateTime stamp = QDateTime::currentDateTime();
    for (const auto& [name, xml] : parts) {
        QuaZipFile entry(&zip);
        QuaZipNewInfo info(QString::fromLatin1(name));
        info.dateTime = stamp;
        if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) return {};
        const QByteArray utf8 = xml.toUtf8();
        entry.write(utf8);
        // A zip is written one entry at a time, so this one has to be closed before the next is
        // opened.
        entry.close();
    }
    // Closing writes the zip's central directory, without which the bytes are not a readable
    // archive; it must come before they are returned.
    zip.close();
    return bytes;
}
