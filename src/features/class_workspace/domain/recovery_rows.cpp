/*
 * Turns the payments of an installment into one row per student, then filters, labels, colours and
 * counts those rows. RecoveryRows::build() sets each row's status text, and the filters, the
 * colour functions and count() all compare against that same text, so a new or renamed status has
 * to be changed in each of them. The functions keep no state between calls.
 */
#include "features/class_workspace/domain/recovery_rows.h"

#include "features/class_workspace/domain/class_fee_figures.h"

namespace {
QString lower(const std::optional<QString>& text) { return text.value_or(QString()).toLower(); }
}  // namespace

// The search, gender and status tests must all pass. The search looks for the query inside each
// field separately, ignoring case: "dup" finds "Dupont", while words that span two fields match
// only if the full name holds them in that order. A blank search lets every row through.
bool RecoveryFilters::passes(const RecoveryRow& row) const {
    const QString query = search.toLower().trimmed();
    if (!query.isEmpty()) {
        const auto& person = row.student.person;
        const QStringList fields{
            person ? person->fullName.toLower() : QString(), person ? person->lastName.toLower() : QString(),
            person ? person->firstName.toLower() : QString(), person ? lower(person->middleName) : QString(),
            lower(row.student.registrationNumber())};
        bool found = false;
        for (const QString& field : fields)
            if (field.contains(query)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    // A student without a gender passes only when no gender filter is set.
    if (!RecoveryRows::matchesGender(row.student.gender(), gender)) return false;
    return !status || *status == QLatin1String("all") || *status == row.paymentStatus;
}

QList<RecoveryRow> RecoveryFilters::apply(const QList<RecoveryRow>& rows) const {
    QList<RecoveryRow> out;
    for (const RecoveryRow& row : rows)
        if (passes(row)) out << row;
    return out;
}

QString RecoveryFilters::printLabel() const {
    QString label =
        !status || *status == QLatin1String("all") ? QStringLiteral("Tous") : RecoveryRows::statusLabel(*status);
    if (gender == QStringLiteral("male")) label += QStringLiteral(" · Garçons");
    if (gender == QStringLiteral("female")) label += QStringLiteral(" · Filles");
    return label;
}

namespace RecoveryRows {

// Every payment the index attributes to the student is added up, whatever it was paid for, so the
// index must hold the payments of this installment alone.
QList<RecoveryRow> build(const QList<StudentModel>& students, const ClassPaymentsIndex& payments, MoneyCents amount) {
    QList<RecoveryRow> rows;
    rows.reserve(students.size());
    for (const StudentModel& student : students) {
        RecoveryRow row;
        row.student = student;
        for (int i : payments.forStudent(student)) {
            const PaymentModel& payment = payments.payments()[i];
            row.payments << payment;
            row.totalPaid += ClassFeeFigures::paymentAmount(payment);
        }
        // With 10000 cents due and 4000 paid, 6000 remain and the status is "in_progress". With
        // 12000 paid the difference is -2000: nothing remains and the status is "paid".
        const MoneyCents difference = amount - row.totalPaid;
        row.remaining = difference.cents() > 0 ? difference : MoneyCents();
        // The order of the tests matters: an amount of 0 gives "paid" even without a payment,
        // because the difference is tested before the total.
        row.paymentStatus = difference.cents() <= 0     ? QStringLiteral("paid")
                            : row.totalPaid.cents() > 0 ? QStringLiteral("in_progress")
                                                        : QStringLiteral("not_yet");
        row.isPaid = row.paymentStatus == QLatin1String("paid");
        rows << std::move(row);
    }
    return rows;
}

// A status outside the three known ones is shown as it stands.
QString statusLabel(const QString& status) {
    if (status == QLatin1String("paid")) return QStringLiteral("Payé");
    if (status == QLatin1String("in_progress")) return QStringLiteral("En cours");
    if (status == QLatin1String("not_yet")) return QStringLiteral("Pas encore");
    return status;
}

QColor statusColour(const QString& status) {
    if (status == QLatin1String("paid")) return QColor(0x4C, 0xAF, 0x50);
    if (status == QLatin1String("in_progress")) return QColor(0xFF, 0x98, 0x00);
    if (status == QLatin1String("not_yet")) return QColor(0xF4, 0x43, 0x36);
    return QColor(0x9E, 0x9E, 0x9E);
}

// The known statuses share their screen colours; they are listed here so that an unknown one does
// not pick up the grey of statusColour().
QColor statusPdfColour(const QString& status) {
    if (status == QLatin1String("paid") || status == QLatin1String("in_progress") || status == QLatin1String("not_yet"))
        return statusColour(status);
    return Qt::black;
}

// Records may hold the word or its initial in either case: the filter "male" accepts "male", "M"
// and "m". Another filter value has to equal the gender, ignoring case.
bool matchesGender(const std::optional<QString>& gender, const std::optional<QString>& filter) {
    if (!filter || filter->isEmpty()) return true;
    if (!gender || gender->isEmpty()) return false;
    const QString g = gender->toLower();
    if (*filter == QLatin1String("male")) return g == QLatin1String("male") || g == QLatin1String("m");
    if (*filter == QLatin1String("female")) return g == QLatin1String("female") || g == QLatin1String("f");
    return g == filter->toLower();
}

// The total is the number of rows, so a row with an unknown status would count there and in none
// of the three other figures.
Counts count(const QList<RecoveryRow>& rows) {
    Counts counts;
    counts.total = int(rows.size());
    for (const RecoveryRow& row : rows) {
        if (row.paymentStatus == QLatin1String("paid"))
            ++counts.paid;
        else if (row.paymentStatus == QLatin1String("in_progress"))
            ++counts.inProgress;
        else if (row.paymentStatus == QLatin1String("not_yet"))
            ++counts.notYet;
    }
    return counts;
}

}  // namespace RecoveryRows
