/*
 * Works out a class's fee figures: what is expected and collected for each installment, how many
 * students have paid, totals by currency, and the texts that show them. Sums are kept in cents and
 * only rounded for display, so they gather no fractions. compute depends on ClassPaymentsIndex,
 * whose results are positions in its payments() list.
 */
#include "features/class_workspace/domain/class_fee_figures.h"

#include "core/utils/json_parse.h"

#include <QSet>

#include <algorithm>

double ClassFeeInstallmentProgress::collectionPercent() const {
    // Nothing expected gives 0 rather than a division by zero. The clamp below caps overpayment:
    // 15000 cents for 10000 expected is 150, shown as 100.
    if (expectedAmount.cents() <= 0) return 0;
    const double percent = double(collectedAmount.cents()) / double(expectedAmount.cents()) * 100.0;
    return std::clamp(percent, 0.0, 100.0);
}

namespace ClassFeeFigures {

// An amount that can't be read counts as zero, as it does for payments below, so one bad record
// doesn't stop the totals.
MoneyCents installmentAmount(const ClassInstallmentModel& installment) {
    return MoneyCents::fromServerText(installment.amount).value_or(MoneyCents());
}

MoneyCents paymentAmount(const PaymentModel& payment) {
    return MoneyCents::fromAmount(payment.amount).value_or(MoneyCents());
}

QHash<QString, ClassFeeInstallmentProgress> compute(const QList<ClassInstallmentModel>& installments,
                                                    const QList<StudentModel>& students,
                                                    const ClassPaymentsIndex& payments) {
    // Each student's payments are looked up once, whatever the number of installments.
    QList<QList<int>> byStudent;
    byStudent.reserve(students.size());
    for (const StudentModel& student : students) byStudent << payments.forStudent(student);

    QHash<QString, ClassFeeInstallmentProgress> out;
    // One flag per payment marks those of the installment in hand, so a student's payments are
    // tested by position instead of being searched for in `matching`.
    QList<char> onInstallment(payments.payments().size(), 0);
    for (const ClassInstallmentModel& installment : installments) {
        const QList<int> matching = payments.forInstallment(installment);
        for (int i : matching) onInstallment[i] = 1;
        const MoneyCents amount = installmentAmount(installment);
        ClassFeeInstallmentProgress progress;
        progress.studentCount = int(students.size());
        for (int s = 0; s < progress.studentCount; ++s) progress.expectedAmount += amount;
        for (const QList<int>& own : byStudent) {
            MoneyCents total;
            for (int i : own)
                if (onInstallment[i]) total += paymentAmount(payments.payments()[i]);
            // An installment of zero counts nobody; otherwise students who paid nothing would pass
            // as up to date. For 100, a student with 100 or more is up to date, one with 40 is
            // partial, and one with 0 is in neither count.
            if (amount.cents() > 0) {
                if (total >= amount)
                    ++progress.upToDateCount;
                else if (total.cents() > 0)
                    ++progress.partialCount;
            }
            // The full sum is added, even above the amount due. Payments tied to none of the given
            // students never reach this total.
            progress.collectedAmount += total;
        }
        // Only the flags set above are cleared. One left on would count its payment towards the
        // next installment too.
        for (int i : matching) onInstallment[i] = 0;
        out.insert(installment.routeId(), progress);
    }
    return out;
}

QList<CurrencyTotal> totalsByCurrency(const QList<ClassInstallmentModel>& installments) {
    QList<CurrencyTotal> totals;
    for (const ClassInstallmentModel& installment : installments) {
        if (!installment.paymentInstallment || !installment.paymentInstallment->currency) continue;
        const JsonObject& currency = *installment.paymentInstallment->currency;
        // Currencies without a code share the single "N/A" total. Installments with no currency at
        // all were skipped above.
        const QString code = JsonParse::asText(currency, "code").value_or(QStringLiteral("N/A"));
        auto it = std::find_if(totals.begin(), totals.end(), [&](const CurrencyTotal& t) { return t.code == code; });
        if (it == totals.end()) {
            totals << CurrencyTotal{code, JsonParse::asText(currency, "symbol").value_or(QString()), {}};
            // Appending may move the list's storage, so the iterator is taken again.
            it = totals.end() - 1;
        }
        it->total += installmentAmount(installment);
    }
    return totals;
}

QString formatWhole(MoneyCents amount) {
    const qint64 cents = amount.cents();
    // Rounds halves away from zero: 1250 cents gives 13, 1249 gives 12 and -1250 gives -13.
    // Negatives are mirrored because integer division cuts towards zero.
    const qint64 units = cents >= 0 ? (cents + 50) / 100 : -((-cents + 50) / 100);
    const QString digits = QString::number(units < 0 ? -units : units);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: "1234567" becomes "1 234
        // 567". The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(' ');
        grouped += digits[i];
    }
    return units < 0 ? QStringLiteral("-") + grouped : grouped;
}

// A blank symbol gives way to the code; the result is empty when neither is usable.
QString cardCurrency(const ClassInstallmentModel& installment) {
    if (!installment.paymentInstallment || !installment.paymentInstallment->currency) return {};
    const JsonObject& currency = *installment.paymentInstallment->currency;
    const QString symbol = JsonParse::asText(currency, "symbol").value_or(QString()).trimmed();
    if (!symbol.isEmpty()) return symbol;
    return JsonParse::asText(currency, "code").value_or(QString()).trimmed();
}

// A missing fee type and a blank title both end in the general heading.
QString groupTitle(const ClassInstallmentModel& installment) {
    QString title;
    if (installment.paymentInstallment && installment.paymentInstallment->feeType)
        title = installment.paymentInstallment->feeType->title.trimmed();
    return title.isEmpty() ? QStringLiteral("Frais scolaires") : title;
}

}  // namespace ClassFeeFigures
