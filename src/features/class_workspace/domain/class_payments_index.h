// The payments of a degree school and year, indexed once by the keys that name their installment
// and their student, so that attributing thousands of payments to a class's students and tranches
// costs one look-up per student and tranche instead of a pass over every payment. Each candidate a
// look-up finds is confirmed with the payment's own matching rule, so the result is the same as
// testing every payment.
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
    static QList<int> confirmed(const QHash<QString, QList<int>>& index, const QStringList& keys,
                                const std::function<bool(const PaymentModel&)>& test, const QList<PaymentModel>& all);

    QList<PaymentModel> m_payments;
    QHash<QString, QList<int>> m_byInstallmentKey;
    QHash<QString, QList<int>> m_byStudentKey;
};
