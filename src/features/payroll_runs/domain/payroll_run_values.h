// What the payroll page reads from the server's period and pay-run maps: amounts in whole cents,
// the split of a net pay over its destinations and its pay-out progress, the labels and tooltips of
// the runs table, and the summary of a month's validation. Pure functions over the JSON maps; a
// value of the wrong type never fails (amounts read 0, texts their defaults).
#pragma once

#include "core/utils/json.h"
#include "core/utils/money_cents.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace PayrollRunValues {

// An amount as a number or as decimal text ("150.00", "1 500,50"); 0 when absent or unreadable.
MoneyCents money(const Json& value);
MoneyCents money(const JsonObject& map, std::string_view key);
// Present (not missing and not null).
bool has(const JsonObject& map, std::string_view key);
// The value as trimmed text; empty when absent.
QString text(const JsonObject& map, std::string_view key);
// A number cut to its whole part, or whole-number text; 0 otherwise.
qint64 wholeCount(const Json& value);
// A number cut to its whole part; text is not read (0).
qint64 numberCount(const Json& value);
// The object under `key`, or nullptr.
const JsonObject* mapOf(const JsonObject& map, std::string_view key);

// A destination key that counts as cash: money leaving it is withdrawn ("retiré"), else transferred.
bool isCashKey(const QString& key);

// --- Start-up.
// The channels of a bootstrap map ("payment_channels", else "treasury_payment_accounts"), the
// object elements sorted by lower-cased name (a missing name counts as empty).
QList<JsonObject> paymentChannels(const JsonObject& bootstrap);
// "symbol" trimmed, else "code" trimmed, else "(devise inconnue)" (never another currency's symbol).
QString symbolFromCurrencyMap(const JsonObject& currency);
// Runs whose "is_aligned_snapshot" is anything but the boolean false.
QList<JsonObject> alignedRuns(const QList<JsonObject>& runs);

// --- Runs table.
struct DestinationColumn {
    QString key;
    QString label;
};
// ("caisse", "Caisse"), then every channel with a uuid, labelled by its trimmed name or "Compte".
QList<DestinationColumn> distributionColumns(const QList<JsonObject>& channels);

struct SnapshotPart {
    MoneyCents amount, paid, withdrawn, remaining;
    qint64 tranches = 0;
    bool settled = false;
};
// None unless "disbursement_summary" is a map with a non-empty "destinations" list.
std::optional<SnapshotPart> snapshotPart(const JsonObject& run, const QString& key);
MoneyCents distributionAmount(const JsonObject& run, const QString& key);
MoneyCents netPay(const JsonObject& run);

// What a destination cell shows.
struct DistributionCell {
    enum class Kind { plain, progress, settled };
    Kind kind = Kind::plain;
    QString amount;                    // the amount with the symbol, or "—"
    std::optional<QString> available;  // "dispo 40 $"
    std::optional<QString> withdrawn;  // "retiré 20 $" / "viré 20 $"
    QString toolTip;                   // empty for a plain cell
};
DistributionCell distributionCell(const JsonObject& run, const QString& key, const QString& symbol);

std::optional<QString> runSettlementLabel(const JsonObject& run);
std::optional<QString> runStatusTooltip(const JsonObject& run, const QString& symbol);
qint64 confirmedCount(const JsonObject& run);
bool canUnvalidateRun(const JsonObject& run);

// --- A run's detail.
// One pay line as the detail lists it: "Salaire de base : 420 $" (its label, else its code).
QString itemTitle(const JsonObject& item, const QString& symbol);
// What the server says of how a line was calculated, one "clé : valeur" line per field (nested
// fields named "parent · clé"), a text as it is; none when there is nothing to say.
QStringList calculationDetailLines(const Json& details);

// --- Periods.
bool isPeriodModifiable(const QString& status);
bool isPeriodValidated(const QString& status);
bool isPeriodLocked(const QString& status);  // cancelled, closed or paid
// The month's name as its row shows it, "Période" for a month without one; every text that names
// the month (its row, its dialogs, the runs' heading) says the same.
QString periodName(const JsonObject& period);
// A run that holds validated pay, for the menu (validated, paid, closed or paid_at) and for the
// deletion (partially_paid counts too).
bool runHoldsValidatedPay(const JsonObject& run, bool countPartial);

// --- Validation summary of a month.
struct SummaryEntry {
    QString key;
    QString label;
    int agents = 0;
    MoneyCents amount;
};
struct ValidationSummary {
    QList<JsonObject> toValidate;  // runs "calculated", in order
    int alreadyValidated = 0;
    MoneyCents netTotal;
    QList<SummaryEntry> entries;  // "caisse" first, then by lower-cased label
};
ValidationSummary validationSummary(const QList<JsonObject>& runs);

// The counts of a calculate-all answer.
std::pair<qint64, qint64> calculationCounts(const JsonObject& answer);

}  // namespace PayrollRunValues
