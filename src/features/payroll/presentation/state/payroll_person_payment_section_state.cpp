/*
 * Holds an agent's bank accounts and the share of pay each receives, and turns them into the
 * payload to save. Shares are kept as typed texts in a map apart from the accounts, joined by
 * accountKey. Whatever changes the accounts or their activity must therefore run
 * syncPercentControllers and then recomputeSplitError, as hydrateFromProfile, toggle and
 * putAccount do. toPayload does not look at the split error, so validate has to be called before
 * it. What the active accounts leave of 100 % is the caisse share.
 */
#include "features/payroll/presentation/state/payroll_person_payment_section_state.h"

#include "features/payroll/domain/payroll_amounts.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <charconv>
#include <cmath>

namespace {

QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

// Only a boolean true counts; an absent or differently typed value is false, the opposite default
// from isActive.
bool isTrue(const JsonObject& record, std::string_view key) {
    const Json& v = JsonParse::field(record, key);
    return v.is_bool() && v.get_bool();
}

QString currencyLabelOf(const JsonObject* currency) {
    if (!currency) return {};
    const Json& code = JsonParse::field(*currency, "code");
    const QString c = textOf(*currency, "code");
    const QString s = textOf(*currency, "symbol");
    if (!c.isEmpty() && !s.isEmpty()) return QStringLiteral("%1 (%2)").arg(c, s);
    if (!code.is_null()) return c;
    return s;
}

}  // namespace

// Only a boolean false makes a record inactive, so one without the key counts as active.
bool PayrollPersonPaymentSectionState::isActive(const JsonObject& record) {
    const Json& v = JsonParse::field(record, "is_active");
    return !(v.is_bool() && !v.get_bool());
}

// The uuid wins over the id. Channel comparisons go through this choice, so a channel known by its
// uuid is not found by its id.
std::optional<QString> PayrollPersonPaymentSectionState::channelIdOf(const JsonObject& channel) {
    if (auto uuid = JsonParse::asText(channel, "uuid")) return uuid;
    return JsonParse::asText(channel, "id");
}

QString PayrollPersonPaymentSectionState::formatPercent(double value) {
    // Whole values print without decimals; the bound keeps the cast well inside the range of
    // qint64.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    // The longest double in fixed notation has 309 digits before the point, so 400 characters also
    // hold the sign, the point and two decimals.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) return QStringLiteral("0");
    // Zeros are chopped before the point, so the digits ahead of it stay whole: 33.5 goes from
    // "33.50" to "33.5", and 99.999 from "100.00" through "100." to "100".
    QString text = QString::fromLatin1(buf, qsizetype(end - buf));
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    // A tiny negative such as -0.001 is written "-0.00" and chopped down to "-0".
    if (text == u"-0") text = QStringLiteral("0");
    return text;
}

NumericSpec PayrollPersonPaymentSectionState::percentSpec() { return NumericSpec::decimal(0, 100, 4); }

// Blank and unreadable texts both give 0, so a caller that must tell them apart has to read the
// text through NumberInput first, as recomputeSplitError does. A comma is accepted: "12,5" gives
// 12.5.
double PayrollPersonPaymentSectionState::parsePercent(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return 0;
    s.replace(u',', u'.');
    return PayrollAmounts::decimal(s).value_or(0);
}

QString PayrollPersonPaymentSectionState::sumText(double value) { return JsonText::toString(Json(value)); }

void PayrollPersonPaymentSectionState::hydrateFromProfile(const std::optional<JsonObject>& profile) {
    m_profile = profile;
    const JsonObject empty;
    // An absent profile reads as an empty map, which leaves no accounts and no shares without a
    // separate branch.
    const JsonObject& p = m_profile ? *m_profile : empty;
    // Old percentages must go too, since syncPercentControllers keeps the text of any key it
    // already finds. m_nextSerial is not reset, so serials are not reused from one profile to the
    // next.
    m_accounts.clear();
    m_percents.clear();
    if (const JsonArray* list = JsonParse::field(p, "bank_accounts").if_array())
        for (const Json& element : *list)
            if (const JsonObject* account = element.if_object()) m_accounts.append({*account, m_nextSerial++});
    // Collects shares by account uuid. Inactive lines, lines that are not percentages and lines to
    // another kind of destination are left out.
    QMap<QString, double> byDestination;
    if (const JsonArray* splits = JsonParse::field(p, "payment_splits").if_array())
        for (const Json& element : *splits) {
            const JsonObject* line = element.if_object();
            if (!line) continue;
            const Json& active = JsonParse::field(*line, "is_active");
            if (active.is_bool() && !active.get_bool()) continue;
            if (textOf(*line, "allocation_type") != u"percent") continue;
            if (textOf(*line, "destination_type") != u"agent_bank_account") continue;
            const QString destination = textOf(*line, "destination_id");
            if (destination.isEmpty()) continue;
            // The value may come as a number or as text; a text that does not read counts as 0.
            const Json& value = JsonParse::field(*line, "value");
            double v = 0;
            if (value.is_number())
                v = value.to_number<double>();
            else
                v = PayrollAmounts::decimal(textOf(*line, "value").trimmed()).value_or(0);
            // With two lines for one account the later replaces the earlier: 25 then 30 gives 30,
            // not 55.
            byDestination.insert(destination, v);
        }
    // Needs the accounts filled in above, because shares are attached to active accounts only.
    syncPercentControllers(byDestination);
    recomputeSplitError();
}

