// The grades PDF of one student: the school's heading block and the grade grid on A4 landscape,
// drawn from the same computed grid as the screen.
#pragma once

#include "features/grades/domain/student_grading_grid.h"

#include "core/media/pdf_document.h"
#include "core/media/pdf_page_format.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

class StudentGradingPdfBuilder {
public:
    StudentGradingPdfBuilder() = delete;

    // A4 landscape with 24-pt margins.
    static const PdfPageFormat& pageFormat();

    // The document's blocks; a grid wider than the page is shrunk to the printable width.
    static PdfDocument document(const StudentEvaluationsResponseModel& response, const QString& studentName,
                                const StudentGradingGrid& grid);
    // Warms the fonts, then writes the document on a worker thread.
    static QCoro::Task<QByteArray> build(StudentEvaluationsResponseModel response, QString studentName,
                                         StudentGradingGrid grid);

    // The column widths in points (28, 150, 32 per score, term and grand-total column), before any shrinking.
    static QList<double> columnWidths(const StudentGradingGrid& grid);
};
