// The payments of a degree school and year, indexed once by the keys that name their installment
// and their student, so that attributing thousands of payments to a class's students and tranches
// costs one look-up per student and tranche instead of a pass over every payment.
//
// Payments that name their installment (or their student) the same way form one group; a look-up
// confirms one payment of each candidate group with the payment's own matching rule, so the result
// is exactly what testing every payment gives.
#pragma once

#include "features/fees/data/models/payment_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ClassPaymentsIndex {
public:
    explicit ClassPaymentsIndex(QList<PaymentModel> payments);

    const QList<PaymentModel>& payments() const { return m_payments; }
    // Positions in payments(), in order, of the payments made against `installment`.
    QList<int> forInstallment(const ClassInstallmentModel& installment) const;
    // Positions, in order, of the payments of `student`.
    QList<int> forStudent(const StudentModel& student) const;

private:
    struct Groups {
        QHash<QString, int> bySignature;
        QList<QList<int>> members;         // payment positions per group, in order
        QHash<QString, QList<int>> byKey;  // look-up key -> groups
    };
    QList<int> confirmed(const Groups& groups, const QStringList& keys,
                         const std::function<bool(const PaymentModel&)>& test) const;

    QList<PaymentModel> m_payments;
    Groups m_installments;
    Groups m_students;
};