std::optional<QString> PayrollPersonPaymentSectionState::treasuryAccountIdOf(const JsonObject& account) {
    // The account's own id field goes before the nested channel, which is consulted only when that
    // field is empty.
    if (const QString id = textOf(account, "treasury_account_id"); !id.isEmpty()) return id;
    if (const JsonObject* channel = JsonParse::field(account, "treasury_account").if_object())
        if (auto id = channelIdOf(*channel)) return id;
    return std::nullopt;
}

// Names the account's entry in m_percents. A uuid "u1" gives "id:u1"; without one the channel id
// is used, and without a channel the serial, so that 3 gives "ta:#3". The key changes when an edit
// adds a uuid or another channel, which putAccount has to make up for.
QString PayrollPersonPaymentSectionState::accountKey(const Account& account) const {
    if (const QString uuid = textOf(account.data, "uuid"); !uuid.isEmpty()) return QStringLiteral("id:") + uuid;
    if (auto channel = treasuryAccountIdOf(account.data)) return QStringLiteral("ta:") + *channel;
    return QStringLiteral("ta:#%1").arg(account.serial);
}

// Gives positions in m_accounts, which hold only until that list changes.
QList<int> PayrollPersonPaymentSectionState::activeAccounts() const {
    QList<int> out;
    for (int i = 0; i < m_accounts.size(); ++i)
        if (isActive(m_accounts[i].data)) out << i;
    return out;
}

// Brings m_percents in line with the active accounts. A new key starts at "0", a share from the
// profile overwrites, and a text already there is otherwise left as typed.
void PayrollPersonPaymentSectionState::syncPercentControllers(const std::optional<QMap<QString, double>>& fromProfile) {
    QSet<QString> kept;
    for (int i : activeAccounts()) {
        const Account& account = m_accounts[i];
        const QString key = accountKey(account);
        kept.insert(key);
        std::optional<double> percent;
        const QString uuid = textOf(account.data, "uuid");
        if (fromProfile && !uuid.isEmpty() && fromProfile->contains(uuid)) percent = fromProfile->value(uuid);
        if (!m_percents.contains(key))
            m_percents.insert(key, percent ? formatPercent(*percent) : QStringLiteral("0"));
        else if (percent)
            m_percents[key] = formatPercent(*percent);
    }
    // Keys of removed or inactive accounts are dropped, so an account switched off and on again
    // restarts at "0".
    m_percents.removeIf([&kept](const auto& percent) { return !kept.contains(percent.key()); });
}

double PayrollPersonPaymentSectionState::editablePercentSum() const {
    double sum = 0;
    for (int i : activeAccounts()) sum += parsePercent(m_percents.value(accountKey(m_accounts[i])));
    return sum;
}

// Shares of 60 and 30 leave 10; shares adding up to 120 leave 0, never a negative rest.
double PayrollPersonPaymentSectionState::caissePercent() const { return std::max(0.0, 100.0 - editablePercentSum()); }

