// Cell texts of the import template: whatever a cell holds, the written workbook reopens and each
// cell reads back as its text without the characters XML cannot hold.
#include "fuzz_support.h"

#include "core/utils/simple_xlsx_writer.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

constexpr char16_t kRowBreak = 0x1E;   // splits the input into rows
constexpr char16_t kCellBreak = 0x1F;  // and rows into cells
constexpr char16_t kRequired = 0x01;   // a cell starting with it is required

bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// What a reader sees of `text`: characters XML cannot hold dropped, line ends as XML reads them.
QString expected(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (!c.isSurrogate() && allowedInXml(c.unicode())) {
            out += c;
        }
    }
    return out;
}

QString lineEnds(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n'); }

QByteArray sheetXml(const QByteArray& workbook) {
    QByteArray bytes = workbook;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    FuzzSupport::check(zip.open(QuaZip::mdUnzip), "the workbook reopens as a ZIP");
    FuzzSupport::check(zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")), "the sheet is there");
    QuaZipFile entry(&zip);
    FuzzSupport::check(entry.open(QIODevice::ReadOnly), "the sheet opens");
    return entry.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;  // a template row, not a book
    const QString input = FuzzSupport::text(data, size);
    QList<XlsxRow> rows;
    for (const QString& line : input.split(QChar(kRowBreak))) {
        XlsxRow row;
        for (QString cell : line.split(QChar(kCellBreak))) {
            const bool required = cell.startsWith(QChar(kRequired));
            if (required) cell.remove(0, 1);
            row.append({cell, required});
        }
        rows.append(row);
    }

    // The cells are checked in the worksheet part as it is zipped; the whole workbook (zip, reopen)
    // for one input in 64 (chosen by the input's own hash, so a run replays alike): a workbook costs
    // about 10 ms, which would keep the run far from millions of inputs.
    const QByteArray sheet = SimpleXlsxWriter::worksheetXml(rows).toUtf8();
    if (qHash(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), 0) % 64 == 0) {
        const QByteArray workbook = SimpleXlsxWriter::build(rows);
        FuzzSupport::check(!workbook.isEmpty(), "a workbook is written", input);
        FuzzSupport::check(sheetXml(workbook) == sheet, "the zipped sheet is the sheet part", input);
    }

    // Each cell's runs in order: its text, then "*" when required.
    QXmlStreamReader xml(sheet);
    QList<QStringList> cells;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("c")) cells.append(QStringList());
        if (xml.name() == QLatin1String("t") && !cells.isEmpty()) cells.last().append(xml.readElementText());
    }
    FuzzSupport::check(!xml.hasError(), "the sheet is well-formed XML", xml.errorString() + u' ' + input);

    qsizetype i = 0;
    for (const XlsxRow& row : rows) {
        for (const XlsxCell& cell : row) {
            FuzzSupport::check(i < cells.size(), "every cell is written", input);
            const QStringList& runs = cells[i++];
            FuzzSupport::check(runs.size() == (cell.required ? 2 : 1), "one run per text", input);
            FuzzSupport::check(lineEnds(runs[0]) == lineEnds(expected(cell.text)), "the cell reads back as written",
                               runs[0] + u'|' + cell.text);
            if (cell.required) FuzzSupport::check(runs[1] == QLatin1String("*"), "a required cell ends with a star");
        }
    }
    FuzzSupport::check(i == cells.size(), "no extra cell", input);
    return 0;
}
