// The withdrawal slip of a payroll payout: the server's PDF of one payment, one disbursement or one
// treasury cash-out, shown in the app's preview (A4 landscape) from where it is printed or saved.
#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class PayrollWithdrawalSlipPrinter {
public:
    PayrollWithdrawalSlipPrinter() = delete;

    // One of the three ids is given. Failures end in a snack bar; completes once the preview closes.
    static QCoro::Task<> open(QPointer<QWidget> context, std::optional<QString> agentName,
                              std::optional<QString> cashOutId = std::nullopt,
                              std::optional<QString> disbursementId = std::nullopt,
                              std::optional<QString> paymentId = std::nullopt);

    // "Fiche-retrait-" + the trimmed name ("agent" without one), every run of characters other than
    // A–Z, a–z, digits, "_" and "-" made one "-", + ".pdf".
    static QString fileNameFor(const std::optional<QString>& agentName);
};