void PayrollPersonPaymentSectionState::recomputeSplitError() {
    // Stops at the first faulty account, in list order. The text has to be tested before
    // parsePercent, which would turn an unreadable one into a valid 0.
    for (int i : activeAccounts()) {
        // A share that does not read is never taken as 0 %.
        const NumberRead read = NumberInput::read(percentSpec(), m_percents.value(accountKey(m_accounts[i])));
        if (read.fault == NumberFault::unreadable) {
            m_splitError = read.error;
            return;
        }
        const double p = parsePercent(m_percents.value(accountKey(m_accounts[i])));
        if (p < 0 || p > 100 || read.fault != NumberFault::none) {
            m_splitError = QStringLiteral("Chaque pourcentage doit être entre 0 et 100.");
            return;
        }
    }
    const double sum = editablePercentSum();
    // The small margin absorbs rounding in the floating-point sum: 100.00005 passes, 100.01 does
    // not.
    if (sum > 100.0001) {
        m_splitError =
            QStringLiteral("La somme des pourcentages (%1 %) dépasse 100 %. Réduisez une ligne.").arg(sumText(sum));
        return;
    }
    m_splitError.reset();
}

std::optional<QString> PayrollPersonPaymentSectionState::validate() {
    recomputeSplitError();
    return m_splitError;
}

JsonObject PayrollPersonPaymentSectionState::toPayload() const {
    JsonArray accounts;
    // Inactive accounts are sent as well, with their flag; only the splits below are limited to
    // active ones.
    for (const Account& account : m_accounts) {
        JsonObject a;
        const Json& uuid = JsonParse::field(account.data, "uuid");
        // An account without a uuid is sent without the key, not with a null.
        if (!uuid.is_null()) a["uuid"] = uuid;
        const std::optional<QString> channel = treasuryAccountIdOf(account.data);
        a["treasury_account_id"] = channel ? Json(JsonValue::fromQString(*channel)) : Json(nullptr);
        a["account_number"] = JsonParse::field(account.data, "account_number");
        a["account_name"] = JsonParse::field(account.data, "account_name");
        a["is_active"] = isActive(account.data);
        a["is_primary"] = isTrue(account.data, "is_primary");
        accounts.push_back(std::move(a));
    }
    JsonArray splits;
    int order = 0;
    for (int i : activeAccounts()) {
        const Account& account = m_accounts[i];
        const double percent = parsePercent(m_percents.value(accountKey(account)));
        // Written as a negation so that a value that is not a number is dropped along with zero
        // and negatives.
        if (!(percent > 0)) continue;
        JsonObject line;
        line["destination_type"] = "agent_bank_account";
        const QString uuid = textOf(account.data, "uuid");
        // An account that has no uuid yet gets a null destination; the channel id added next still
        // ties the line to its treasury account.
        line["destination_id"] = uuid.isEmpty() ? Json(nullptr) : Json(JsonValue::fromQString(uuid));
        if (auto channel = treasuryAccountIdOf(account.data))
            line["treasury_account_id"] = JsonValue::fromQString(*channel);
        line["allocation_type"] = "percent";
        line["value"] = percent;
        // Counted after the skip, so the order has no gaps: shares of 40, 0 and 60 give two lines
        // numbered 0 and 1.
        line["sort_order"] = order++;
        line["is_active"] = true;
        splits.push_back(std::move(line));
    }
    JsonObject out;
    out["bank_accounts"] = std::move(accounts);
    out["payment_splits"] = std::move(splits);
    return out;
}

// An id not in the list is shown as it is, and an absent one as a dash, so the result can be
// displayed before any channels are set.
QString PayrollPersonPaymentSectionState::channelName(const std::optional<QString>& id) const {
    if (id)
        for (const JsonObject& channel : m_channels)
            if (channelIdOf(channel) == id) {
                QString name = textOf(channel, "name");
                if (name.isEmpty()) name = *id;
                if (const QString provider = textOf(channel, "provider"); !provider.isEmpty())
                    name += QStringLiteral(" (%1)").arg(provider);
                return name;
            }
    return id ? *id : QStringLiteral("—");
}

bool PayrollPersonPaymentSectionState::channelIsMobile(const std::optional<QString>& id) const {
    if (!id) return false;
    for (const JsonObject& channel : m_channels)
        if (channelIdOf(channel) == id) return textOf(channel, "type") == u"mobile_money";
    return false;
}

// The currency given to setChannels goes before the profile's own, which serves when the first
// yields no label.
std::optional<QString> PayrollPersonPaymentSectionState::payrollCurrencyLabel() const {
    if (const QString label = currencyLabelOf(m_payrollCurrency ? &*m_payrollCurrency : nullptr); !label.isEmpty())
        return label;
    if (m_profile)
        if (const QString label = currencyLabelOf(JsonParse::field(*m_profile, "currency").if_object());
            !label.isEmpty())
            return label;
    return std::nullopt;
}

