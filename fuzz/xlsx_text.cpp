// Cell texts of the import template: whatever a cell holds, the written workbook reopens and each
// cell reads back as its text without the characters XML cannot hold.
#include "fuzz_support.h"

#include "core/utils/simple_xlsx_writer.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QStringTokenizer>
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
    out.reserve(text.size());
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

// The sheet as the checks read it. Qt 6.4's reader reallocates its token buffer at every token
// while that buffer holds 256 characters or fewer (it reserves 256 on a buffer of just that size);
// a first token longer than that grows it for the whole read. A comment after the declaration is
// that token; the rest is the sheet byte for byte, on the same lines.
QByteArray readable(const QByteArray& sheet) {
    static const QByteArray kComment = "<!--" + QByteArray(300, '-').replace("--", "- ") + "-->";
    const qsizetype prolog = sheet.startsWith("<?xml") ? sheet.indexOf("?>") : -1;
    if (prolog < 0) return sheet;
    QByteArray out = sheet;
    out.insert(prolog + 2, kComment);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;  // a template row, not a book
    const QString input = FuzzSupport::text(data, size);
    QList<XlsxRow> rows;
    rows.reserve(input.count(QChar(kRowBreak)) + 1);
    for (const QStringView line : QStringView(input).tokenize(QChar(kRowBreak))) {
        XlsxRow row;
        row.reserve(line.count(QChar(kCellBreak)) + 1);
        for (const QStringView cell : line.tokenize(QChar(kCellBreak))) {
            const bool required = cell.startsWith(QChar(kRequired));
            row.append({(required ? cell.sliced(1) : cell).toString(), required});
        }
        rows.append(std::move(row));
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

    // Each cell's runs in order: its text, then "*" when required. The runs of every cell are kept
    // in one list, each cell remembering where its own begin.
    qsizetype written = 0;
    for (const XlsxRow& row : rows) written += row.size();
    QStringList runs;
    QList<qsizetype> firstRun;
    runs.reserve(written * 2);
    firstRun.reserve(written + 1);
    QXmlStreamReader xml(readable(sheet));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("c")) firstRun.append(runs.size());
        if (xml.name() == QLatin1String("t") && !firstRun.isEmpty()) runs.append(xml.readElementText());
    }
    FuzzSupport::check(!xml.hasError(), "the sheet is well-formed XML",
                       [&] { return xml.errorString() + u' ' + input; });
    const qsizetype cells = firstRun.size();
    firstRun.append(runs.size());

    qsizetype i = 0;
    for (const XlsxRow& row : rows) {
        for (const XlsxCell& cell : row) {
            FuzzSupport::check(i < cells, "every cell is written", input);
            const qsizetype first = firstRun[i];
            const qsizetype count = firstRun[++i] - first;
            FuzzSupport::check(count == (cell.required ? 2 : 1), "one run per text", input);
            FuzzSupport::check(lineEnds(runs[first]) == lineEnds(expected(cell.text)), "the cell reads back as written",
                               [&] { return runs[first] + u'|' + cell.text; });
            if (cell.required)
                FuzzSupport::check(runs[first + 1] == QLatin1String("*"), "a required cell ends with a star");
        }
    }
    FuzzSupport::check(i == cells, "no extra cell", input);
    return 0;
}
