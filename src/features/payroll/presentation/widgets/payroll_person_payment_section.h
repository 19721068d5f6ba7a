// "Modes de paiement" of one agent's payroll profile: the agent's bank and mobile-money accounts
// (each tied to one treasury account of the degree school, its channel) and the split of the net
// pay in percent over the active ones; what they do not take goes to the main cash register.
//
// The panel never writes to the server: the person detail asks validate() before a save and
// adds toPayload() (bank_accounts, payment_splits) to the profile it sends. It reads the school's
// channels and payroll settings once.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class PayrollPersonPaymentSection : public QWidget {
    Q_OBJECT
public:
    PayrollPersonPaymentSection(QString degreeSchoolId, PayrollRemoteDataSource dataSource,
                                std::optional<JsonObject> profile, bool editing, QWidget* parent = nullptr);
    ~PayrollPersonPaymentSection() override;

    // A new profile record from the detail (`revision` tells a new record from the same one): the
    // panel takes it over unless it is being edited.
    void setProfile(std::optional<JsonObject> profile, int revision);
    void setEditing(bool editing);
    // Drops what was edited and shows the profile again (the detail's "Annuler").
    void rehydrate();

    // The split message, none when the split may be saved.
    std::optional<QString> validate();
    // bank_accounts then payment_splits.
    JsonObject toPayload() const;

    bool isLoading() const { return m_loading; }
    std::optional<QString> splitError() const { return m_splitError; }
    double caissePercent() const;
    int accountCount() const { return int(m_accounts.size()); }
    // Opens the add dialog (the "Ajouter" button) or the edit dialog of account `index`.
    QCoro::Task<> editAccount(int index = -1);
    void toggleAccount(int index);

    // "25", "12.5", "33.33", "0".
    static QString formatPercent(double value);
    // "" → 0; "," read as "."; unreadable → 0.
    static double parsePercent(const QString& text);
    // The shortest decimal text reading back as the value, always with a point: "120.0", "100.001".
    static QString sumText(double value);

private:
    struct Account {
        JsonObject data;
        int serial = 0;  // tells apart accounts with neither a uuid nor a channel
    };

    QCoro::Task<> loadChannels();
    void hydrateFromProfile();
    void syncPercentControllers(const std::optional<QMap<QString, double>>& fromProfile = std::nullopt);
    void recomputeSplitError();
    QList<int> activeAccounts() const;
    double editablePercentSum() const;
    QString accountKey(const Account& account) const;
    static std::optional<QString> treasuryAccountIdOf(const JsonObject& account);
    QString accountLabel(const JsonObject& account) const;
    QString channelName(const std::optional<QString>& id) const;
    bool channelIsMobile(const std::optional<QString>& id) const;
    std::optional<QString> payrollCurrencyLabel() const;
    QSet<QString> usedActiveTreasuryIds(int exceptIndex = -1) const;
    QList<JsonObject> availableChannelsForAdd(int exceptIndex = -1) const;
    void rebuild();
    void refreshSplitState();

    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    std::optional<JsonObject> m_profile;
    int m_revision = 0;
    bool m_editing = false;

    bool m_loading = true;
    std::optional<QString> m_loadError;
    QList<JsonObject> m_channels;
    std::optional<JsonObject> m_payrollCurrency;
    QList<Account> m_accounts;
    int m_nextSerial = 1;
    QMap<QString, QString> m_percents;  // account key → typed percentage
    std::optional<QString> m_splitError;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_loadErrorLabel = nullptr;
    QLabel* m_currencyLabel = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_accountsBox = nullptr;
    QVBoxLayout* m_accountsColumn = nullptr;
    QWidget* m_splitBox = nullptr;
    QVBoxLayout* m_splitColumn = nullptr;
    QLabel* m_caisseName = nullptr;
    QLabel* m_caisseValue = nullptr;
    QLabel* m_splitErrorLabel = nullptr;
};
