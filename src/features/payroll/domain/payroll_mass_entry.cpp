/*
 * Prepares the entry of one component's amounts for many agents and checks what came back.
 * Profiles and periods are filtered and ordered, existing pay runs supply the cell texts and the
 * other typed inputs, and a typed cell becomes a JSON amount that `keptAmount` and
 * `notKeptMessage` can set against the saved run. Component codes are compared without regard to
 * case throughout. No state is kept between calls.
 */
#include "features/payroll/domain/payroll_mass_entry.h"

#include "features/payroll/domain/payroll_amounts.h"
#include "features/payroll/domain/payroll_records.h"

#include "core/utils/json_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace PayrollMassEntry {

namespace {

using PayrollRecords::isFalse;

QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

// Absent or unreadable text gives 0, which puts such a period last in the descending order.
int intOf(const JsonObject& record, std::string_view key) {
    bool ok = false;
    const int n = textOf(record, key).trimmed().toInt(&ok);
    return ok ? n : 0;
}

const QList<QString>& closedStatuses() {
    static const QList<QString> statuses{QStringLiteral("cancelled"), QStringLiteral("closed"), QStringLiteral("paid")};
    return statuses;
}

}  // namespace

QList<JsonObject> payrollAgents(const QList<JsonObject>& profiles) {
    QList<JsonObject> out;
    for (const JsonObject& p : profiles) {
        if (isFalse(p, "is_payroll_eligible") || isFalse(p, "is_aligned")) continue;
        if (textOf(p, "user_id").isEmpty()) continue;
        out << p;
    }
    const auto key = [](const JsonObject& p) {
        if (auto name = JsonParse::asText(p, "agent_name")) return *name;
        return JsonParse::asText(p, "matricule").value_or(QString());
    };
    // Compares by character code, not by language rules, so an accented capital sorts after "Z".
    // Agents with equal keys keep their received order.
    std::stable_sort(out.begin(), out.end(), [&](const JsonObject& a, const JsonObject& b) { return key(a) < key(b); });
    return out;
}

// Newest first, by year then month. `chosenPeriodIndex` takes the first open entry, so on this
// order it lands on the latest open period.
QList<JsonObject> sortedPeriods(const QList<JsonObject>& periods) {
    QList<JsonObject> out = periods;
    std::stable_sort(out.begin(), out.end(), [](const JsonObject& a, const JsonObject& b) {
        if (intOf(a, "year") != intOf(b, "year")) return intOf(a, "year") > intOf(b, "year");
        return intOf(a, "month") > intOf(b, "month");
    });
    return out;
}

int chosenPeriodIndex(const QList<JsonObject>& periods) {
    for (int i = 0; i < periods.size(); ++i)
        if (!closedStatuses().contains(textOf(periods[i], "status"))) return i;
    // When each period is closed the first one is still chosen, so there is something to show; -1
    // is for an empty list only. A period without a status counts as open.
    return periods.isEmpty() ? -1 : 0;
}

// A null pointer, meaning no period, counts as editable.
bool periodEditable(const JsonObject* period) {
    return !period || !closedStatuses().contains(textOf(*period, "status"));
}

QString agentLabel(const JsonObject& profile) {
    if (const QString name = textOf(profile, "agent_name").trimmed(); !name.isEmpty()) return name;
    if (const QString matricule = textOf(profile, "matricule").trimmed(); !matricule.isEmpty()) return matricule;
    if (const QString id = textOf(profile, "user_id"); !id.isEmpty()) return id;
    return QStringLiteral("Agent");
}

QString lineCode(const JsonObject& line) {
    // The snapshot wins whenever it is present, even if empty; `code` is read only when there is
    // none.
    if (auto code = JsonParse::asText(line, "code_snapshot")) return *code;
    return textOf(line, "code");
}

// Takes the numeric forms of JSON as well as decimal text, trimmed first because `decimal` accepts
// no blanks. No value means unreadable, which callers can tell from a real 0.
std::optional<double> readNumber(const Json& value) {
    if (value.is_int64()) return double(value.get_int64());
    if (value.is_uint64()) return double(value.get_uint64());
    if (value.is_double()) return std::isfinite(value.get_double()) ? std::optional(value.get_double()) : std::nullopt;
    if (value.is_string()) return PayrollAmounts::decimal(JsonValue::toQString(value.get_string()).trimmed());
    return std::nullopt;
}

QString cellText(double amount) {
    // The bound keeps the cast within range: 1500.0 is written "1500". Other values, such as 12.5,
    // get the shortest text that reads back to the same double, with a point whatever the locale.
    if (amount == std::trunc(amount) && std::fabs(amount) < 1e15) return QString::number(qint64(amount));
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
    return ec == std::errc() ? QString::fromLatin1(buf, qsizetype(end - buf)) : QString();
}

