/*
 * Turns CSV or workbook bytes into student rows in two stages. First csvRows or xlsxRows produces
 * plain rows of text, both feeding a RowSink that drops blank rows, enforces the row and cell
 * limits and remembers file lines. Then parseFile finds the header among those rows, maps its
 * columns to keys and filters the data rows below it. For a workbook, the shared strings have to
 * be loaded before the sheet, since cells refer to them by index. Errors are thrown through fail
 * and reach the caller, except inside firstSheetPart, which catches them and lets the default
 * sheet be read.
 */
#include "features/students/import/student_import_parser.h"

#include "core/network/api_exception.h"
#include "core/utils/static_text.h"
#include "features/students/import/student_import_column.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

namespace {

// Fallback sheet, read when the workbook list gives no usable first sheet or names a part the
// archive does not hold.
constexpr StaticText kSheet1 = u"xl/worksheets/sheet1.xml";
constexpr qsizetype kMaxSmallPartBytes = 4 * 1024 * 1024;  // workbook.xml and its relationships

// Being noreturn, it lets callers carry on below a failed check without a return, as in
// readArchiveBytes, where the code after each call relies on the check having passed.
[[noreturn]] void fail(const QString& message) { throw ApiException(message); }

// Thousands grouped by a space, as the French write them ("20 000").
QString number(qint64 n) {
    QString digits = QString::number(n);
    // Works from the right so that earlier insertions do not shift later positions: 2000000 is cut
    // at 4, then at 1, giving "2 000 000". Three digits or fewer are left alone.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u' ');
    return digits;
}

[[noreturn]] void failTooManyRows() {
    fail(QStringLiteral("Le fichier dépasse la limite de %1 lignes. Découpez-le en plusieurs fichiers.")
             .arg(number(StudentImportParser::kMaxRows)));
}

[[noreturn]] void failTooManyCells() {
    fail(QStringLiteral("Le fichier contient trop de cellules (%1 au plus). Supprimez les colonnes inutiles.")
             .arg(number(StudentImportParser::kMaxCells)));
}

[[noreturn]] void failTooWide() {
    fail(QStringLiteral("Le fichier dépasse la limite de %1 colonnes.").arg(number(StudentImportParser::kMaxColumns)));
}

// A row with no cell at all is blank too, which is what readRow returns for an empty sheet row.
bool isBlank(const QStringList& row) {
    for (const QString& cell : row)
        if (!cell.trimmed().isEmpty()) return false;
    return true;
}

// Raw rows as they are read: blank rows are counted but not kept (they are skipped anyway and can
// never be the header), and the limits are checked as rows arrive.
// Each kept row remembers its line in the file (the sheet's row number, the CSV record's first
// line), which the import's messages name.
class RowSink {
public:
    void add(QStringList row, int line) {
        // Set before the blank test, so that take can tell a file of blank rows from a file with
        // no rows.
        m_sawRow = true;
        if (isBlank(row)) return;
        // Tested before the append: row 20 000 is kept and the next row holding text fails. Blank
        // rows have already returned, so they never use up the limit.
        if (m_rows.size() >= StudentImportParser::kMaxRows) failTooManyRows();
        // Counts the row's full width, empty gaps included. A sheet row whose only cell is in
        // column XFD counts 16 384, so the 123rd such row passes the two million limit.
        m_cells += row.size();
        if (m_cells > StudentImportParser::kMaxCells) failTooManyCells();
        m_rows.append(std::move(row));
        // m_lines grows in step with m_rows: index r in one describes index r in the other, and
        // parseFile depends on that.
        m_lines.append(line);
    }
    // Moves both lists out, so it is meant to be called once, after the last add. A null pointer
    // simply discards the line numbers.
    QList<QStringList> take(QList<int>* lines) {
        // Only blank rows: the caller reports the missing header, as for any file with rows.
        if (m_rows.isEmpty() && m_sawRow) {
            // One row with one empty cell makes the list non-empty, so parseFile reports a missing
            // header instead of an empty file.
            m_rows.append(QStringList{QString()});
            m_lines.append(1);
        }
        if (lines) *lines = std::move(m_lines);
        return std::move(m_rows);
    }

private:
    QList<QStringList> m_rows;
    QList<int> m_lines;
    qsizetype m_cells = 0;
    bool m_sawRow = false;
};

// --- Text ------------------------------------------------------------------------------------------

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII
        // characters. The mask keeps the payload bits of the lead byte.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the input. This test must come before the loop,
        // which reads up to p[i + extra].
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 to
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Windows-1252 for 0x80–0x9F; the five bytes it leaves undefined keep their C1 code point.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Cannot fail: each byte gives exactly one UTF-16 unit, so the output is sized once and fully
// overwritten. Bytes outside 0x80–0x9F equal their code point, as E9 does for "é".
QString fromWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        d[i] = (c >= 0x80 && c <= 0x9F) ? QChar(kCp1252High[c - 0x80]) : QChar(char16_t(c));
    }
    return out;
}

