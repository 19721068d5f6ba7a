// The student import parser on outside files. The first byte picks how the rest is handed over:
//   0  CSV text (any encoding)                1  a whole .xlsx archive
//   2  the worksheet part of a workbook       3  shared strings, a 0 byte, then the worksheet
// Modes 2 and 3 zip the parts here (stored, not deflated), so the XML readers are reached without
// the fuzzer having to invent a ZIP. Whatever the file, the parser gives rows or a French
// ApiException: nothing else escapes, and the rows keep the contract (known keys, trimmed values,
// within the limits).
#include "fuzz_support.h"

#include "core/network/api_exception.h"
#include "features/students/import/student_import_column.h"
#include "features/students/import/student_import_parser.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QSet>

namespace {

QByteArray zipParts(const QList<std::pair<QString, QByteArray>>& parts) {
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip archive(&buffer);
    FuzzSupport::check(archive.open(QuaZip::mdCreate), "a ZIP can be written");
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&archive);
        // Stored, not deflated: the parser reads either through the same calls, and a deflate
        // stream set up and torn down for every part cost more than the parse itself.
        FuzzSupport::check(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0, 0), "a ZIP entry opens");
        file.write(bytes);
        file.close();
    }
    archive.close();
    return out;
}

const QSet<QString>& knownKeys() {
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        for (const StudentImportColumn& column : studentImportColumns()) out.insert(column.key);
        return out;
    }();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 4;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray file;
    QString name = QStringLiteral("eleves.xlsx");
    switch (mode) {
        case 0:
            file = rest;
            name = QStringLiteral("eleves.csv");
            break;
        case 1:
            file = rest;
            break;
        case 2:
            file = zipParts({{QStringLiteral("xl/worksheets/sheet1.xml"), rest}});
            break;
        default: {
            const qsizetype split = rest.indexOf('\0');
            const QByteArray shared = split < 0 ? QByteArray() : rest.left(split);
            const QByteArray sheet = split < 0 ? rest : rest.mid(split + 1);
            file = zipParts({{QStringLiteral("xl/sharedStrings.xml"), shared},
                             {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
        }
    }

    QList<StudentImportRow> rows;
    try {
        rows = StudentImportParser::parseFile(file, name);
    } catch (const ApiException& e) {
        FuzzSupport::check(!e.message().isEmpty(), "a refusal says why");
        return 0;
    } catch (const std::exception& e) {
        FuzzSupport::fail("only ApiException leaves the parser", QString::fromUtf8(e.what()));
    }
    FuzzSupport::check(!rows.isEmpty(), "a file without rows is refused");
    FuzzSupport::check(rows.size() <= StudentImportParser::kMaxRows, "at most the row limit");
    for (const StudentImportRow& row : rows) {
        bool anyText = false;
        for (const auto& [key, value] : row.entries) {
            FuzzSupport::check(knownKeys().contains(key), "a key names a column", key);
            FuzzSupport::check(value == value.trimmed(), "values are trimmed", value);
            anyText |= !value.isEmpty();
        }
        FuzzSupport::check(anyText, "a kept row holds text");
    }
    return 0;
}
