/*
 * Sorts payments into groups while the index is built, then answers each query by finding
 * candidate groups through hash keys. The constructor writes a signature for each payment, once
 * for its installment and once for its student; an unseen signature opens a group and registers
 * its look-up keys. forInstallment() and forStudent() list the keys under which their subject may
 * be registered, and confirmed() tests one payment per group found. Results are positions in
 * m_payments, so that list must keep its order for as long as the index lives.
 */
#include "features/class_workspace/domain/class_payments_index.h"

#include "core/utils/json_parse.h"

#include <algorithm>

namespace {
// The prefixes keep numbers and texts apart in one hash: id 7 becomes "n:7" and the text "7"
// becomes "t:7", so neither is taken for the other unless a look-up asks for both.
QString numberKey(qint64 id) { return QStringLiteral("n:") + QString::number(id); }
QString textKey(const QString& text) { return QStringLiteral("t:") + text; }

// One group may reach the same key by several forms, for instance a reference equal to the UUID,
// so a group already listed is not added again. The first use of a key creates its empty list.
void addKey(QHash<QString, QList<int>>& index, const QString& key, int group) {
    QList<int>& list = index[key];
    if (!list.contains(group)) list << group;
}
}  // namespace

ClassPaymentsIndex::ClassPaymentsIndex(QList<PaymentModel> payments) : m_payments(std::move(payments)) {
    for (int i = 0; i < m_payments.size(); ++i) {
        const PaymentModel& p = m_payments.at(i);  // never detach: the caller's list is shared
        // Installment: every form a payment may name it by (lower-cased texts, as its matcher).
        const QString ref = p.classInstallmentRef.value_or(QString()).trimmed().toLower();
        // With id 7 and reference " ABC " the signature is "7|abc"; an embedded installment
        // appends its own id, UUID and route id. Payments that differ in one of these parts fall
        // into separate groups, which is what lets one member answer for its group.
        QString signature = QString::number(p.classInstallmentId) + QLatin1Char('|') + ref;
        if (p.classInstallment)
            signature += QLatin1Char('|') + QString::number(p.classInstallment->id) + QLatin1Char('|') +
                         p.classInstallment->uuid.value_or(QString()).toLower() + QLatin1Char('|') +
                         p.classInstallment->routeId().toLower();
        auto found = m_installments.bySignature.find(signature);
        if (found == m_installments.bySignature.end()) {
            const int group = int(m_installments.members.size());
            m_installments.members.append(QList<int>{});
            found = m_installments.bySignature.insert(signature, group);
            // Keys are registered only when the group opens, since later members carry the same
            // values. An id of 0 counts as no id and gets no key.
            if (p.classInstallmentId != 0) addKey(m_installments.byKey, numberKey(p.classInstallmentId), group);
            if (!ref.isEmpty()) addKey(m_installments.byKey, textKey(ref), group);
            if (p.classInstallment) {
                if (p.classInstallment->id != 0) addKey(m_installments.byKey, numberKey(p.classInstallment->id), group);
                if (p.classInstallment->uuid)
                    addKey(m_installments.byKey, textKey(p.classInstallment->uuid->toLower()), group);
                addKey(m_installments.byKey, textKey(p.classInstallment->routeId().toLower()), group);
            }
        }
        // Positions are appended as i grows, so each group's members stay in ascending order.
        m_installments.members[*found] << i;

        // Student: the reference as sent and the numeric id.
        const QString studentRef = p.studentRef.value_or(QString()).trimmed();
        // Unlike the installment reference, the student reference keeps its letter case, here and
        // in the keys of forStudent(); the two sides must be changed together.
        const QString studentSignature = QString::number(p.studentId) + QLatin1Char('|') + studentRef;
        auto own = m_students.bySignature.find(studentSignature);
        if (own == m_students.bySignature.end()) {
            const int group = int(m_students.members.size());
            m_students.members.append(QList<int>{});
            own = m_students.bySignature.insert(studentSignature, group);
            if (!studentRef.isEmpty()) addKey(m_students.byKey, textKey(studentRef), group);
            if (p.studentId != 0) addKey(m_students.byKey, numberKey(p.studentId), group);
        }
        m_students.members[*own] << i;
    }
}

QList<int> ClassPaymentsIndex::confirmed(const Groups& groups, const QStringList& keys,
                                         const std::function<bool(const PaymentModel&)>& test) const {
    QList<int> candidates;
    for (const QString& key : keys) {
        const auto it = groups.byKey.constFind(key);
        if (it != groups.byKey.constEnd()) candidates << *it;
    }
    // A group found through two keys appears twice: candidates 0, 2, 0 become 0, 2. Without this
    // its payments would be returned twice, and amounts summed from them would count double.
    std::sort(candidates.begin(), candidates.end());
    candidates.resize(std::unique(candidates.begin(), candidates.end()) - candidates.begin());
    QList<int> out;
    for (int group : candidates) {
        const QList<int>& members = groups.members[group];
        // Every member names the relation the same way: one answers for all.
        if (!members.isEmpty() && test(m_payments[members.first()])) out << members;
    }
    // Groups can interleave: members 0, 3 and then 1 have to come out as 0, 1, 3.
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> ClassPaymentsIndex::forInstallment(const ClassInstallmentModel& installment) const {
    QStringList keys;
    const QString routeId = installment.routeId();
    // The id is also tried as text, because a payment may carry it in its reference: installment 7
    // looks up both "n:7" and "t:7".
    if (installment.id != 0) keys << numberKey(installment.id) << textKey(QString::number(installment.id));
    if (!routeId.isEmpty()) keys << textKey(routeId.toLower());
    if (installment.uuid && !installment.uuid->isEmpty()) keys << textKey(installment.uuid->toLower());
    // A payment that named the installment by UUID only carries the id derived from it.
    for (const QString& text : {routeId, installment.uuid.value_or(QString())})
        if (JsonParse::isUuid(text.toLower())) keys << numberKey(JsonParse::derivedId(text.toLower()));
    return confirmed(m_installments, keys,
                     [&installment](const PaymentModel& p) { return p.matchesClassInstallment(installment); });
}

QList<int> ClassPaymentsIndex::forStudent(const StudentModel& student) const {
    QStringList keys;
    if (student.uuid) keys << textKey(*student.uuid);
    // A student id of 0 finds nothing through its number key, since the constructor registers no
    // such key.
    keys << textKey(student.routeId()) << textKey(QString::number(student.id)) << numberKey(student.id);
    if (student.uuid) keys << numberKey(JsonParse::derivedId(*student.uuid));
    return confirmed(m_students, keys, [&student](const PaymentModel& p) { return p.belongsToStudent(student); });
}