// --- Workbook ----------------------------------------------------------------------------------------

QString partLabel(const QString& name) { return name.section(u'/', -1); }

// The first file entry named exactly `name`, inflated up to the limit while it is read (the size
// the archive announces is not trusted); none when there is no such entry.
std::optional<QByteArray> readArchiveBytes(QuaZip& zip, const QString& name, qsizetype limit) {
    // A missing part is not an error at this level; each caller decides what its absence means.
    if (!zip.setCurrentFile(name, QuaZip::csSensitive)) return std::nullopt;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Fichier illisible : la partie %1 du classeur ne peut pas être ouverte.")
                 .arg(partLabel(name)));
    QByteArray out;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = entry.read(chunk, sizeof chunk);
        if (got < 0)
            fail(QStringLiteral("Fichier illisible : la partie %1 du classeur est endommagée.").arg(partLabel(name)));
        if (got == 0) break;
        // Checked before the append, so the buffer never grows past the limit, whatever the
        // compressed data expands to.
        if (out.size() + got > limit)
            fail(QStringLiteral("Fichier illisible : la partie %1 dépasse %2 Mo une fois décompressée.")
                     .arg(partLabel(name), number(limit / (1024 * 1024))));
        out.append(chunk, qsizetype(got));
    }
    entry.close();
    // The archive's checksum is compared when the entry is closed, once all its bytes have been
    // read. Corrupt data that still inflates is therefore caught only here, after the loop.
    if (entry.getZipError() != UNZ_OK)
        fail(QStringLiteral("Fichier illisible : la partie %1 du classeur est endommagée.").arg(partLabel(name)));
    return out;
}

// XML allows other encodings, but a part whose bytes are not valid UTF-8, such as one opening with
// a UTF-16 mark, is refused before any parsing.
std::optional<QByteArray> readArchiveText(QuaZip& zip, const QString& name, qsizetype limit) {
    std::optional<QByteArray> bytes = readArchiveBytes(zip, name, limit);
    if (bytes && !isValidUtf8(*bytes))
        fail(QStringLiteral("Fichier illisible : la partie %1 du classeur n'est pas en UTF-8.").arg(partLabel(name)));
    return bytes;
}

// A reader that refuses a DTD (and so every entity it could declare) and words its errors in French.
class PartReader {
public:
    PartReader(const QByteArray& bytes, QString name) : m_xml(bytes), m_name(std::move(name)) {}

    QXmlStreamReader& xml() { return m_xml; }

    // The next token; a DTD or a malformed document fails.
    QXmlStreamReader::TokenType next() {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("Fichier illisible : la partie %1 contient une DTD, refusée pour la sécurité.")
                     .arg(partLabel(m_name)));
        if (token == QXmlStreamReader::EntityReference)
            fail(QStringLiteral("Fichier illisible : la partie %1 contient une entité non prise en charge.")
                     .arg(partLabel(m_name)));
        if (token == QXmlStreamReader::Invalid) failMalformed();
        return token;
    }
    bool atEnd() const { return m_xml.atEnd(); }

    // The text of the current element and all its descendants; leaves the reader on its end tag.
    QString elementText() {
        QString text;
        int depth = 1;
        while (depth > 0) {
            switch (next()) {
                case QXmlStreamReader::StartElement:
                    ++depth;
                    break;
                case QXmlStreamReader::EndElement:
                    --depth;
                    break;
                case QXmlStreamReader::Characters:
                    text += m_xml.text();
                    break;
                case QXmlStreamReader::EndDocument:
                    // Does not return, so control never falls into the default case.
                    failMalformed();
                default:
                    break;
            }
        }
        return text;
    }

    // Skips to the end tag of the current element.
    void skipElement() {
        int depth = 1;
        while (depth > 0) {
            const auto token = next();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::EndDocument)
                failMalformed();
        }
    }

    // A reader reports some errors only once the document ends: read it to its end.
    void finish() {
        while (!m_xml.atEnd()) next();
    }

    [[noreturn]] void failMalformed() {
        fail(QStringLiteral("Fichier illisible : la partie %1 du classeur n'est pas un XML valide (ligne %2).")
                 .arg(partLabel(m_name))
                 .arg(m_xml.lineNumber()));
    }

