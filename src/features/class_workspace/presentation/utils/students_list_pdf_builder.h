// The A4 list of a class's students as the students tab shows them: the school, its section and
// degree, the class and the school year above a numbered table of names, sex and matricule.
#pragma once

#include "core/media/pdf_document.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>

struct StudentsListPdfInput {
    QString schoolName;
    QString sectionTitle;
    QString degreeTitle;
    QString classLabel;
    QString schoolYearTitle;
    struct Row {
        QString name;
        QString gender;
        QString matricule;
    };
    QList<Row> rows;
};

namespace StudentsListPdfBuilder {

inline const QString kTitle = QStringLiteral("Liste des élèves");

// One printed row of a registration: the person's full name, else its name parts, else "N/A";
// "M" / "F" only for exactly "male" / "female".
StudentsListPdfInput::Row rowOf(const JsonObject& registration);
PdfDocument document(const StudentsListPdfInput& input);
// "Liste élèves " + the class label with "/" as "-" + ".pdf".
QString fileName(const QString& classLabel);

}  // namespace StudentsListPdfBuilder
