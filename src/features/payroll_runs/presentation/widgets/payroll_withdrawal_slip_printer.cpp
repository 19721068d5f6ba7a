/*
 * Downloads one withdrawal slip as PDF bytes and hands them to the app's preview under a file name
 * built from the agent's name. A preparing box covers the wait and is taken down before the
 * outcome is examined, so success and failure both leave the window clear. The asking widget is
 * held weakly and tested again after the download.
 */
#include "features/payroll_runs/presentation/widgets/payroll_withdrawal_slip_printer.h"

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/pdf_page_format.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"

#include <QRegularExpression>

#include <exception>

QString PayrollWithdrawalSlipPrinter::fileNameFor(const std::optional<QString>& agentName) {
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString cleaned = agentName ? agentName->trimmed() : QString();
    // "Agent n° 7" becomes "Agent-n-7": the degree sign and the space after it form one run.
    // Accented letters fall outside the kept set too.
    cleaned.replace(others, QStringLiteral("-"));
    // A line without a name, absent or blank, is the agent's.
    if (cleaned.isEmpty()) cleaned = QStringLiteral("agent");
    return QStringLiteral("Fiche-retrait-") + cleaned + QStringLiteral(".pdf");
}

QCoro::Task<> PayrollWithdrawalSlipPrinter::open(QPointer<QWidget> context, std::optional<QString> agentName,
                                                 std::optional<QString> cashOutId,
                                                 std::optional<QString> disbursementId,
                                                 std::optional<QString> paymentId) {
    if (!context) co_return;
    // The preparing box belongs to the window, which outlives the screen that asked.
    QPointer<QWidget> window = context->window();
    co_await AppPdfPreviewDialog::showPreparing(context, QStringLiteral("Préparation de la fiche…"));
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        const PayrollRemoteDataSource remote{ApiClient()};
        bytes = co_await remote.downloadWithdrawalSlipPdf(cashOutId, disbursementId, paymentId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Goes by the window, not the context: a screen closed during the download must still have its
    // box removed, and only then may the coroutine leave.
    if (window) AppPdfPreviewDialog::hidePreparing(window);
    if (!context) co_return;
    if (!bytes) {
        QString message;
        if (failure) {
            message = UserFacingError::message(failure);
        } else {
            message = UserFacingError::message(ApiException(QStringLiteral("erreur inconnue")));
        }
        SnackBar::error(context, QStringLiteral("Fiche de retrait indisponible : ") + message);
        co_return;
    }
    co_await AppPdfPreviewDialog::show(context, fileNameFor(agentName), *bytes,
                                       QStringLiteral("Fiche de paie — retrait"), PdfPageFormat::a4Landscape());
}