private:
    QXmlStreamReader m_xml;
    QString m_name;
};

// Every "si" entry, its "t" descendants joined without separator.
QStringList readSharedStrings(QuaZip& zip) {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    const std::optional<QByteArray> bytes = readArchiveText(zip, name, StudentImportParser::kMaxInflatedBytes);
    QStringList strings;
    if (!bytes) return strings;
    PartReader reader(*bytes, name);
    qsizetype total = 0;
    while (!reader.atEnd()) {
        if (reader.next() != QXmlStreamReader::StartElement || reader.xml().name() != QLatin1String("si")) continue;
        QString text;
        // Formatted text is split into runs, each with its own "t" at a deeper level.
        // <si><r><t>Du</t></r><r><t>pont</t></r></si> becomes the single entry "Dupont". The "t"
        // elements do not touch depth because elementText consumes their end tag.
        int depth = 1;
        while (depth > 0) {
            const auto token = reader.next();
            if (token == QXmlStreamReader::StartElement) {
                if (reader.xml().name() == QLatin1String("t"))
                    text += reader.elementText();
                else
                    ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::EndDocument) {
                reader.failMalformed();
            }
        }
        // Bounds the table by the same limit as the sheet's cells, before the entry is stored.
        if (++total > StudentImportParser::kMaxCells) failTooManyCells();
        strings.append(std::move(text));
    }
    return strings;
}

// The worksheet the workbook lists first (xl/workbook.xml through its relationships), or none when
// the workbook does not say; a sheet deleted or moved leaves the first one stored under another name.
std::optional<QString> firstSheetPart(QuaZip& zip) {
    try {
        const std::optional<QByteArray> workbook =
            readArchiveText(zip, QStringLiteral("xl/workbook.xml"), kMaxSmallPartBytes);
        if (!workbook) return std::nullopt;
        QString relationId;
        {
            PartReader reader(*workbook, QStringLiteral("xl/workbook.xml"));
            while (!reader.atEnd() && relationId.isEmpty()) {
                if (reader.next() != QXmlStreamReader::StartElement || reader.xml().name() != QLatin1String("sheet"))
                    continue;
                // name() is the local name without its prefix, so "r:id" matches while "sheetId"
                // does not.
                for (const QXmlStreamAttribute& a : reader.xml().attributes())
                    if (a.name() == QLatin1String("id")) relationId = a.value().toString();
                // Only the first sheet counts. If it carries no relationship id, the search stops
                // rather than moving on to the second one.
                if (relationId.isEmpty()) return std::nullopt;
            }
        }
        if (relationId.isEmpty()) return std::nullopt;
        const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
        const std::optional<QByteArray> rels = readArchiveText(zip, relsName, kMaxSmallPartBytes);
        if (!rels) return std::nullopt;
        PartReader reader(*rels, relsName);
        while (!reader.atEnd()) {
            if (reader.next() != QXmlStreamReader::StartElement || reader.xml().name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes attributes = reader.xml().attributes();
            if (attributes.value(QLatin1String("Id")) != relationId) continue;
            const QString target = attributes.value(QLatin1String("Target")).toString();
            if (target.isEmpty()) return std::nullopt;
            // A target is relative to the xl folder unless it starts with a slash:
            // "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" both give
            // "xl/worksheets/sheet2.xml". Archive entry names have no leading slash, and cleanPath
            // resolves any ".." so that the exact lookup can match.
            const QString path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            return QDir::cleanPath(path);
        }
    } catch (const ApiException&) {
        // A workbook list that cannot be read: the sheet stored as sheet1.xml is read instead.
    }
    return std::nullopt;
}

// Expects the reader on the cell's start tag and leaves it on the end tag, so that readRow can go
// on with the next cell. Whatever the type, the whole cell is consumed first, and the text to
// return is chosen afterwards.
QString readCellValue(PartReader& reader, const QString& type, const QStringList& sharedStrings) {
    std::optional<QString> raw;
    QString inlineText;
    int depth = 1;
    while (depth > 0) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.xml().name();
            // Only the first "v" directly under the cell counts. Other elements, such as a
            // formula, are walked through by raising depth, and their text is ignored.
            if (depth == 1 && name == QLatin1String("v") && !raw) {
                raw = reader.elementText();
            } else if (name == QLatin1String("t")) {
                // Inline text sits in a "t" nested one or more levels down, so it is accepted at
                // any depth and its pieces are joined.
                inlineText += reader.elementText();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::EndDocument) {
            reader.failMalformed();
        }
    }
    const QString value = raw.value_or(QString());
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qlonglong i = value.toLongLong(&ok);
        // An index that is not a number or lies outside the table is not fatal: with two shared
        // strings, "3" comes back as the text "3".
        if (ok && i >= 0 && i < sharedStrings.size()) return sharedStrings[qsizetype(i)];
        return value;
    }
    if (type == QLatin1String("inlineStr")) return inlineText;
    return value;
}

