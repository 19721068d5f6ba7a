#include "features/treasury/data/datasources/treasury_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

const QString kInvalidFormat = QStringLiteral("Format de réponse invalide");

Json textJson(const QString& text) { return Json(JsonValue::fromQString(text)); }

// The body as an object: an object as is, a text decoded as JSON that must hold an object.
JsonObject asMap(const Json& body) {
    if (const JsonObject* o = body.if_object()) return *o;
    if (const auto* s = body.if_string()) {
        const std::optional<Json> decoded = JsonText::parse(JsonValue::toQString(*s));
        if (decoded && decoded->is_object()) return decoded->get_object();
    }
    throw ApiException(kInvalidFormat);
}

JsonObject successfulAnswer(const Json& body, const QString& fallback) {
    JsonObject answer = asMap(body);
    const Json wrapped(answer);
    if (!ApiEnvelope::isLenientSuccess(wrapped)) throw ApiEnvelope::refusal(wrapped, fallback);
    return answer;
}

// A record reader's own failure (a misshapen field) reaches the caller as an ApiException.
template <typename F>
auto guardedRead(F&& read) {
    try {
        return read();
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}

template <typename T>
T readRecord(const Json& body, const QString& fallback) {
    const JsonObject answer = successfulAnswer(body, fallback);
    const JsonObject* data = JsonParse::field(answer, "data").if_object();
    if (!data) throw ApiException(kInvalidFormat);
    return guardedRead([&] { return T::fromJson(*data); });
}

template <typename T>
QList<T> readList(const Json& body, const QString& fallback) {
    const JsonObject answer = successfulAnswer(body, fallback);
    const Json* data = &JsonParse::field(answer, "data");
    if (const JsonObject* paged = data->if_object()) data = &JsonParse::field(*paged, "data");
    QList<T> out;
    const JsonArray* list = data->if_array();
    if (!list) return out;
    out.reserve(qsizetype(list->size()));
    for (const Json& item : *list) {
        const JsonObject* row = item.if_object();
        if (!row) throw ApiException(kInvalidFormat);
        out << guardedRead([&] { return T::fromJson(*row); });
    }
    return out;
}

void readNothing(const Json& body, const QString& fallback) { successfulAnswer(body, fallback); }

void addWhenGiven(ApiQuery& query, const char* key, const std::optional<QString>& value, bool normalize) {
    if (!value) return;
    query.add(QString::fromLatin1(key), normalize ? ApiId::normalize(*value) : *value);
}

// The caller's fields, a "uuid" (theirs when not empty, else a new one, last), relation keys trimmed.
Json createPayload(JsonObject fields) {
    std::optional<QString> given;
    if (const Json* uuid = fields.if_contains("uuid")) given = JsonParse::asText(*uuid);
    fields["uuid"] = textJson(UuidHelper::forApiCreate(given));
    return Json(ApiId::normalizePayload(fields));
}

void requireTransferId(const QString& uuid) {
    if (uuid.trimmed().isEmpty()) throw ApiException(TreasuryRemoteDataSource::kMissingTransferId);
}

Json reasonBody(const QString& reason) {
    JsonObject body;
    body["rejection_reason"] = textJson(reason);
    return Json(std::move(body));
}

}  // namespace

// --- Dashboard, cash flow and lists ---

QCoro::Task<FinancialDashboardModel> TreasuryRemoteDataSource::getFinancialDashboard(QString degreeSchoolId,
                                                                                     Id cashRegisterId, Id currencyId,
                                                                                     Id treasuryAccountId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::financialDashboard(degreeSchoolId);
    ApiQuery query;
    addWhenGiven(query, "currency_id", currencyId, true);
    addWhenGiven(query, "cash_register_id", cashRegisterId, true);
    addWhenGiven(query, "treasury_account_id", treasuryAccountId, true);
    const ApiResponse r = co_await client.get(url, query);
    co_return readRecord<FinancialDashboardModel>(r.data, QStringLiteral("Erreur dashboard"));
}