// Maps each user id to a cell text. Zero or unreadable amounts get no entry, and when several
// lines match, the last one replaces the earlier ones.
QHash<QString, QString> prefillAmounts(const QList<JsonObject>& runs, const QString& componentCode) {
    const QString code = componentCode.toUpper();
    QHash<QString, QString> out;
    for (const JsonObject& run : runs) {
        const QString userId = textOf(run, "user_id");
        if (userId.isEmpty()) continue;
        const JsonArray* items = JsonParse::field(run, "items").if_array();
        if (!items) continue;
        for (const Json& element : *items) {
            const JsonObject* line = element.if_object();
            if (!line || lineCode(*line).toUpper() != code) continue;
            const JsonObject* details = JsonParse::field(*line, "calculation_details").if_object();
            if (details) {
                const std::optional<QString> source = JsonParse::asText(*details, "source");
                // A line with another source was not typed in and must not come back as an entry.
                // Lines without details or without a source are accepted.
                if (source && *source != u"input" && *source != u"non_aligned_input_kept") continue;
            }
            std::optional<double> amount = readNumber(JsonParse::field(*line, "amount"));
            // A zero may hide a typed amount: with `amount` 0 and a raw amount of 5000, the cell
            // shows 5000. `value` is consulted only when the raw amount is null.
            if ((!amount || *amount == 0) && details) {
                const Json& raw = JsonParse::field(*details, "raw_amount_before_eligibility");
                amount = raw.is_null() ? readNumber(JsonParse::field(*details, "value")) : readNumber(raw);
                if (!amount && raw.is_null() && JsonParse::field(*details, "value").is_null()) amount = 0.0;
            }
            if (!amount || *amount == 0) continue;
            out.insert(userId, cellText(*amount));
        }
    }
    return out;
}

// Collects one agent's typed amounts for the components other than the given one, keyed by code as
// written. It is stricter than `prefillAmounts`: a line needs details whose source is exactly
// "input", and no fallback replaces a zero amount.
JsonObject otherInputs(const QList<JsonObject>& runs, const QString& userId, const QString& componentCode) {
    const QString own = componentCode.toUpper();
    JsonObject out;
    for (const JsonObject& run : runs) {
        if (textOf(run, "user_id") != userId) continue;
        const JsonArray* items = JsonParse::field(run, "items").if_array();
        if (!items) continue;
        for (const Json& element : *items) {
            const JsonObject* line = element.if_object();
            if (!line) continue;
            const QString code = lineCode(*line);
            if (code.isEmpty() || code.toUpper() == own) continue;
            const JsonObject* details = JsonParse::field(*line, "calculation_details").if_object();
            if (!details || textOf(*details, "source") != u"input") continue;
            const double amount = readNumber(JsonParse::field(*line, "amount")).value_or(0);
            if (amount == 0) continue;
            const std::string key = code.toStdString();
            // Kept below 2^53, so the conversion to an integer is exact.
            if (amount == std::trunc(amount) && std::fabs(amount) < 9e15)
                out[key] = std::int64_t(amount);
            else
                out[key] = amount;
        }
    }
    return out;
}

// Hours, amounts or counts an agent earned: never below 0 (a "-3" would be deducted from the pay
// with no line of its own on the slip).
NumericSpec cellSpec() { return NumericSpec::amount(); }

std::optional<Json> cellAmount(const QString& text) {
    const NumberRead read = NumberInput::read(cellSpec(), text);
    // `money` is read only after this test.
    if (!read.ok()) return std::nullopt;
    const qint64 cents = read.money->cents();
    // A whole amount typed without decimals goes as an integer (5000), else as a decimal (12.5).
    if (cents % 100 == 0 && !text.contains(u'.') && !text.contains(u','))
        return Json(std::int64_t(cents / 100));
    return Json(read.money->toDouble());
}

// Uses the same spec as `cellAmount`, so the message and the refusal follow the same rules.
QString cellError(const QString& text) { return NumberInput::error(cellSpec(), text); }

// Stops at the first matching line, unlike `prefillAmounts`. A missing line, an unreadable amount
// and a real 0 all give 0.
double keptAmount(const JsonObject& run, const QString& componentCode) {
    const QString code = componentCode.toUpper();
    const JsonArray* items = JsonParse::field(run, "items").if_array();
    if (!items) return 0;
    for (const Json& element : *items) {
        const JsonObject* line = element.if_object();
        if (!line || lineCode(*line).toUpper() != code) continue;
        return readNumber(JsonParse::field(*line, "amount")).value_or(0);
    }
    return 0;
}

QString notKeptMessage(double kept, const Json& typed) {
    // Both values are passed in one `arg` call, so a "%" sequence inside the first is not replaced
    // by the second.
    return QStringLiteral("Montant non conservé (%1 au lieu de %2). Vérifiez Aligné / type saisie manuelle.")
        .arg(JsonText::toString(Json(kept)), JsonText::toString(typed));
}

}  // namespace PayrollMassEntry
