/*
 * Passes the PDF to the app's preview dialog under a fixed French title and waits for that call to
 * complete.
 */
#include "core/utils/web_pdf_external_preview_stub.h"

#include "core/media/app_pdf_preview_page.h"

QCoro::Task<> showExternalPdfPreview(QWidget* context, QString fileName, PdfPageFormat pageFormat, QByteArray bytes) {
    co_await AppPdfPreviewDialog::show(context, std::move(fileName), std::move(bytes),
                                       QStringLiteral("Notes de l'élève"), pageFormat);
}
