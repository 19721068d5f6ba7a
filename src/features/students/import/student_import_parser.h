// Reads the bytes of a student import file — a workbook (.xlsx) or delimited text — into student
// rows keyed by column. Pure and stateless, so it may run on a worker thread. Every failure is an
// ApiException with a French message; files that are too big, too wide, too long, compressed to
// inflate past the limit, or that carry a DTD are refused the same way, never read blindly.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One student row: column key → trimmed cell text, in the order of the file's header. A column
// absent from the file, or past the end of a shorter row, has no entry.
struct StudentImportRow {
    QList<std::pair<QString, QString>> entries;
    int line = 0;  // its line in the file (the header being line 1 of a plain file), 0 when unknown

    std::optional<QString> value(const QString& key) const;
    // The value, or the empty text when there is none.
    QString text(const QString& key) const { return value(key).value_or(QString()); }
    // The same values, wherever they stand in the file.
    bool operator==(const StudentImportRow& other) const { return entries == other.entries; }
};

class StudentImportParser {
public:
    StudentImportParser() = delete;

    static constexpr qsizetype kMaxFileBytes = 10 * 1024 * 1024;
    static constexpr qsizetype kMaxInflatedBytes = 50 * 1024 * 1024;  // per workbook part, as it inflates
    static constexpr int kMaxRows = 20000;                            // rows holding any text
    static constexpr int kMaxColumns = 16384;                         // A … XFD
    static constexpr qsizetype kMaxCells = 2000000;                   // cells kept over the whole file
    static constexpr int kMaxArchiveEntries = 10000;

    // A name ending in ".xlsx" (any case) is read as a workbook, any other as CSV text.
    static QList<StudentImportRow> parseFile(const QByteArray& bytes, const QString& fileName);

    // The rows and cells as they stand in the file, before the header is looked for.
    static QList<QStringList> parseXlsx(const QByteArray& bytes);
    static QList<QStringList> parseCsv(const QByteArray& bytes);

    // UTF-8 (a byte-order mark dropped) when the bytes are valid UTF-8, else Windows-1252: a
    // spreadsheet's ";" export on Windows is in that code page.
    static QString decodeText(const QByteArray& bytes);
    // "A" → 0, "Z" → 25, "AA" → 26; -1 for no letter or a character other than A–Z; -2 past XFD.
    static int columnLettersToIndex(QStringView letters);
    // Among ",", ";", tab and "|", the separator that scores best over the first 10 lines.
    static QChar detectSeparator(QStringView text);

private:
    // The same rows, with each row's line in the file when `lines` is given.
    static QList<QStringList> xlsxRows(const QByteArray& bytes, QList<int>* lines);
    static QList<QStringList> csvRows(const QByteArray& bytes, QList<int>* lines);
};