QCoro::Task<TreasuryCashFlowModel> TreasuryRemoteDataSource::getCashFlow(QString currencyId, Id dateFrom, Id dateTo,
                                                                         QString degreeSchoolId,
                                                                         QString granularity) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::financialCashFlow(degreeSchoolId);
    ApiQuery query;
    query.add(QStringLiteral("currency_id"), ApiId::normalize(currencyId));
    query.add(QStringLiteral("granularity"), granularity);
    addWhenGiven(query, "date_from", dateFrom, false);
    addWhenGiven(query, "date_to", dateTo, false);
    const ApiResponse r = co_await client.get(url, query);
    co_return readRecord<TreasuryCashFlowModel>(r.data, QStringLiteral("Erreur flux caisse"));
}

QCoro::Task<QList<CashInModel>> TreasuryRemoteDataSource::getCashInsByDegreeSchool(QString degreeSchoolId,
                                                                                   Id cashRegisterId, Id currencyId,
                                                                                   Id dateFrom, Id dateTo) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashInsByDegreeSchool(degreeSchoolId);
    ApiQuery query;
    addWhenGiven(query, "currency_id", currencyId, true);
    addWhenGiven(query, "date_from", dateFrom, false);
    addWhenGiven(query, "date_to", dateTo, false);
    addWhenGiven(query, "cash_register_id", cashRegisterId, true);
    const ApiResponse r = co_await client.get(url, query);
    co_return readList<CashInModel>(r.data, QStringLiteral("Erreur entrées caisse"));
}

QCoro::Task<QList<CashOutModel>> TreasuryRemoteDataSource::getCashOutsByDegreeSchool(QString degreeSchoolId,
                                                                                     Id cashRegisterId, Id currencyId,
                                                                                     Id dateFrom, Id dateTo,
                                                                                     Id treasuryAccountId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashOutsByDegreeSchool(degreeSchoolId);
    ApiQuery query;
    addWhenGiven(query, "treasury_account_id", treasuryAccountId, true);
    addWhenGiven(query, "currency_id", currencyId, true);
    addWhenGiven(query, "date_from", dateFrom, false);
    addWhenGiven(query, "date_to", dateTo, false);
    addWhenGiven(query, "cash_register_id", cashRegisterId, true);
    const ApiResponse r = co_await client.get(url, query);
    co_return readList<CashOutModel>(r.data, QStringLiteral("Erreur sorties caisse"));
}

QCoro::Task<QList<LoanModel>> TreasuryRemoteDataSource::getLoansByDegreeSchool(QString degreeSchoolId, Id currencyId,
                                                                               Id dateFrom, Id dateTo) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::loansByDegreeSchool(degreeSchoolId);
    ApiQuery query;
    addWhenGiven(query, "currency_id", currencyId, true);
    addWhenGiven(query, "date_from", dateFrom, false);
    addWhenGiven(query, "date_to", dateTo, false);
    const ApiResponse r = co_await client.get(url, query);
    co_return readList<LoanModel>(r.data, QStringLiteral("Erreur crédits"));
}

QCoro::Task<QList<TreasuryTransferModel>> TreasuryRemoteDataSource::getTreasuryTransfers(QString degreeSchoolId,
                                                                                         Id cashRegisterId,
                                                                                         Id treasuryAccountId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::treasuryTransfers();
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    addWhenGiven(query, "cash_register_id", cashRegisterId, true);
    addWhenGiven(query, "treasury_account_id", treasuryAccountId, true);
    const ApiResponse r = co_await client.get(url, query);
    co_return readList<TreasuryTransferModel>(r.data, QStringLiteral("Erreur transferts"));
}

QCoro::Task<QList<CashRegisterModel>> TreasuryRemoteDataSource::getCashRegisters(QString degreeSchoolId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashRegisters();
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse r = co_await client.get(url, query);
    co_return readList<CashRegisterModel>(r.data, QStringLiteral("Erreur caisses"));
}

QCoro::Task<QList<TreasuryAccountModel>> TreasuryRemoteDataSource::getTreasuryAccounts(QString degreeSchoolId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::treasuryAccounts();
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse r = co_await client.get(url, query);
    co_return readList<TreasuryAccountModel>(r.data, QStringLiteral("Erreur comptes"));
}

// --- Cash-ins, cash-outs and agent credits ---

