// The two template files handed out for the student import: headers only, CSV or XLSX.
#pragma once

#include "core/utils/simple_xlsx_writer.h"
#include "features/students/import/student_import_column.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class StudentImportTemplateFormat { csv, xlsx };

class StudentImportTemplate {
public:
    StudentImportTemplate() = delete;

    static QByteArray buildBytes(StudentImportTemplateFormat format);
    // The 24 labels, required ones followed by "*".
    static QStringList buildHeaderRow();
    static QString headerLabel(const StudentImportColumn& column);
    // One row of bold cells; the writer adds the red "*" of required columns.
    static QList<XlsxRow> buildXlsxRows();
    // UTF-8 with a byte-order mark, fields joined by ";", CR LF between rows and none after the
    // last. A field is quoted only when it holds ";", CR, LF or a double quote, or begins or ends
    // with a space.
    static QByteArray buildCsvBytes(const QList<QStringList>& rows);

    static QString fileName(StudentImportTemplateFormat format);
};
