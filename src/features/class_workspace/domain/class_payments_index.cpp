#include "features/class_workspace/domain/class_payments_index.h"

#include "core/utils/json_parse.h"

#include <algorithm>

namespace {
QString numberKey(qint64 id) { return QStringLiteral("n:") + QString::number(id); }
QString textKey(const QString& text) { return QStringLiteral("t:") + text; }

void add(QHash<QString, QList<int>>& index, const QString& key, int position) {
    QList<int>& list = index[key];
    if (list.isEmpty() || list.last() != position) list << position;
}
}  // namespace

ClassPaymentsIndex::ClassPaymentsIndex(QList<PaymentModel> payments) : m_payments(std::move(payments)) {
    m_byInstallmentKey.reserve(m_payments.size());
    m_byStudentKey.reserve(m_payments.size());
    for (int i = 0; i < m_payments.size(); ++i) {
        const PaymentModel& p = m_payments[i];
        // Installment: every form a payment may name it by (lower-cased texts, as its matcher).
        if (p.classInstallmentId != 0) add(m_byInstallmentKey, numberKey(p.classInstallmentId), i);
        if (p.classInstallmentRef && !p.classInstallmentRef->trimmed().isEmpty())
            add(m_byInstallmentKey, textKey(p.classInstallmentRef->trimmed().toLower()), i);
        if (p.classInstallment) {
            if (p.classInstallment->id != 0) add(m_byInstallmentKey, numberKey(p.classInstallment->id), i);
            if (p.classInstallment->uuid) add(m_byInstallmentKey, textKey(p.classInstallment->uuid->toLower()), i);
            add(m_byInstallmentKey, textKey(p.classInstallment->routeId().toLower()), i);
        }
        // Student: the reference as sent and the numeric id.
        const QString ref = p.studentRef.value_or(QString()).trimmed();
        if (!ref.isEmpty()) add(m_byStudentKey, textKey(ref), i);
        if (p.studentId != 0) add(m_byStudentKey, numberKey(p.studentId), i);
    }
}

QList<int> ClassPaymentsIndex::confirmed(const QHash<QString, QList<int>>& index, const QStringList& keys,
                                         const std::function<bool(const PaymentModel&)>& test,
                                         const QList<PaymentModel>& all) {
    QList<int> candidates;
    for (const QString& key : keys) {
        const auto it = index.constFind(key);
        if (it != index.constEnd()) candidates << *it;
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    QList<int> out;
    out.reserve(candidates.size());
    for (int i : candidates)
        if (test(all[i])) out << i;
    return out;
}

QList<int> ClassPaymentsIndex::forInstallment(const ClassInstallmentModel& installment) const {
    QStringList keys;
    const QString routeId = installment.routeId();
    if (installment.id != 0) keys << numberKey(installment.id) << textKey(QString::number(installment.id));
    if (!routeId.isEmpty()) keys << textKey(routeId.toLower());
    if (installment.uuid && !installment.uuid->isEmpty()) keys << textKey(installment.uuid->toLower());
    // A payment that named the installment by UUID only carries the id derived from it.
    for (const QString& text : {routeId, installment.uuid.value_or(QString())})
        if (JsonParse::isUuid(text.toLower())) keys << numberKey(JsonParse::derivedId(text.toLower()));
    return confirmed(
        m_byInstallmentKey, keys,
        [&installment](const PaymentModel& p) { return p.matchesClassInstallment(installment); }, m_payments);
}

QList<int> ClassPaymentsIndex::forStudent(const StudentModel& student) const {
    QStringList keys;
    if (student.uuid) keys << textKey(*student.uuid);
    keys << textKey(student.routeId()) << textKey(QString::number(student.id)) << numberKey(student.id);
    if (student.uuid) keys << numberKey(JsonParse::derivedId(*student.uuid));
    return confirmed(
        m_byStudentKey, keys, [&student](const PaymentModel& p) { return p.belongsToStudent(student); }, m_payments);
}
