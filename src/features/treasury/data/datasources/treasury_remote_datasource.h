// The one client of the treasury's REST resources: dashboard and cash flow of a degree school, its
// cash-ins, cash-outs, agent credits (loans) and transfers with their validation, its cash
// registers and treasury accounts.
//
// An answer counts as a success when "success" is true, 1, "1" or a text reading "true" in any
// case; a text body holding a JSON object is decoded. Anything else throws ApiException with the
// server's "message", else the French text of the call. A body that is not an object (absent, a
// list, a number) gives "Format de réponse invalide". Failures of the client itself (HTTP status,
// time-out, no connection) pass through unchanged. Ids go into paths as one encoded segment.
//
// Creates of cash-ins, cash-outs, loans, registers and accounts carry a "uuid": the caller's when
// its fields hold a non-empty one (a form keeps one per submission, so a retry is the same
// record), else a new v4 one, last. Transfers are created without uuid; actions on a transfer
// without uuid are refused before any request.
#pragma once

#include "features/treasury/data/models/treasury_models.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

// The fields of a new transfer; the end keys sent follow `type` (see TreasuryTransferModel).
struct TreasuryTransferRequest {
    std::optional<QString> currencyId;
    QString note;
    QString type;
    MoneyCents amount;
    std::optional<QString> cashRegisterId;
    std::optional<QString> fromTreasuryAccountId;
    std::optional<QString> toCashRegisterId;
    std::optional<QString> treasuryAccountId;
};

class TreasuryRemoteDataSource {
public:
    explicit TreasuryRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    using Id = std::optional<QString>;

    // The totals of the period from `dateFrom` to `dateTo` when given (the balance is today's).
    QCoro::Task<FinancialDashboardModel> getFinancialDashboard(QString degreeSchoolId, Id cashRegisterId = {},
                                                               Id currencyId = {}, Id treasuryAccountId = {},
                                                               Id dateFrom = {}, Id dateTo = {}) const;
    QCoro::Task<TreasuryCashFlowModel> getCashFlow(QString currencyId, Id dateFrom, Id dateTo, QString degreeSchoolId,
                                                   QString granularity) const;
    QCoro::Task<QList<CashInModel>> getCashInsByDegreeSchool(QString degreeSchoolId, Id cashRegisterId = {},
                                                             Id currencyId = {}, Id dateFrom = {},
                                                             Id dateTo = {}) const;
    QCoro::Task<QList<CashOutModel>> getCashOutsByDegreeSchool(QString degreeSchoolId, Id cashRegisterId = {},
                                                               Id currencyId = {}, Id dateFrom = {}, Id dateTo = {},
                                                               Id treasuryAccountId = {}) const;
    QCoro::Task<QList<LoanModel>> getLoansByDegreeSchool(QString degreeSchoolId, Id currencyId = {}, Id dateFrom = {},
                                                         Id dateTo = {}) const;
    QCoro::Task<QList<TreasuryTransferModel>> getTreasuryTransfers(QString degreeSchoolId, Id cashRegisterId = {},
                                                                   Id treasuryAccountId = {}, Id dateFrom = {},
                                                                   Id dateTo = {}) const;
    QCoro::Task<QList<CashRegisterModel>> getCashRegisters(QString degreeSchoolId) const;
    QCoro::Task<QList<TreasuryAccountModel>> getTreasuryAccounts(QString degreeSchoolId) const;

    QCoro::Task<CashInModel> createCashIn(JsonObject fields) const;
    QCoro::Task<CashOutModel> createCashOut(JsonObject fields) const;
    QCoro::Task<LoanModel> createLoan(JsonObject fields) const;
    QCoro::Task<CashInModel> updateCashIn(QString id, JsonObject fields) const;
    QCoro::Task<CashOutModel> updateCashOut(QString id, JsonObject fields) const;
    QCoro::Task<LoanModel> updateLoan(QString id, JsonObject fields) const;
    QCoro::Task<CashInModel> approveCashIn(QString id) const;
    QCoro::Task<CashInModel> rejectCashIn(QString id, QString reason) const;
    QCoro::Task<> deleteCashIn(QString id) const;
    QCoro::Task<CashOutModel> approveCashOut(QString id) const;
    QCoro::Task<CashOutModel> rejectCashOut(QString id, QString reason) const;
    QCoro::Task<> deleteCashOut(QString id) const;
    QCoro::Task<LoanModel> approveLoan(QString id) const;
    QCoro::Task<LoanModel> rejectLoan(QString id, QString reason) const;
    QCoro::Task<> deleteLoan(QString id) const;
    QCoro::Task<LoanModel> repayLoan(QString id, MoneyCents amount) const;

    QCoro::Task<TreasuryTransferModel> createTreasuryTransfer(TreasuryTransferRequest request) const;
    QCoro::Task<TreasuryTransferModel> approveTreasuryTransfer(QString uuid) const;
    QCoro::Task<TreasuryTransferModel> rejectTreasuryTransfer(QString uuid, QString reason) const;
    QCoro::Task<> deleteTreasuryTransfer(QString uuid) const;

    // `uuid`: the caller's for this submission (a retry is the same register), else a new one.
    QCoro::Task<CashRegisterModel> createCashRegister(QString code, QString degreeSchoolId, bool isPrimary,
                                                      QString name, bool receivesStudentPayments, Id uuid = {}) const;
    // Only the given fields are sent.
    QCoro::Task<CashRegisterModel> updateCashRegister(QString id, Id code = {}, std::optional<bool> isPrimary = {},
                                                      Id name = {},
                                                      std::optional<bool> receivesStudentPayments = {}) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<CashRegisterModel> updateCashRegister(QString id, JsonObject fields) const;
    static JsonObject cashRegisterBody(Id code, std::optional<bool> isPrimary, Id name, std::optional<bool> receives);
    QCoro::Task<CashRegisterModel> markCashRegisterPrimary(QString id) const;
    QCoro::Task<> deleteCashRegister(QString id) const;
    // Provider and account number are sent only when not empty.
    QCoro::Task<TreasuryAccountModel> createTreasuryAccount(Id accountNumber, Id currencyId, QString degreeSchoolId,
                                                            QString name, Id provider, QString type,
                                                            Id uuid = {}) const;
    QCoro::Task<> deleteTreasuryAccount(QString id) const;

    static inline const QString kMissingTransferId = QStringLiteral("Transfert sans identifiant : action impossible.");

private:
    ApiClient m_client;
};
