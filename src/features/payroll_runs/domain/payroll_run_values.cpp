/*
 * Reads money, counts and statuses out of the server's payroll maps and derives cell texts, labels
 * and permissions from them. Most readers treat a null value as an absent key and turn an
 * unreadable one into zero or empty text, so absence has to be tested with has() before the value
 * is read. Figures per destination come from the disbursement summary when it lists any, with the
 * planned split and then the net pay as fallbacks. The summary shown before validation uses the
 * planned split and the net pay only. No state is kept between calls.
 */
#include "features/payroll_runs/domain/payroll_run_values.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/money_format.h"

#include <boost/json.hpp>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace PayrollRunValues {

// Null and unreadable values both become zero, so the result cannot tell a missing amount from a
// real 0.
MoneyCents money(const Json& value) {
    if (value.is_null()) return {};
    return MoneyCents::fromJson(value).value_or(MoneyCents());
}

MoneyCents money(const JsonObject& map, std::string_view key) { return money(JsonParse::field(map, key)); }

// The fallback chains in this code rest on this test: a stored 0 is present and stops the chain, a
// null is skipped.
bool has(const JsonObject& map, std::string_view key) {
    const Json* v = map.if_contains(key);
    return v && !v->is_null();
}

QString text(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

qint64 numberCount(const Json& value) {
    if (value.is_int64()) return value.get_int64();
    if (value.is_uint64()) return qint64(value.get_uint64());
    // The limit stays just under 2^53, where a double still holds whole numbers exactly, and rules
    // out a conversion that would overflow. Fractions are cut toward zero: 3.9 gives 3.
    if (value.is_double() && std::isfinite(value.get_double()) && std::abs(value.get_double()) < 9e15)
        return qint64(std::trunc(value.get_double()));
    return 0;
}

// Unlike numberCount(), also takes a count sent as text: " 12 " gives 12, while "12.5" is no whole
// number and gives 0.
qint64 wholeCount(const Json& value) {
    if (value.is_number()) return numberCount(value);
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = JsonValue::toQString(value.get_string()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// Null when the key holds no object, so test the result before use. It owns nothing and must not
// be kept longer than `map`.
const JsonObject* mapOf(const JsonObject& map, std::string_view key) {
    return JsonParse::asObjectMapOrNull(JsonParse::field(map, key));
}

// A prefix test, so a key that merely begins with caisse gets the cash wording too. The net pay
// fallback in distributionAmount() asks for the exact key.
bool isCashKey(const QString& key) { return key.startsWith(QLatin1String("caisse")); }

QList<JsonObject> paymentChannels(const JsonObject& bootstrap) {
    // A key present but null is as absent.
    const Json* value = bootstrap.if_contains("payment_channels");
    // Only a missing or null first key leads to the second one; an empty list under the first is
    // an answer and stays empty.
    if (!value || value->is_null()) value = bootstrap.if_contains("treasury_payment_accounts");
    if (!value) return {};
    QList<JsonObject> out = JsonRecords::lenientList<JsonObject>(*value);
    // Stable, so channels whose names differ only in case keep the server's order.
    std::stable_sort(out.begin(), out.end(), [](const JsonObject& a, const JsonObject& b) {
        return JsonParse::asText(a, "name").value_or(QString()).toLower() <
               JsonParse::asText(b, "name").value_or(QString()).toLower();
    });
    return out;
}

QString symbolFromCurrencyMap(const JsonObject& currency) {
    return MoneyFormat::currencySuffix(MoneyFormat::currencyLabel(text(currency, "symbol"), text(currency, "code")));
}

QList<JsonObject> alignedRuns(const QList<JsonObject>& runs) {
    QList<JsonObject> out;
    for (const JsonObject& r : runs) {
        const Json* aligned = r.if_contains("is_aligned_snapshot");
        // Only an explicit false drops a run; a missing, null or non-boolean flag keeps it.
        if (aligned && aligned->is_bool() && !aligned->get_bool()) continue;
        out << r;
    }
    return out;
}

QList<DestinationColumn> distributionColumns(const QList<JsonObject>& channels) {
    QList<DestinationColumn> out{{QStringLiteral("caisse"), QStringLiteral("Caisse")}};
    for (const JsonObject& c : channels) {
        const QString uuid = text(c, "uuid");
        // The uuid becomes the column's key, so a channel without one cannot have a column.
        if (uuid.isEmpty()) continue;
        const QString name = text(c, "name");
        out << DestinationColumn{uuid, name.isEmpty() ? QStringLiteral("Compte") : name};
    }
    return out;
}

// None means that the run has no list of destinations, and callers then look elsewhere. A list
// that does not name `key` gives a part of zeros instead, which distributionAmount() takes as the
// final answer. Several entries with the same key are added together.
std::optional<SnapshotPart> snapshotPart(const JsonObject& run, const QString& key) {
    const JsonObject* summary = mapOf(run, "disbursement_summary");
    if (!summary) return std::nullopt;
    const JsonArray* destinations = JsonParse::asListOrNull(JsonParse::field(*summary, "destinations"));
    if (!destinations || destinations->empty()) return std::nullopt;
    SnapshotPart part;
    int matched = 0;
    bool allSettled = true;
    for (const Json& v : *destinations) {
        if (!v.is_object()) continue;
        const JsonObject& d = v.get_object();
        if (JsonParse::asText(d, "key").value_or(QString()) != key) continue;
        ++matched;
        const MoneyCents amount = money(d, "amount");
        const bool confirmed = text(d, "status") == QLatin1String("confirmed");
        // Each missing figure is derived from the ones before it, so the order matters. An
        // unconfirmed entry with amount 100 and paid 40 and nothing else counts as 40 withdrawn
        // and 60 remaining; with no paid figure either, it counts as 0 paid and 100 remaining.
        const MoneyCents paid = has(d, "paid_amount") ? money(d, "paid_amount") : (confirmed ? amount : MoneyCents());
        const MoneyCents withdrawn = has(d, "withdrawn_amount") ? money(d, "withdrawn_amount") : paid;
        const MoneyCents remaining = has(d, "remaining_amount") ? money(d, "remaining_amount") : amount - paid;
        part.amount += amount;
        part.paid += paid;
        part.withdrawn += withdrawn;
        part.remaining += remaining;
        // The highest count is kept, not the sum: entries with 2 and 3 tranches give 3.
        part.tranches = std::max(part.tranches, numberCount(JsonParse::field(d, "tranches_count")));
        const Json* settled = d.if_contains("settled");
        // One entry that is unconfirmed, or explicitly not settled, keeps the whole destination
        // open. A missing flag does not.
        if (!confirmed || (settled && settled->is_bool() && !settled->get_bool())) allSettled = false;
    }
    // Clamped after the adding, so an overpaid entry first offsets what is left on another entry
    // of the same key.
    if (part.remaining.isNegative()) part.remaining = MoneyCents();
    // allSettled starts true, so without the test on `matched` an unlisted key could pass; a
    // destination with nothing to pay is not called settled either.
    part.settled = matched > 0 && allSettled && part.amount > MoneyCents();
    return part;
}

MoneyCents netPay(const JsonObject& run) { return money(run, "net_pay"); }

// Sources are tried from the most to the least specific: the snapshot, the planned split, then the
// net pay. A split that lacks the key gives zero, and the net pay goes to caisse alone, so that it
// is not shown again under each account.
MoneyCents distributionAmount(const JsonObject& run, const QString& key) {
    if (const auto part = snapshotPart(run, key)) return part->amount;
    if (const JsonArray* split = JsonParse::asListOrNull(JsonParse::field(run, "payment_distribution"))) {
        for (const Json& v : *split)
            if (v.is_object() && JsonParse::asText(v.get_object(), "key").value_or(QString()) == key)
                return money(v.get_object(), "amount");
        return {};
    }
    return key == QLatin1String("caisse") ? netPay(run) : MoneyCents();
}

// The amount is filled in whatever the source, but the settlement details need a snapshot. With
// 100 due, 60 paid and 40 withdrawn, the cell shows 100, 20 available and 40 withdrawn, and the
// tooltip adds the remaining amount.
DistributionCell distributionCell(const JsonObject& run, const QString& key, const QString& symbol) {
    DistributionCell cell;
    const MoneyCents amount = distributionAmount(run, key);
    cell.amount = amount.isZero() ? QStringLiteral("—") : amount.inCurrency(symbol);
    const auto part = snapshotPart(run, key);
    if (!part) return cell;
    const bool cash = isCashKey(key);
    if (part->settled) {
        cell.kind = DistributionCell::Kind::settled;
        cell.toolTip = part->tranches < 2
                           ? QStringLiteral("Retiré / viré")
                           : QStringLiteral("Entièrement retiré / viré (%1 tranches)").arg(part->tranches);
        return cell;
    }
    // Nothing made available yet: the cell keeps its default kind and shows the amount only.
    if (part->paid <= MoneyCents()) return cell;
    cell.kind = DistributionCell::Kind::progress;
    const MoneyCents available = part->paid - part->withdrawn;
    if (available > MoneyCents()) cell.available = QStringLiteral("dispo ") + available.inCurrency(symbol);
    if (part->withdrawn > MoneyCents())
        cell.withdrawn =
            (cash ? QStringLiteral("retiré ") : QStringLiteral("viré ")) + part->withdrawn.inCurrency(symbol);
    // The first arg() fills %1 to %4 in one pass, so a percent sign inside an inserted amount is
    // not taken for a marker; %5 is left for the count.
    cell.toolTip = QStringLiteral("Mis à disposition %1 · %2 %3 · Reste à payer %4 (%5 tranche(s))")
                       .arg(part->paid.inCurrency(symbol), cash ? QStringLiteral("Retiré") : QStringLiteral("Viré"),
                            part->withdrawn.inCurrency(symbol), part->remaining.inCurrency(symbol))
                       .arg(part->tranches);
    return cell;
}

// A partially paid run is split by whether money has left: any withdrawn amount gives the
// withdrawn wording, and a missing one reads as zero and gives the available wording. Without a
// summary there is no label.
std::optional<QString> runSettlementLabel(const JsonObject& run) {
    const QString status = text(run, "status");
    if (status == QLatin1String("paid")) return QStringLiteral("Payée");
    if (status == QLatin1String("partially_paid")) {
        if (const JsonObject* summary = mapOf(run, "disbursement_summary"))
            return money(*summary, "withdrawn_amount") > MoneyCents() ? QStringLiteral("Retiré partiel")
                                                                      : QStringLiteral("Disponible");
    }
    return std::nullopt;
}

std::optional<QString> runStatusTooltip(const JsonObject& run, const QString& symbol) {
    const std::optional<QString> label = JsonParse::asText(run, "status_label");
    const JsonObject* summary = mapOf(run, "disbursement_summary");
    if (!summary) return label;
    // Tested with has() and not by value, so a made-available amount of 0 is kept and the older
    // figures below it are not consulted.
    const MoneyCents made = has(*summary, "made_available_amount") ? money(*summary, "made_available_amount")
                            : has(*summary, "paid_amount")         ? money(*summary, "paid_amount")
                                                                   : money(*summary, "confirmed_amount");
    const MoneyCents withdrawn = has(*summary, "withdrawn_amount") ? money(*summary, "withdrawn_amount") : made;
    const MoneyCents remaining =
        has(*summary, "remaining_amount") ? money(*summary, "remaining_amount") : money(*summary, "pending_amount");
    if (made <= MoneyCents()) return label;
    return label.value_or(QString()) + u'\n' +
           QStringLiteral("Mis à disposition %1 · Retiré / viré %2 · Reste à payer %3")
               .arg(made.inCurrency(symbol), withdrawn.inCurrency(symbol), remaining.inCurrency(symbol));
}

// Zero must mean that no payment is known, since canUnvalidateRun() relies on it. When the counts
// are missing or 0 but a paid amount exists, 1 is returned as a sign of at least one payment, not
// as a real count.
qint64 confirmedCount(const JsonObject& run) {
    const JsonObject* summary = mapOf(run, "disbursement_summary");
    if (!summary) return 0;
    const qint64 sum = wholeCount(JsonParse::field(*summary, "confirmed_count")) +
                       wholeCount(JsonParse::field(*summary, "partial_count"));
    if (sum > 0) return sum;
    return money(*summary, "paid_amount") > MoneyCents() ? 1 : 0;
}

// The status alone is not enough: a partially paid run whose summary shows a payment is refused.
bool canUnvalidateRun(const JsonObject& run) {
    const QString status = text(run, "status");
    return (status == QLatin1String("validated") || status == QLatin1String("partially_paid")) &&
           confirmedCount(run) == 0;
}

// Lists the closed statuses, so an empty or unknown status counts as modifiable, and
// isPeriodLocked() follows it.
bool isPeriodModifiable(const QString& status) {
    return status != QLatin1String("cancelled") && status != QLatin1String("closed") && status != QLatin1String("paid");
}

bool isPeriodValidated(const QString& status) {
    return status == QLatin1String("validated") || status == QLatin1String("partially_paid");
}

bool isPeriodLocked(const QString& status) { return !isPeriodModifiable(status); }

QString itemTitle(const JsonObject& item, const QString& symbol) {
    QString label = text(item, "label_snapshot");
    if (label.isEmpty()) label = text(item, "code_snapshot");
    if (label.isEmpty()) label = QStringLiteral("Ligne");
    return label + QStringLiteral(" : ") + money(item, "amount").inCurrency(symbol);
}

namespace {

QString scalarText(const Json& v) {
    if (v.is_bool()) return v.get_bool() ? QStringLiteral("oui") : QStringLiteral("non");
    if (v.is_null()) return QStringLiteral("—");
    return JsonParse::asText(v).value_or(QString()).trimmed();
}

// Flattens nested details into lines, joining the path of keys into a prefix: base_salary holding
// mode "fixe" gives "base salary · mode : fixe". Lines are appended to `out` in the order in which
// the fields are stored.
void detailLines(const Json& v, const QString& prefix, QStringList& out) {
    const auto name = [&](std::string_view key) {
        QString k = QString::fromUtf8(key.data(), qsizetype(key.size()));
        k.replace(u'_', u' ');
        return prefix.isEmpty() ? k : prefix + QStringLiteral(" · ") + k;
    };
    if (const JsonObject* o = v.if_object()) {
        for (const auto& field : *o) {
            if (field.value().is_object() || field.value().is_array())
                detailLines(field.value(), name(field.key()), out);
            else
                out << name(field.key()) + QStringLiteral(" : ") + scalarText(field.value());
        }
        return;
    }
    if (const JsonArray* a = v.if_array()) {
        QStringList parts;
        bool flat = true;
        // A list of plain values fits on one line; a single nested element sends the whole list
        // through the recursion, where elements share the prefix and get no index.
        for (const Json& e : *a) flat = flat && !e.is_object() && !e.is_array();
        if (flat) {
            for (const Json& e : *a) parts << scalarText(e);
            out << (prefix.isEmpty() ? QString() : prefix + QStringLiteral(" : ")) + parts.join(QStringLiteral(", "));
            return;
        }
        for (const Json& e : *a) detailLines(e, prefix, out);
        return;
    }
    const QString t = scalarText(v);
    if (!t.isEmpty()) out << (prefix.isEmpty() ? t : prefix + QStringLiteral(" : ") + t);
}

}  // namespace

QStringList calculationDetailLines(const Json& details) {
    QStringList out;
    if (details.is_null()) return out;
    // A text holding JSON (some servers send the details encoded) reads as the JSON it holds.
    if (details.is_string()) {
        // Only text that opens like an object or a list is parsed, so a plain text such as "12"
        // stays as written. Text that fails to parse is also shown as it is.
        const QString t = JsonParse::asText(details).value_or(QString()).trimmed();
        if (t.startsWith(u'{') || t.startsWith(u'['))
            if (const std::optional<Json> parsed = JsonText::parse(t.toUtf8())) {
                detailLines(*parsed, QString(), out);
                return out;
            }
        if (!t.isEmpty()) out << t;
        return out;
    }
    detailLines(details, QString(), out);
    return out;
}

QString periodName(const JsonObject& period) {
    const QString name = text(period, "name").trimmed();
    return name.isEmpty() ? QStringLiteral("Période") : name;
}

// A payment date is enough whatever the status, so a partially paid run can count even when
// `countPartial` is false.
bool runHoldsValidatedPay(const JsonObject& run, bool countPartial) {
    const QString status = text(run, "status");
    if (status == QLatin1String("validated") || status == QLatin1String("paid") || status == QLatin1String("closed"))
        return true;
    if (countPartial && status == QLatin1String("partially_paid")) return true;
    return has(run, "paid_at");
}

// Only calculated runs are to be validated and add to the totals; those already past that step are
// just counted. Each run stands for one agent, numbered by `current`, which must go up before
// addTo() is called or two agents would merge into one.
ValidationSummary validationSummary(const QList<JsonObject>& runs) {
    ValidationSummary s;
    QList<SummaryEntry> entries;
    // An agent counts once per destination, however many lines of their split name it.
    QHash<QString, QSet<qsizetype>> agentsOf;
    qsizetype current = 0;
    auto addTo = [&entries, &agentsOf, &current](const QString& key, const QString& label, MoneyCents amount) {
        // Zero and negative shares get no entry, though the run's net pay has already entered the
        // total.
        if (amount <= MoneyCents()) return;
        QSet<qsizetype>& agents = agentsOf[key];
        agents.insert(current);
        for (SummaryEntry& e : entries)
            if (e.key == key) {
                // The set ignores a repeated agent while the amount still grows: one run with two
                // caisse lines of 30 and 20 gives 1 agent and 50.
                e.agents = int(agents.size());
                e.amount += amount;
                e.label = label;
                return;
            }
        entries << SummaryEntry{key, label, 1, amount};
    };
    for (const JsonObject& run : runs) {
        const QString status = text(run, "status");
        if (status == QLatin1String("validated") || status == QLatin1String("partially_paid") ||
            status == QLatin1String("paid") || status == QLatin1String("closed"))
            ++s.alreadyValidated;
        if (status != QLatin1String("calculated")) continue;
        s.toValidate << run;
    }
    for (const JsonObject& run : s.toValidate) {
        ++current;
        const MoneyCents net = netPay(run);
        s.netTotal += net;
        const JsonArray* split = JsonParse::asListOrNull(JsonParse::field(run, "payment_distribution"));
        if (split && !split->empty()) {
            for (const Json& v : *split) {
                if (!v.is_object()) continue;
                const JsonObject& e = v.get_object();
                QString key = JsonParse::asText(e, "key").value_or(QString());
                // A missing or null key means cash, the same destination as a run with no split at
                // all.
                if (!has(e, "key")) key = QStringLiteral("caisse");
                const QString entryLabel = text(e, "label");
                const QString label = key == QLatin1String("caisse")
                                          ? QStringLiteral("Caisse principale")
                                          : (entryLabel.isEmpty() ? QStringLiteral("Compte") : entryLabel);
                addTo(key, label, money(e, "amount"));
            }
        } else {
            addTo(QStringLiteral("caisse"), QStringLiteral("Caisse principale"), net);
        }
    }
    // The cash entry comes first whatever its label; the others follow by label without regard to
    // case.
    std::stable_sort(entries.begin(), entries.end(), [](const SummaryEntry& a, const SummaryEntry& b) {
        const bool ac = a.key == QLatin1String("caisse"), bc = b.key == QLatin1String("caisse");
        if (ac != bc) return ac;
        return a.label.toLower() < b.label.toLower();
    });
    s.entries = entries;
    return s;
}

// Returns successes first, then failures. A count that is present wins over the length of its
// list, even when it is 0.
std::pair<qint64, qint64> calculationCounts(const JsonObject& answer) {
    auto count = [&answer](std::string_view countKey, std::string_view listKey) -> qint64 {
        if (has(answer, countKey)) return wholeCount(JsonParse::field(answer, countKey));
        if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(answer, listKey)))
            return qint64(list->size());
        return 0;
    };
    return {count("success_count", "success"), count("failed_count", "failed")};
}

}  // namespace PayrollRunValues
