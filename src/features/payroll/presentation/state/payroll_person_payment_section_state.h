// What "Modes de paiement" of one agent's payroll profile holds and decides, apart from how it is
// drawn: the degree school's channels (treasury accounts) and payroll currency, the agent's payment
// accounts (at most one active per channel), the percentage typed for each active account, what is
// left to the main cash register, the split's message and the profile fields the person detail
// sends. PayrollPersonPaymentSection draws it and asks it everything.
#pragma once

#include "core/utils/json.h"
#include "core/utils/number_input.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class PayrollPersonPaymentSectionState {
public:
    struct Account {
        JsonObject data;
        int serial = 0;  // tells apart accounts with neither a uuid nor a channel
    };

    // --- What it was given.
    // The profile as last loaded or saved: its accounts and percentages replace what was held.
    void hydrateFromProfile(const std::optional<JsonObject>& profile);
    void setChannels(QList<JsonObject> channels, std::optional<JsonObject> payrollCurrency);

    // --- The agent's accounts.
    const QList<Account>& accounts() const { return m_accounts; }
    const QList<JsonObject>& channels() const { return m_channels; }
    QList<int> activeAccounts() const;
    QString accountKey(const Account& account) const;
    static std::optional<QString> treasuryAccountIdOf(const JsonObject& account);
    static std::optional<QString> channelIdOf(const JsonObject& channel);
    static bool isActive(const JsonObject& record);
    // Channels taken by an active account (leaving out the account at `exceptIndex`), and those
    // that may still take one.
    QSet<QString> usedActiveTreasuryIds(int exceptIndex = -1) const;
    QList<JsonObject> availableChannelsForAdd(int exceptIndex = -1) const;
    // Activates or deactivates account `index`; false (nothing changed) when activating it would
    // give its channel a second active account.
    bool toggle(int index);
    // Adds an account (index -1) or replaces account `index`, its percentage kept.
    void putAccount(int index, const JsonObject& record);

    // --- The split.
    QString percentText(const QString& key) const { return m_percents.value(key); }
    void setPercent(const QString& key, const QString& text);
    double editablePercentSum() const;
    double caissePercent() const;
    const std::optional<QString>& splitError() const { return m_splitError; }
    // The split message, none when the split may be saved.
    std::optional<QString> validate();
    // bank_accounts then payment_splits.
    JsonObject toPayload() const;

    // --- Texts.
    QString accountLabel(const JsonObject& account) const;
    QString channelName(const std::optional<QString>& id) const;
    bool channelIsMobile(const std::optional<QString>& id) const;
    std::optional<QString> payrollCurrencyLabel() const;

    // "25", "12.5", "33.33", "0".
    static QString formatPercent(double value);
    // "" → 0; "," read as "."; unreadable → 0.
    static double parsePercent(const QString& text);
    // A share of the net pay: 0 to 100 %, four decimals at most.
    static NumericSpec percentSpec();
    // The shortest decimal text reading back as the value, always with a point: "120.0", "100.001".
    static QString sumText(double value);

private:
    void syncPercentControllers(const std::optional<QMap<QString, double>>& fromProfile = std::nullopt);
    void recomputeSplitError();

    std::optional<JsonObject> m_profile;
    QList<JsonObject> m_channels;
    std::optional<JsonObject> m_payrollCurrency;
    QList<Account> m_accounts;
    int m_nextSerial = 1;
    QMap<QString, QString> m_percents;  // account key → typed percentage
    std::optional<QString> m_splitError;
};
