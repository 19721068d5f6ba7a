// The set-up hub of a section's money: the tabs "Caisses" (create, edit, make principal, delete a
// register), "Comptes" (create, delete an account) and "Transferts" (the section's transfers and
// the "Transfert de fonds" dialog). Managers change, administrators delete; everyone else reads.
//
// Every change ends with a reload of the three lists; only the latest reload's answers are kept.
// "Transférer" stays off while a transfer flow runs. A transfer whose answer was lost is looked
// for in the reloaded list before the dialog lets it be sent again.
//
// Children: "hubTabs", "hubLoading", "hubError", "hubRetry", "registersTitle", "registersRefresh",
// "registersAdd", "registersEmpty", a "registerRow" per register (with "registerMenu"),
// "accountsTitle", "accountsRefresh", "accountsAdd", "accountsEmpty", an "accountRow" per account
// (with "accountDelete"), "transfersTitle", "transfersRefresh", "transfersAdd", "transfersEmpty",
// a "transferRow" per transfer (with its status, "transferStatus").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"
#include "features/treasury/data/models/currency_model.h"
#include "features/treasury/data/models/treasury_models.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

// One line of a row's balances column.
struct TreasuryBalanceEntry {
    TreasuryAmount amount;
    QString code;
    QString symbol;
    bool operator==(const TreasuryBalanceEntry&) const = default;
};

class TreasurySetupHub : public QWidget {
    Q_OBJECT
public:
    TreasurySetupHub(QString degreeSchoolUuid, TreasuryRemoteDataSource remote, QList<CurrencyModel> currencies,
                     bool canManage, bool isAdmin, QWidget* parent = nullptr);

    // A new section reloads; the currencies and flags apply at once.
    void setInputs(QString degreeSchoolUuid, QList<CurrencyModel> currencies, bool canManage, bool isAdmin);

    QCoro::Task<> reload();
    QCoro::Task<> createRegister();
    QCoro::Task<> editRegister(CashRegisterModel reg);
    QCoro::Task<> markRegisterPrimary(CashRegisterModel reg);
    QCoro::Task<> deleteRegister(CashRegisterModel reg);
    QCoro::Task<> createAccount();
    QCoro::Task<> deleteAccount(TreasuryAccountModel account);
    QCoro::Task<> doTransfer();

    // The balance lines of a row; the fallback serves an account without per-currency entries.
    static QList<TreasuryBalanceEntry> parseBalances(const QList<JsonObject>& balances,
                                                     std::optional<TreasuryAmount> fallbackAmount = std::nullopt,
                                                     const QString& fallbackLabel = QString());
    static QString registerSubtitle(const CashRegisterModel& reg);
    static QString accountSubtitle(const TreasuryAccountModel& account);
    // Menu entries of a register row: "edit", "primary", "delete".
    static QStringList registerMenuValues(const CashRegisterModel& reg, bool canManage, bool isAdmin);
    static QString transferFirstLine(const TreasuryTransferModel& transfer);
    // The amount in its currency (marked when the currency is not known), the date and the note.
    static QString transferSecondLine(const TreasuryTransferModel& transfer,
                                      const QList<CurrencyLabelEntry>& currencies = {});
    static QList<CurrencyLabelEntry> currencyLabels(const QList<CurrencyModel>& currencies);
    // The transfer on the server is the one `request` asked for (type, amount, note and ends).
    static bool isTransferOf(const TreasuryTransferModel& transfer, const TreasuryTransferRequest& request);

    const QList<CashRegisterModel>& registers() const { return m_registers; }
    const QList<TreasuryAccountModel>& accounts() const { return m_accounts; }
    const QList<TreasuryTransferModel>& transfers() const { return m_transfers; }
    bool isLoading() const { return m_loading; }
    bool isTransferring() const { return m_transferring; }

private:
    QWidget* buildHeader(QWidget* parent, const QString& prefix, QLabel** title, QPushButton** add);
    void refresh();
    void rebuildRegisters();
    void rebuildAccounts();
    void rebuildTransfers();
    QWidget* balancesColumn(const QList<TreasuryBalanceEntry>& entries, QWidget* parent) const;
    QCoro::Task<std::optional<QString>> sendTransfer(TreasuryTransferRequest request);
    // Asks "Supprimer « name » ?" under `title`; on "Supprimer" runs `send`, then reads the lists
    // again. A failure shows its message.
    QCoro::Task<> deleteConfirmed(QString title, QString name, std::function<QCoro::Task<>()> send);

    QString m_degreeSchoolUuid;
    TreasuryRemoteDataSource m_remote;
    QList<CurrencyModel> m_currencies;
    bool m_canManage = false;
    bool m_isAdmin = false;

    QList<CashRegisterModel> m_registers;
    QList<TreasuryAccountModel> m_accounts;
    QList<TreasuryTransferModel> m_transfers;
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_loadCounter = 0;
    bool m_transferring = false;

    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QTabWidget* m_tabs;
    QLabel* m_registersTitle;
    QPushButton* m_registersAdd;
    QVBoxLayout* m_registersList;
    QLabel* m_accountsTitle;
    QPushButton* m_accountsAdd;
    QVBoxLayout* m_accountsList;
    QLabel* m_transfersTitle;
    QPushButton* m_transfersAdd;
    QVBoxLayout* m_transfersList;
};
