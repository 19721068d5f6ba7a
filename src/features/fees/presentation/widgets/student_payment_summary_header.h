// The top card of a student's finance views: "Situation financière" with the school year and the
// class, a status badge ("Aucun frais", "À jour", "Solde restant"), the share paid and the three
// totals "À payer", "Payé" and "Reste".
//
// Children: "summaryTitle", "summaryMetaLine", "summaryStatusBadge", "summaryProgress",
// "summaryCell_toPay", "summaryCell_paid", "summaryCell_remaining" (values named with "Value").
#pragma once

#include "features/fees/data/models/student_payment_context_model.h"
#include "features/fees/presentation/utils/student_payment_currency_totals.h"

#include <QString>
#include <QWidget>

#include <optional>

class StudentPaymentSummaryHeader : public QWidget {
    Q_OBJECT
public:
    StudentPaymentSummaryHeader(StudentPaymentContextModel paymentContext, StudentPaymentCurrencyTotals totals,
                                QWidget* parent = nullptr);

    // Something is owed or was paid in some currency.
    bool hasFees() const;
    // There are fees and nothing remains in any currency.
    bool isUpToDate() const;
    QString statusLabel() const;
    // Paid over owed, all currencies added together; 1 when nothing is owed.
    double progress() const;
    // School year, class and level joined by " · "; none without any of them.
    std::optional<QString> metaLine() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    StudentPaymentContextModel m_context;
    StudentPaymentCurrencyTotals m_totals;
    QWidget* m_body = nullptr;
};
