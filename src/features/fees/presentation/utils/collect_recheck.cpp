/*
 * Wraps the remainder the screen showed and a newly read one as one-field snapshots, so that
 * EditedRecord::recheck can compare them. A run ends in true, in false when the recheck gives no
 * snapshot, or in an ApiException whose text gives the reason. A submission is remembered only on
 * the ways out that return true, so one refused or abandoned is checked again.
 */
#include "features/fees/presentation/utils/collect_recheck.h"

#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/remaining_amount_cache.h"

#include "core/forms/edited_record.h"
#include "core/network/api_exception.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace CollectRecheck {

QCoro::Task<bool> beforeCollect(QWidget* screen, qint64 studentId, std::optional<QString> studentApiId,
                                ClassInstallmentModel installment, qint64 shownCents, qint64 amountCents,
                                QString symbol, QString submission) {
    // The payments checked in this run, by their uuid: a few per hour of work at a desk.
    static QSet<QString> checked;
    // An empty submission cannot be recognised later, so it goes through the whole check each
    // time.
    if (!submission.isEmpty() && checked.contains(submission)) co_return true;
    // The screen may be destroyed while the coroutine is suspended; the guard then reads null
    // instead of dangling.
    const QPointer<QWidget> guard(screen);
    // The kept answer is the figure shown: the server is asked again.
    RemainingAmountCache::clear();
    const auto body = [](qint64 cents) { return JsonObject{{"remaining", cents}}; };
    const EditedRecord::Reread reread = [studentId, studentApiId, installment, body]() -> QCoro::Task<EditedRecord::Snapshot> {
        const std::optional<qint64> left = co_await RemainingAmountCache::remainingCents(studentId, studentApiId, installment);
        if (!left) throw ApiException(QStringLiteral("Reste à payer illisible"));
        co_return EditedRecord::Snapshot{body(*left), {}, std::nullopt};
    };
    const EditedRecord::Describe describe = [symbol](const QString&, const Json& value) {
        if (!value.is_int64()) return QString();
        return PaymentAmounts::withSymbol(value.get_int64(), symbol);
    };
    std::optional<EditedRecord::Snapshot> fresh;
    try {
        // A negative shown figure is compared as 0.
        const EditedRecord::Snapshot shown{body(std::max<qint64>(0, shownCents)), {}, std::nullopt};
        const QHash<QString, QString> labels{{QStringLiteral("remaining"), QStringLiteral("Reste à payer")}};
        fresh = co_await EditedRecord::recheck(guard, shown, reread, labels, describe);
    } catch (const ApiException&) {
        // Not read: the server checks the payment against its tranche itself.
        if (!submission.isEmpty()) checked.insert(submission);
        co_return true;
    }
    if (!fresh) co_return false;
    const qint64 left = fresh->body.at("remaining").to_number<qint64>();
    // With 5000 cents left, 5000 passes and 5001 throws. This stands after the try block, so the
    // refusal reaches the caller instead of being taken for a failed read.
    if (amountCents > left)
        throw ApiException(QStringLiteral("Le montant ne peut pas dépasser le reste à payer (") +
                           PaymentAmounts::withSymbol(left, symbol) + QLatin1Char(')'));
    if (!submission.isEmpty()) checked.insert(submission);
    co_return true;
}

}  // namespace CollectRecheck
