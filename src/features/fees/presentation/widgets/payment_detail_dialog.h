// The detail of one payment: the student, the tranche and date, the tranche amount, what was paid
// and what is left (the server's figure when it sent one, else worked out from all the student's
// payments, "—" while not known), the degree school and year, and the actions.
//
// Children: "paymentDetailName", "paymentDetailLine", "paymentDetailTranche", "paymentDetailPaid",
// "paymentDetailRemaining", "paymentDetailRemainingLoading", "paymentDetailReceipt", "paymentDetailEdit",
// "paymentDetailDelete", "paymentDetailClose".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/fees/data/models/payment_model.h"

#include <QDialog>

#include <functional>
#include <optional>

class PaymentDetailDialog : public QDialog {
public:
    struct Actions {
        std::function<void()> receipt;
        std::function<void()> edit;    // none: not offered
        std::function<void()> remove;  // none: not offered
    };

    PaymentDetailDialog(const PaymentModel& payment, std::optional<QString> studentApiId, Actions actions,
                        QWidget* parent);

private:
    void showRemaining(std::optional<qint64> cents);

    QString m_symbol;
    QLabel* m_remaining;
    QWidget* m_remainingLoading = nullptr;
};
