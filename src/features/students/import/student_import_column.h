// The 24 columns of a student import file (workbook or CSV), in the order of the templates, the
// guide and the required-column checks, and the comparable form of a header cell.
#pragma once

#include <QList>
#include <QString>

#include <optional>

struct StudentImportColumn {
    QString key;     // the field name in a parsed row
    QString header;  // the column title in files, without the required mark
    bool required = false;
    QString example;  // printed by the guide for optional columns; may be empty
};

// The constant, ordered list of the 24 columns (8 required, then 16 optional).
const QList<StudentImportColumn>& studentImportColumns();

// Trimmed, upper-cased, "*" removed, trimmed again, each single space and "-" made "_", É È Ê → E
// and À → A. POST-NOM, post nom and Post-Nom* all give POST_NOM.
QString normalizeImportHeader(const std::optional<QString>& text);