QString PayrollPersonPaymentSectionState::accountLabel(const JsonObject& account) const {
    QStringList parts;
    QString channel;
    // A channel name nested in the account is preferred, so the label does not depend on
    // m_channels; the lookup is the fallback, and gives a dash for an account without a channel.
    if (const JsonObject* nestedChannel = JsonParse::field(account, "treasury_account").if_object();
        nestedChannel && !textOf(*nestedChannel, "name").isEmpty()) {
        channel = textOf(*nestedChannel, "name");
        if (const QString provider = textOf(*nestedChannel, "provider"); !provider.isEmpty())
            channel += QStringLiteral(" (%1)").arg(provider);
    } else {
        channel = channelName(treasuryAccountIdOf(account));
    }
    if (!channel.isEmpty()) parts << channel;
    if (const QString number = textOf(account, "account_number"); !number.isEmpty()) parts << number;
    if (const QString holder = textOf(account, "account_name"); !holder.isEmpty())
        parts << QStringLiteral("(%1)").arg(holder);
    if (const auto currency = payrollCurrencyLabel()) parts << *currency;
    if (!isActive(account)) parts << QStringLiteral("inactif");
    return parts.join(QStringLiteral(" · "));
}

// exceptIndex leaves out the account being edited, so its own channel does not count as taken. A
// negative index leaves out none.
QSet<QString> PayrollPersonPaymentSectionState::usedActiveTreasuryIds(int exceptIndex) const {
    QSet<QString> out;
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (i == exceptIndex || !isActive(m_accounts[i].data)) continue;
        if (auto id = treasuryAccountIdOf(m_accounts[i].data); id && !id->isEmpty()) out.insert(*id);
    }
    return out;
}

QList<JsonObject> PayrollPersonPaymentSectionState::availableChannelsForAdd(int exceptIndex) const {
    const QSet<QString> used = usedActiveTreasuryIds(exceptIndex);
    QList<JsonObject> out;
    for (const JsonObject& channel : m_channels) {
        if (!isActive(channel)) continue;
        const std::optional<QString> id = channelIdOf(channel);
        // A channel without an id cannot be assigned, and one held by another active account is
        // not offered twice.
        if (!id || used.contains(*id)) continue;
        out << channel;
    }
    return out;
}

// Percentages need no sync here, since their keys depend on the accounts and not on the channel
// list.
void PayrollPersonPaymentSectionState::setChannels(QList<JsonObject> channels, std::optional<JsonObject> payrollCurrency) {
    m_channels = std::move(channels);
    m_payrollCurrency = std::move(payrollCurrency);
}

// Returns false only when switching on is refused because another active account holds the same
// channel. An index out of range changes nothing and returns true.
bool PayrollPersonPaymentSectionState::toggle(int index) {
    if (index < 0 || index >= m_accounts.size()) return true;
    const bool activate = !isActive(m_accounts[index].data);
    const std::optional<QString> channel = treasuryAccountIdOf(m_accounts[index].data);
    if (activate && channel && usedActiveTreasuryIds(index).contains(*channel)) return false;
    // The flag has to change before the sync, which reads it to decide which percentages to keep.
    m_accounts[index].data["is_active"] = activate;
    syncPercentControllers();
    recomputeSplitError();
    return true;
}

// Replaces the account at a valid index; any other index appends the record as a new account with
// its own serial.
void PayrollPersonPaymentSectionState::putAccount(int index, const JsonObject& record) {
    const bool editing = index >= 0 && index < m_accounts.size();
    std::optional<QString> oldPercent;
    if (editing) {
        // The text is saved under the old key before the record is replaced. If the new record
        // brings a uuid, the key goes from "ta:#3" to "id:u1", and the sync drops the first and
        // starts the second at "0".
        const QString oldKey = accountKey(m_accounts[index]);
        if (m_percents.contains(oldKey)) oldPercent = m_percents.value(oldKey);
        m_accounts[index].data = record;
    } else {
        m_accounts.append({record, m_nextSerial++});
    }
    syncPercentControllers();
    if (oldPercent) {
        const QString newKey = accountKey(editing ? m_accounts[index] : m_accounts.last());
        // The key is missing when the record is inactive, and must not be created again here.
        if (m_percents.contains(newKey)) m_percents[newKey] = *oldPercent;
    }
    recomputeSplitError();
}

// The text is stored as typed, even when faulty, so the field keeps what the user wrote while
// m_splitError tells what is wrong.
void PayrollPersonPaymentSectionState::setPercent(const QString& key, const QString& text) {
    m_percents[key] = text;
    recomputeSplitError();
}