// The sheet may leave out empty cells, so each one is placed by its reference and not by its rank.
// Cells at B2 and D2 give a row of four, with the first and third empty.
QStringList readRow(PartReader& reader, const QStringList& sharedStrings) {
    QHash<int, QString> cells;
    int highest = -1;
    int depth = 1;
    while (depth > 0) {
        const auto token = reader.next();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token == QXmlStreamReader::EndDocument) reader.failMalformed();
        if (token != QXmlStreamReader::StartElement) continue;
        // Only cells directly under the row are read. Any other element raises depth, so a "c"
        // nested inside it is not taken for a cell of this row.
        if (depth != 1 || reader.xml().name() != QLatin1String("c")) {
            ++depth;
            continue;
        }
        const QXmlStreamAttributes attributes = reader.xml().attributes();
        const QString reference = attributes.value(QLatin1String("r")).toString();
        const QString type = attributes.value(QLatin1String("t")).toString();
        QString letters = reference;
        // Drops the row number from the reference, "AB12" becoming "AB". Only digits are removed,
        // so any other stray character makes columnLettersToIndex answer -1.
        letters.removeIf([](QChar c) { return c >= u'0' && c <= u'9'; });
        const int position = StudentImportParser::columnLettersToIndex(letters);
        if (position == -2)
            fail(QStringLiteral("Référence de cellule hors limites : %1 (la dernière colonne est XFD).")
                     .arg(reference.left(32)));
        // Read before the position is tested, because the reader has to get past this cell even
        // when its value is dropped for lack of a usable reference.
        QString value = readCellValue(reader, type, sharedStrings);
        if (position < 0) continue;
        // If two cells carry the same reference, the later one replaces the earlier.
        cells.insert(position, std::move(value));
        highest = std::max(highest, position);
    }
    if (highest < 0) return {};
    // Sized once from the highest position, which the -2 check above keeps at 16 383 or less, so a
    // row never exceeds kMaxColumns.
    QStringList row(highest + 1);
    for (auto it = cells.begin(); it != cells.end(); ++it) row[it.key()] = std::move(it.value());
    return row;
}

// --- CSV ---------------------------------------------------------------------------------------------

QList<QStringView> firstLines(QStringView text, int count) {
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < count; ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append(text.mid(start, i - start));
        // Takes "\r\n" as one break; otherwise every Windows line would be followed by an empty
        // one and use up the count twice as fast.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (lines.size() < count && start < text.size()) lines.append(text.mid(start));
    return lines;
}

}  // namespace

std::optional<QString> StudentImportRow::value(const QString& key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return v;
    return std::nullopt;
}

int StudentImportParser::columnLettersToIndex(QStringView letters) {
    if (letters.isEmpty()) return -1;
    qint64 index = 0;
    for (QChar c : letters) {
        if (c < u'A' || c > u'Z') return -1;
        // Base 26 with digits 1 to 26 and no zero: "AB" is 1 × 26 + 2 = 28, returned as 27. "XFD"
        // reaches 16 384, returned as 16 383.
        index = index * 26 + (c.unicode() - 64);
        // Tested at every letter, so a very long reference stops early and index cannot overflow.
        if (index > kMaxColumns) return -2;
    }
    return int(index - 1);
}

