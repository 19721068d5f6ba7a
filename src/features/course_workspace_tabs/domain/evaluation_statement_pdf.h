// The printed statement of an evaluation: an A4 sheet with the school, class, year and course, a
// framed box with the evaluation's title, maximum, period or exam and date, then the statement.
#pragma once

#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "core/media/pdf_document.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

struct EvaluationStatementSheet {
    QString schoolName;         // "École" when none is known
    QString degreeSchoolTitle;  // left out when empty
    QString classLine;
    QString yearLine;
    QString courseTitle;
    QString title;
    double max = 0;
    QString kindLabel;          // "Période" or "Examen"
    QString periodOrExamTitle;  // the kind line is left out when empty
    QString dateLabel;          // "dd/MM/yyyy", left out when empty
    QString statement;          // stored Delta JSON or plain text

    // The header values from the workspace: the class's own degree school, else the selected one;
    // the selected school's name, else that degree school's school, else "École".
    static EvaluationStatementSheet forContext(const CourseWorkspaceContext& context);
};

class EvaluationStatementPdf {
public:
    static PdfDocument document(const EvaluationStatementSheet& sheet);
    static QCoro::Task<QByteArray> build(EvaluationStatementSheet sheet);
    // "Enonce " + the title with "/" as "-" and < > : " \ | ? * removed + ".pdf".
    static QString fileName(const QString& title);
};