QCoro::Task<CashInModel> TreasuryRemoteDataSource::createCashIn(JsonObject fields) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashIns();
    const Json body = createPayload(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<CashInModel>(r.data, QStringLiteral("Erreur création entrée"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::createCashOut(JsonObject fields) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashOuts();
    const Json body = createPayload(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<CashOutModel>(r.data, QStringLiteral("Erreur création sortie"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::createLoan(JsonObject fields) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::loans();
    const Json body = createPayload(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<LoanModel>(r.data, QStringLiteral("Erreur création crédit"));
}

QCoro::Task<CashInModel> TreasuryRemoteDataSource::updateCashIn(QString id, JsonObject fields) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashInDetail(id);
    const Json body(std::move(fields));
    const ApiResponse r = co_await client.put(url, body);
    co_return readRecord<CashInModel>(r.data, QStringLiteral("Erreur modification entrée"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::updateCashOut(QString id, JsonObject fields) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashOutDetail(id);
    const Json body(std::move(fields));
    const ApiResponse r = co_await client.put(url, body);
    co_return readRecord<CashOutModel>(r.data, QStringLiteral("Erreur modification sortie"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::updateLoan(QString id, JsonObject fields) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::loanDetail(id);
    const Json body(std::move(fields));
    const ApiResponse r = co_await client.put(url, body);
    co_return readRecord<LoanModel>(r.data, QStringLiteral("Erreur modification crédit"));
}

QCoro::Task<CashInModel> TreasuryRemoteDataSource::approveCashIn(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::approveCashIn(id);
    const ApiResponse r = co_await client.post(url);
    co_return readRecord<CashInModel>(r.data, QStringLiteral("Erreur validation"));
}

QCoro::Task<CashInModel> TreasuryRemoteDataSource::rejectCashIn(QString id, QString reason) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::rejectCashIn(id);
    const Json body = reasonBody(reason);
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<CashInModel>(r.data, QStringLiteral("Erreur rejet"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteCashIn(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashInDetail(id);
    const ApiResponse r = co_await client.del(url);
    readNothing(r.data, QStringLiteral("Erreur suppression entrée"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::approveCashOut(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::approveCashOut(id);
    const ApiResponse r = co_await client.post(url);
    co_return readRecord<CashOutModel>(r.data, QStringLiteral("Erreur validation"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::rejectCashOut(QString id, QString reason) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::rejectCashOut(id);
    const Json body = reasonBody(reason);
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<CashOutModel>(r.data, QStringLiteral("Erreur rejet"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteCashOut(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashOutDetail(id);
    const ApiResponse r = co_await client.del(url);
    readNothing(r.data, QStringLiteral("Erreur suppression sortie"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::approveLoan(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::approveLoan(id);
    const ApiResponse r = co_await client.post(url);
    co_return readRecord<LoanModel>(r.data, QStringLiteral("Erreur validation"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::rejectLoan(QString id, QString reason) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::rejectLoan(id);
    const Json body = reasonBody(reason);
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<LoanModel>(r.data, QStringLiteral("Erreur rejet"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteLoan(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::loanDetail(id);
    const ApiResponse r = co_await client.del(url);
    readNothing(r.data, QStringLiteral("Erreur suppression crédit"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::repayLoan(QString id, MoneyCents amount) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::repayLoan(id);
    JsonObject fields;
    fields["amount"] = amount.toDouble();
    const Json body(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<LoanModel>(r.data, QStringLiteral("Erreur remboursement"));
}

// --- Transfers ---

QCoro::Task<TreasuryTransferModel> TreasuryRemoteDataSource::createTreasuryTransfer(
    TreasuryTransferRequest request) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::treasuryTransfers();
    JsonObject fields;
    fields["type"] = textJson(request.type);
    fields["amount"] = request.amount.toDouble();
    fields["note"] = textJson(request.note);
    const auto addEnd = [&](const char* key, const std::optional<QString>& value) {
        if (value) fields[key] = textJson(ApiId::normalize(*value));
    };
    addEnd("cash_register_id", request.cashRegisterId);
    addEnd("to_cash_register_id", request.toCashRegisterId);
    addEnd("treasury_account_id", request.treasuryAccountId);
    addEnd("from_treasury_account_id", request.fromTreasuryAccountId);
    addEnd("currency_id", request.currencyId);
    const Json body(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<TreasuryTransferModel>(r.data, QStringLiteral("Erreur transfert"));
}

QCoro::Task<TreasuryTransferModel> TreasuryRemoteDataSource::approveTreasuryTransfer(QString uuid) const {
    requireTransferId(uuid);
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::approveTreasuryTransfer(uuid);
    const ApiResponse r = co_await client.post(url);
    co_return readRecord<TreasuryTransferModel>(r.data, QStringLiteral("Erreur validation transfert"));
}

QCoro::Task<TreasuryTransferModel> TreasuryRemoteDataSource::rejectTreasuryTransfer(QString uuid,
                                                                                    QString reason) const {
    requireTransferId(uuid);
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::rejectTreasuryTransfer(uuid);
    const Json body = reasonBody(reason);
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<TreasuryTransferModel>(r.data, QStringLiteral("Erreur rejet transfert"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteTreasuryTransfer(QString uuid) const {
    requireTransferId(uuid);
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::deleteTreasuryTransfer(uuid);
    const ApiResponse r = co_await client.del(url);
    readNothing(r.data, QStringLiteral("Erreur suppression transfert"));
}

// --- Registers and accounts ---

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::createCashRegister(QString code, QString degreeSchoolId,
                                                                            bool isPrimary, QString name,
                                                                            bool receivesStudentPayments,
                                                                            Id uuid) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashRegisters();
    JsonObject fields;
    fields["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    fields["code"] = textJson(code);
    fields["name"] = textJson(name);
    fields["receives_student_payments"] = receivesStudentPayments;
    fields["is_primary"] = isPrimary;
    fields["is_active"] = true;
    if (uuid) fields["uuid"] = textJson(*uuid);
    const Json body = createPayload(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<CashRegisterModel>(r.data, QStringLiteral("Erreur création caisse"));
}

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::updateCashRegister(QString id, Id code,
                                                                            std::optional<bool> isPrimary, Id name,
                                                                            std::optional<bool> receives) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashRegisterDetail(ApiId::normalize(id));
    JsonObject fields;
    if (code) fields["code"] = textJson(*code);
    if (name) fields["name"] = textJson(*name);
    if (receives) fields["receives_student_payments"] = *receives;
    if (isPrimary) fields["is_primary"] = *isPrimary;
    const Json body(std::move(fields));
    const ApiResponse r = co_await client.put(url, body);
    co_return readRecord<CashRegisterModel>(r.data, QStringLiteral("Erreur maj caisse"));
}

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::markCashRegisterPrimary(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashRegisterMarkPrimary(ApiId::normalize(id));
    const ApiResponse r = co_await client.post(url);
    co_return readRecord<CashRegisterModel>(r.data, QStringLiteral("Erreur caisse principale"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteCashRegister(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::cashRegisterDetail(ApiId::normalize(id));
    const ApiResponse r = co_await client.del(url);
    readNothing(r.data, QStringLiteral("Erreur suppression"));
}

QCoro::Task<TreasuryAccountModel> TreasuryRemoteDataSource::createTreasuryAccount(Id accountNumber, Id currencyId,
                                                                                  QString degreeSchoolId, QString name,
                                                                                  Id provider, QString type,
                                                                                  Id uuid) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::treasuryAccounts();
    JsonObject fields;
    fields["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    fields["type"] = textJson(type);
    fields["name"] = textJson(name);
    fields["is_active"] = true;
    if (currencyId) fields["currency_id"] = textJson(ApiId::normalize(*currencyId));
    if (provider && !provider->isEmpty()) fields["provider"] = textJson(*provider);
    if (accountNumber && !accountNumber->isEmpty()) fields["account_number"] = textJson(*accountNumber);
    if (uuid) fields["uuid"] = textJson(*uuid);
    const Json body = createPayload(std::move(fields));
    const ApiResponse r = co_await client.post(url, body);
    co_return readRecord<TreasuryAccountModel>(r.data, QStringLiteral("Erreur création compte"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteTreasuryAccount(QString id) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::treasuryAccountDetail(ApiId::normalize(id));
    const ApiResponse r = co_await client.del(url);
    readNothing(r.data, QStringLiteral("Erreur suppression"));
}
