// One recorded payment in the payments list: the student, the tranche with its level and option
// and the date, what was paid and (when the server says) what is left, and the actions. Editing
// and deleting are offered only to users who may; a payment being deleted shows a spinner instead.
//
// Children: "paymentCardName", "paymentCardDetails", "paymentCardPaid", "paymentCardRemaining",
// "paymentReceiptButton", "paymentDetailButton", "paymentEditButton", "paymentDeleteButton",
// "paymentCardBusy".
#pragma once

#include "features/fees/data/models/payment_model.h"

#include <QFrame>

#include <functional>

class PaymentCard : public QFrame {
public:
    struct Actions {
        std::function<void()> receipt;
        std::function<void()> detail;
        std::function<void()> edit;    // none: not offered
        std::function<void()> remove;  // none: not offered
    };

    PaymentCard(const PaymentModel& payment, bool busy, Actions actions, QWidget* parent = nullptr);

    // "N/A" without a student.
    static QString studentName(const std::optional<StudentModel>& student);
    // dd/MM/yyyy, with " HH:mm" when asked, from the text as written; the text itself when it is
    // not a date.
    static QString formatDate(const QString& text, bool withTime = false);
    // The tranche title (else "Tranche"), its level and option, and the date, joined by " · ".
    static QString detailsLine(const PaymentModel& payment, bool withTime = false);
};
