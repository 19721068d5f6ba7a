/*
 * Runs the download and print actions of a preview as coroutines that wait on a dialog or service
 * and report through snack bars. Both watch the context widget through a QPointer, since it can be
 * destroyed during the wait. Exceptions end in the catch blocks, which show nothing once the
 * widget is gone.
 */
#include "core/media/pdf_preview_actions.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/app_file_saver.h"
#include "platform/plugin_registry.h"

#include <QPointer>
#include <QWidget>

#include <stdexcept>

QString pdfDownloadErrorText(const std::exception& error) {
    return QStringLiteral("Impossible de télécharger le PDF : ") + UserFacingError::message(error);
}

QCoro::Task<> PdfPreviewActions::downloadPdf(QWidget* context, QString dialogTitle, QString fileName,
                                             QByteArray bytes) {
    QPointer<QWidget> guard(context);
    try {
        // "liste" becomes "liste.pdf", while "liste.PDF" stays as it is; an empty name becomes
        // ".pdf".
        if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
        const QStringList extensions(QStringLiteral("pdf"));  // GCC 12 rejects a braced list inside co_await
        const AppFileSaveResult result =
            co_await AppFileSaver::saveBytes(context, extensions, bytes, dialogTitle, fileName);
        // The save may have succeeded even though the widget is gone; only the message is dropped.
        if (!guard) co_return;
        switch (result.outcome) {
            case AppFileSaveOutcome::cancelled:
                break;
            case AppFileSaveOutcome::saved:
                // The path is optional: without one, the message names the downloads folder
                // instead.
                SnackBar::success(guard, result.path ? QStringLiteral("PDF téléchargé : ") + *result.path
                                                     : QStringLiteral("PDF téléchargé dans Téléchargements."));
                break;
            case AppFileSaveOutcome::shared:
                SnackBar::success(guard, QStringLiteral("PDF prêt à enregistrer."));
                break;
        }
    } catch (const std::exception& e) {
        if (guard) SnackBar::error(guard, pdfDownloadErrorText(e));
    } catch (...) {
        if (guard) SnackBar::error(guard, pdfDownloadErrorText(std::runtime_error("erreur inattendue")));
    }
}

QCoro::Task<> PdfPreviewActions::printPdf(QWidget* context, QString jobName, PdfPageFormat /*pageFormat*/,
                                          QByteArray bytes) {
    QPointer<QWidget> guard(context);
    try {
        auto* printing = Plugins::registry().printing;
        // Thrown inside the try so that a missing service ends as a snack bar like other print
        // errors.
        if (!printing) throw std::runtime_error("aucun service d'impression disponible");
        // The plugin answers false both for a cancelled dialog and a failed print: nothing to show.
        co_await printing->printPdf(context, bytes, jobName);
    } catch (const std::exception& e) {
        if (guard) SnackBar::error(guard, QStringLiteral("Erreur impression: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        if (guard) SnackBar::error(guard, QStringLiteral("Erreur impression: erreur inattendue"));
    }
}