QString StudentImportParser::decodeText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (isValidUtf8(view)) {
        QString text = QString::fromUtf8(view);
        // Left in place, the mark would stick to the first cell and keep csvRows from recognising
        // a leading "sep=".
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    // A byte-order mark promised UTF-8 that the rest breaks: the mark is dropped all the same.
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    return fromWindows1252(view);
}

QChar StudentImportParser::detectSeparator(QStringView text) {
    const QList<QStringView> lines = firstLines(text, 10);
    QChar best = u',';
    // Starts below zero so that a candidate found only after the tenth line, with score 0, still
    // beats the default comma.
    qint64 bestScore = -1;
    for (QChar candidate : {QChar(u','), QChar(u';'), QChar(u'\t'), QChar(u'|')}) {
        if (!text.contains(candidate)) continue;
        qint64 score = 0;
        qsizetype previous = -1;
        for (QStringView line : lines) {
            if (line.isEmpty()) continue;
            const qsizetype n = line.count(candidate);
            if (n == 0) continue;
            score += n;
            // Rewards a steady count from one line to the next. For "NOM;PRENOM" then
            // "Du,pont;Marie", ";" scores 1 + 1 + 2 = 4 and "," scores 1. Lines without the
            // candidate are skipped and do not reset the comparison.
            if (n == previous) score += 2;
            previous = n;
        }
        // Strictly greater, so on a tie the earlier candidate in the list wins, the comma first.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

QList<QStringList> StudentImportParser::parseCsv(const QByteArray& bytes) { return csvRows(bytes, nullptr); }

QList<QStringList> StudentImportParser::csvRows(const QByteArray& bytes, QList<int>* lines) {
    QString text = decodeText(bytes);
    if (text.isEmpty()) return {};
    QStringView rest(text);
    int line = 1;     // the physical line being read
    int rowLine = 1;  // the line the current record began on

    QChar separator;
    bool separatorSet = false;
    // A first line such as "sep=;" names the separator and is not data. It is consumed only when a
    // line break follows it; the counters then start at 2 so that reported lines still match the
    // file.
    if (rest.startsWith(QLatin1String("sep="))) {
        qsizetype end = 4;
        while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n') ++end;
        if (end < rest.size()) {
            const QStringView given = rest.mid(4, end - 4).trimmed();
            qsizetype next = end + 1;
            if (rest[end] == u'\r' && next < rest.size() && rest[next] == u'\n') ++next;
            rest = rest.mid(next);
            line = rowLine = 2;
            // A separator of more than one character is not one a cell can be split on: its first.
            if (!given.isEmpty()) {
                separator = given[0];
                separatorSet = true;
            }
        }
    }
    // Runs on the text after the "sep=" line, whose own characters would otherwise weigh in the
    // score.
    if (!separatorSet) separator = detectSeparator(rest);

    RowSink sink;
    QStringList row;
    QString field;
    const qsizetype n = rest.size();
    qsizetype i = 0;
    // Checks the width before appending, so a row holds at most kMaxColumns fields. The field is
    // reset explicitly because it has just been moved from.
    auto endField = [&] {
        if (row.size() >= kMaxColumns) failTooWide();
        row.append(std::move(field));
        field = QString();
    };
    auto endRow = [&] {
        endField();
        sink.add(std::move(row), rowLine);
        row = QStringList();
        rowLine = line;
    };
    // A field's text is appended a run at a time (between the quotes, then up to the separator),
    // not a character at a time.
    while (i < n) {
        // At the start of a field.
        if (rest[i] == u'"') {
            ++i;
            qsizetype run = i;
            for (;;) {
                // A quote that is never closed takes the rest of the text as its field, and the
                // record is closed further down.
                if (i >= n) {
                    field += rest.sliced(run, i - run);
                    break;
                }
                if (rest[i] == u'"') {
                    field += rest.sliced(run, i - run);
                    // A doubled quote stands for one literal quote: "a""b" gives a"b. The new run
                    // starts after the pair, so neither quote is copied with it.
                    if (i + 1 < n && rest[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        run = i;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (rest[i] == u'\n') ++line;  // a line break inside quotes: the record goes on
                ++i;
            }
        }
        // The rest of the field, up to the separator or the end of the line.
        bool separatorHit = false;
        bool rowEnded = false;
        // Text after a closing quote is kept and joined to the field, so "ab"cd gives abcd. When
        // nothing is left, from and to both equal n and the slice is empty.
        const qsizetype from = i;
        qsizetype to = n;
        while (i < n) {
            const QChar c = rest[i];
            if (c == separator) {
                to = i;
                ++i;
                separatorHit = true;
                break;
            }
            if (c == u'\r' || c == u'\n') {
                to = i;
                ++i;
                if (c == u'\r' && i < n && rest[i] == u'\n') ++i;
                ++line;
                rowEnded = true;
                break;
            }
            ++i;
        }
        field += rest.sliced(from, to - from);
        if (rowEnded) {
            endRow();
        } else if (separatorHit) {
            endField();
            // Without this, "a;b;" would leave the loop with its row never handed to the sink. A
            // text ending in a line break gets no extra row, since its last record is already
            // closed.
            if (i >= n) endRow();  // a separator ends the text: one more, empty, field
        } else {
            endRow();  // the text ends in this field
        }
    }
    return sink.take(lines);
}

QList<QStringList> StudentImportParser::parseXlsx(const QByteArray& bytes) { return xlsxRows(bytes, nullptr); }

QList<QStringList> StudentImportParser::xlsxRows(const QByteArray& bytes, QList<int>* lines) {
    // QBuffer needs a non-const array. The copy shares its data with the original, and it is
    // declared before the buffer and the zip so that it outlives both.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        fail(QStringLiteral("Fichier illisible : ce n'est pas un classeur Excel (.xlsx) valide."));
    if (zip.getEntriesCount() > kMaxArchiveEntries)
        fail(QStringLiteral("Fichier illisible : le classeur contient trop de parties."));

    const QStringList sharedStrings = readSharedStrings(zip);
    std::optional<QByteArray> sheet;
    QString sheetName = kSheet1;
    // A list that points at sheet1.xml anyway is left to the fallback below, so that part is not
    // read twice. A listed part that exists but is damaged does fail; only a missing one leads to
    // the fallback.
    if (const std::optional<QString> first = firstSheetPart(zip); first && *first != kSheet1) {
        sheet = readArchiveText(zip, *first, kMaxInflatedBytes);
        if (sheet) sheetName = *first;
    }
    if (!sheet) sheet = readArchiveText(zip, kSheet1, kMaxInflatedBytes);
    if (!sheet) fail(QStringLiteral("Feuille Excel introuvable (sheet1)."));

    PartReader reader(*sheet, sheetName);
    RowSink sink;
    int line = 0;
    while (!reader.atEnd()) {
        if (reader.next() != QXmlStreamReader::StartElement || reader.xml().name() != QLatin1String("row")) continue;
        // The sheet's own row number; a row without one follows the previous.
        bool numbered = false;
        const int given = reader.xml().attributes().value(QLatin1String("r")).toInt(&numbered);
        line = numbered && given > 0 ? given : line + 1;
        // readRow consumes everything up to the row's end tag, so this loop resumes between rows.
        sink.add(readRow(reader, sharedStrings), line);
    }
    return sink.take(lines);
}

namespace {

// All four names must stand in the same row, in any order, so title lines above the header are
// passed over. The result is an index into the kept rows, not a line of the file.
int findHeaderRowIndex(const QList<QStringList>& rows) {
    for (qsizetype r = 0; r < rows.size(); ++r) {
        bool code = false, last = false, first = false, number = false;
        for (const QString& cell : rows[r]) {
            const QString h = normalizeImportHeader(cell);
            code |= h == QLatin1String("CODE_CLASSE");
            last |= h == QLatin1String("NOM");
            first |= h == QLatin1String("PRENOM");
            number |= h == QLatin1String("MATRICULE");
        }
        if (code && last && first && number) return int(r);
    }
    return -1;
}

// Pairs each known column's key with its position in the header. Headers absent from the column
// table are ignored, so their cells never reach a student row.
QList<std::pair<QString, int>> buildColumnMap(const QStringList& header) {
    QHash<QString, QString> lookup;
    for (const StudentImportColumn& column : studentImportColumns())
        lookup.insert(normalizeImportHeader(column.header), column.key);
    QList<std::pair<QString, int>> map;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const auto it = lookup.constFind(normalizeImportHeader(header[i]));
        if (it == lookup.constEnd()) continue;
        bool replaced = false;
        for (auto& entry : map)
            if (entry.first == *it) {
                // With NOM in positions 1 and 4, the single entry ends up at 4. One entry per key
                // is what lets StudentImportRow::value stop at the first match.
                entry.second = int(i);  // the right-most one counts; the key keeps its place
                replaced = true;
            }
        if (!replaced) map.append({*it, int(i)});
    }
    return map;
}

// Gathers every missing header before failing, so one message names them all. It checks that the
// columns exist, not that their cells are filled.
void ensureRequiredColumns(const QList<std::pair<QString, int>>& map) {
    QStringList missing;
    for (const StudentImportColumn& column : studentImportColumns()) {
        if (!column.required) continue;
        const bool present = std::any_of(map.begin(), map.end(), [&](const auto& e) { return e.first == column.key; });
        if (!present) missing << column.header;
    }
    if (!missing.isEmpty())
        fail(QStringLiteral("Colonnes obligatoires manquantes : ") + missing.join(QStringLiteral(", ")));
}

// Only the first cell is looked at, and a "#" there drops the whole row whatever the other cells
// hold.
bool isCommentRow(const QStringList& row) { return !row.isEmpty() && row[0].trimmed().startsWith(u'#'); }

// Sees mapped columns only: a row with text solely under unknown headers counts as empty, although
// it passed isBlank.
bool isEmptyDataRow(const StudentImportRow& row) {
    for (const auto& entry : row.entries)
        if (!entry.second.trimmed().isEmpty()) return false;
    return true;
}

bool isExampleRow(const StudentImportRow& row) {
    // The match ignores case and is limited to the bare word or the word with a hyphen:
    // "exemple-001" is skipped, "EXEMPLE1" is kept as a student.
    const QString number = row.text(QStringLiteral("registration_number")).trimmed().toUpper();
    return number == QLatin1String("EXEMPLE") || number.startsWith(QLatin1String("EXEMPLE-"));
}

}  // namespace

QList<StudentImportRow> StudentImportParser::parseFile(const QByteArray& bytes, const QString& fileName) {
    // Comes before any decoding or inflating, so an oversized file costs nothing more than this
    // comparison.
    if (bytes.size() > kMaxFileBytes)
        fail(QStringLiteral("Fichier trop volumineux : %1 Mo au plus.").arg(number(kMaxFileBytes / (1024 * 1024))));
    QList<int> lines;
    const QList<QStringList> rows = fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
                                        ? xlsxRows(bytes, &lines)
                                        : csvRows(bytes, &lines);
    if (rows.isEmpty()) fail(QStringLiteral("Le fichier est vide."));

    const int headerIndex = findHeaderRowIndex(rows);
    if (headerIndex < 0)
        fail(QStringLiteral(
            "En-tête introuvable. Utilisez le modèle avec les colonnes CODE_CLASSE, NOM, PRENOM, MATRICULE."));
    const QList<std::pair<QString, int>> map = buildColumnMap(rows[headerIndex]);
    ensureRequiredColumns(map);

    QList<StudentImportRow> out;
    for (qsizetype r = headerIndex + 1; r < rows.size(); ++r) {
        const QStringList& raw = rows[r];
        // The comment test needs the raw row, since the first cell may belong to a column that is
        // not mapped.
        if (isBlank(raw) || isCommentRow(raw)) continue;
        StudentImportRow row;
        row.line = r < lines.size() ? lines[r] : int(r) + 1;
        for (const auto& [key, position] : map)
            if (position < raw.size()) row.entries.append({key, raw[position].trimmed()});
        if (isEmptyDataRow(row) || isExampleRow(row)) continue;
        out.append(std::move(row));
    }
    // Reached when the header is valid but every row below it was a comment, empty or an example,
    // so a returned list is never empty.
    if (out.isEmpty()) fail(QStringLiteral("Aucune ligne d'élève trouvée dans le fichier."));
    return out;
}
