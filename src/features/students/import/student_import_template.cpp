/*
 * Builds both template formats from the shared list of import columns, so their headers follow the
 * same order. The CSV path writes the required mark into the text, while the XLSX path hands the
 * required flag to the writer.
 */
#include "features/students/import/student_import_template.h"

namespace {

// Inner quotes are doubled before the field is wrapped: a;b becomes "a;b", and x"y becomes "x""y".
QString csvField(const QString& field) {
    const bool quote = field.contains(u';') || field.contains(u'\r') || field.contains(u'\n') || field.contains(u'"') ||
                       field.startsWith(u' ') || field.endsWith(u' ');
    if (!quote) return field;
    QString escaped = field;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

}  // namespace

QByteArray StudentImportTemplate::buildBytes(StudentImportTemplateFormat format) {
    if (format == StudentImportTemplateFormat::xlsx) return SimpleXlsxWriter::build(buildXlsxRows());
    return buildCsvBytes({buildHeaderRow()});
}

QStringList StudentImportTemplate::buildHeaderRow() {
    QStringList labels;
    for (const StudentImportColumn& column : studentImportColumns()) labels << headerLabel(column);
    return labels;
}

QString StudentImportTemplate::headerLabel(const StudentImportColumn& column) {
    return column.required ? column.header + u'*' : column.header;
}

QList<XlsxRow> StudentImportTemplate::buildXlsxRows() {
    XlsxRow row;
    // Passes the bare header, not headerLabel: the writer adds its own star, so a required column
    // would otherwise show two.
    for (const StudentImportColumn& column : studentImportColumns()) row.append({column.header, column.required});
    return {row};
}

QByteArray StudentImportTemplate::buildCsvBytes(const QList<QStringList>& rows) {
    // The byte-order mark lets spreadsheet programs recognise UTF-8, without which accented
    // headers may be misread.
    QByteArray out("\xEF\xBB\xBF");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0) out += "\r\n";
        QStringList fields;
        for (const QString& field : rows[r]) fields << csvField(field);
        out += fields.join(u';').toUtf8();
    }
    return out;
}

QString StudentImportTemplate::fileName(StudentImportTemplateFormat format) {
    return format == StudentImportTemplateFormat::xlsx ? QStringLiteral("modele_inscription_eleves.xlsx")
                                                       : QStringLiteral("modele_inscription_eleves.csv");
}
