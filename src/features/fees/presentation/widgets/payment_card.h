// One recorded payment in the payments list: the student, the tranche with its level and option
// and the date, what was paid and (when the server says) what is left, and the actions. Editing
// and deleting are offered only to users who may; a payment being deleted shows a spinner instead.
// The actions sit beside the texts while every text keeps to one line there, else under them.
//
// Children: "paymentCardName", "paymentCardDetails", "paymentCardPaid", "paymentCardRemaining",
// "paymentReceiptButton", "paymentDetailButton", "paymentEditButton", "paymentDeleteButton",
// "paymentCardBusy".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/fees/data/models/payment_model.h"

#include <QFrame>
#include <QList>

#include <functional>

class PaymentCard : public QFrame {
    Q_OBJECT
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

    bool actionsBeside() const { return m_actionsBeside; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int onOneLineWidth() const;
    void placeActions(bool beside);

    QGridLayout* m_grid;
    QWidget* m_actions;
    QList<QLabel*> m_lines;  // name, details, paid and, when known, remaining
    bool m_actionsBeside = true;
};
