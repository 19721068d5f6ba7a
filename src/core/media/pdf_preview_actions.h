// The two actions of every PDF preview: download (file saver + snack bar) and print (the host's
// print service). Neither lets an error escape: failures become snack bars.
#pragma once

#include "core/media/pdf_page_format.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <exception>

class PdfPreviewActions {
public:
    // Adds ".pdf" when the name lacks it (any case), saves, and tells where the file went.
    static QCoro::Task<> downloadPdf(QWidget* context, QString dialogTitle, QString fileName, QByteArray bytes);
    // Hands the document to the print dialog under the job name. The pages print at their own
    // size; the format is the one the document was made for.
    static QCoro::Task<> printPdf(QWidget* context, QString jobName, PdfPageFormat pageFormat, QByteArray bytes);
};

// The snack bar text of a failed download.
QString pdfDownloadErrorText(const std::exception& error);
