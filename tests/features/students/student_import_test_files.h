// Import files built for the tests: workbooks zipped from their parts (any part, any sheet name,
// a part inflating to a given size), a ";" table turned into a workbook with shared strings and
// numeric cells, and the fixtures of tests/fixtures/students/import/.
#pragma once

#include "core/utils/simple_xlsx_writer.h"

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace ImportFiles {

using Parts = QList<std::pair<QString, QByteArray>>;

// A part whose content is written by `fill`, in as many pieces as it likes.
struct StreamedPart {
    QString name;
    std::function<void(QIODevice&)> fill;
};

inline QByteArray zip(const Parts& parts, const QList<StreamedPart>& streamed = {}) {
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdCreate)) return {};
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&archive);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(bytes);
        file.close();
    }
    for (const StreamedPart& part : streamed) {
        QuaZipFile file(&archive);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.name), nullptr, 0, Z_DEFLATED, 1);
        part.fill(file);
        file.close();
    }
    archive.close();
    return out;
}

inline QByteArray workbookXml(const QStringList& sheetNames) {
    QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    for (int i = 0; i < sheetNames.size(); ++i)
        xml += QStringLiteral(R"(<sheet name="%1" sheetId="%2" r:id="rId%2"/>)").arg(sheetNames[i]).arg(i + 1).toUtf8();
    return xml + "</sheets></workbook>";
}

// Relationship rIdN → the N-th target.
inline QByteArray relsXml(const QStringList& targets) {
    QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (int i = 0; i < targets.size(); ++i)
        xml +=
            QStringLiteral(
                R"(<Relationship Id="rId%1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="%2"/>)")
                .arg(i + 1)
                .arg(targets[i])
                .toUtf8();
    return xml + "</Relationships>";
}

inline QByteArray sheetXml(const QByteArray& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// A workbook of one sheet stored as sheet1.xml, listed by the workbook.
inline QByteArray oneSheet(const QByteArray& rows, const QByteArray& sharedStrings = {}) {
    Parts parts{{QStringLiteral("xl/workbook.xml"), workbookXml({QStringLiteral("Feuil1")})},
                {QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml({QStringLiteral("worksheets/sheet1.xml")})},
                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}};
    if (!sharedStrings.isEmpty()) parts.append({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
    return zip(parts);
}

inline QString xmlEscaped(const QString& text) { return SimpleXlsxWriter::escapeXml(text); }

// Every text cell goes to the shared strings (each distinct text once); a cell made only of
// digits is written as a number, as a spreadsheet stores a date typed as a date.
inline QByteArray workbookFromTable(const QList<QStringList>& table) {
    QStringList strings;
    QHash<QString, int> index;
    QByteArray rows;
    for (int r = 0; r < table.size(); ++r) {
        rows += QByteArray("<row r=\"") + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < table[r].size(); ++c) {
            const QString value = table[r][c];
            if (value.isEmpty()) continue;
            const QByteArray ref = (SimpleXlsxWriter::columnLetter(c) + QString::number(r + 1)).toUtf8();
            bool number = false;
            value.toLongLong(&number);
            if (number) {
                rows += "<c r=\"" + ref + "\"><v>" + value.toUtf8() + "</v></c>";
                continue;
            }
            if (!index.contains(value)) {
                index.insert(value, int(strings.size()));
                strings << value;
            }
            rows += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(index.value(value)) + "</v></c>";
        }
        rows += "</row>";
    }
    QByteArray shared =
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (const QString& s : strings) shared += "<si><t xml:space=\"preserve\">" + xmlEscaped(s).toUtf8() + "</t></si>";
    shared += "</sst>";
    return oneSheet(rows, shared);
}

// A missing fixture fails the calling test (an empty file would hide a typo).
inline QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/fixtures/students/import/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "fixture introuvable : " << name.toStdString();
        return {};
    }
    return file.readAll();
}

// A ";" table fixture (UTF-8) as rows of cells.
inline QList<QStringList> table(const QString& name) {
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(fixture(name)).split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r')) l.chop(1);
        if (!l.isEmpty()) rows << l.split(u';');
    }
    return rows;
}

}  // namespace ImportFiles
