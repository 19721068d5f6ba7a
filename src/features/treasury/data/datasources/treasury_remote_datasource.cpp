/*
 * Turns treasury calls into API requests and their answers into models. A method gathers its
 * arguments into a query (queryOf) or a JSON body, then gives fetchApi the request, a reader and
 * the French text to fall back on. The readers share one path: successfulAnswer finds the answer
 * object and checks its success, then readRecord wants one object, readList takes rows, and
 * readNothing stops there. Approving, rejecting or deleting a transfer goes through transferCall
 * first, which refuses a blank uuid. No state is kept between calls besides the client.
 */
#include "features/treasury/data/datasources/treasury_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/api_request.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// The one text for a wrong shape: a body that is no object, a record whose "data" is no object, or
// a list row that is no object.
constexpr StaticText kInvalidFormat = u"Format de réponse invalide";

Json textJson(const QString& text) { return Json(JsonValue::fromQString(text)); }

// The body as an object: an object as is, a text decoded as JSON (kept in `decoded`) that must
// hold an object. Read in place: a year's cash-ins are a large tree, never copied.
const Json& asMap(const Json& body, std::optional<Json>& decoded) {
    // The usual case: the reference points into `body` itself and `decoded` stays empty.
    if (body.is_object()) return body;
    if (const auto* s = body.if_string()) {
        // The parsed tree is stored in the caller's variable because the returned reference points
        // into it; a local one here would be destroyed on return.
        decoded = JsonText::parse(JsonValue::toQString(*s));
        // Text that does not parse leaves `decoded` empty, and text such as "[]" parses to
        // something that is no object; both fall through to the throw.
        if (decoded && decoded->is_object()) return *decoded;
    }
    throw ApiException(kInvalidFormat);
}

// The returned object lives inside `body` or `decoded`, so the caller must keep both until it has
// finished reading.
const JsonObject& successfulAnswer(const Json& body, const QString& fallback, std::optional<Json>& decoded) {
    const Json& answer = asMap(body, decoded);
    // Success is checked before any reader looks at "data", so a refusal is reported as such and
    // not as a bad format.
    if (!ApiEnvelope::isLenientSuccess(answer)) throw ApiEnvelope::refusal(answer, fallback);
    // get_object cannot fail here, since asMap returns objects only.
    return answer.get_object();
}

// A record reader's own failure (a misshapen field) reaches the caller as an ApiException.
template <typename F>
auto guardedRead(F&& read) {
    try {
        return read();
    } catch (const ApiException&) {
        // Passed on as it is, ahead of the general handler, which would reduce it to its text.
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}

template <typename T>
T readRecord(const Json& body, const QString& fallback) {
    // Declared here, not inside the helper, because `answer` and `data` may both point into it
    // until fromJson returns.
    std::optional<Json> decoded;
    const JsonObject& answer = successfulAnswer(body, fallback, decoded);
    // A record is required: "data" holding null or a list ends in the throw below, even though the
    // answer reported success.
    const JsonObject* data = JsonParse::field(answer, "data").if_object();
    if (!data) throw ApiException(kInvalidFormat);
    return guardedRead([&] { return T::fromJson(*data); });
}

template <typename T>
QList<T> readList(const Json& body, const QString& fallback) {
    std::optional<Json> decoded;
    const JsonObject& answer = successfulAnswer(body, fallback, decoded);
    QList<T> out;
    // "data" may be the list itself or a page that wraps it; listOrPage finds the rows in either.
    const JsonArray* list = JsonRecords::listOrPage(JsonParse::field(answer, "data")).if_array();
    // No array means no rows, not an error: "data": null gives an empty list, where readRecord
    // would throw.
    if (!list) return out;
    out.reserve(qsizetype(list->size()));
    for (const Json& item : *list) {
        const JsonObject* row = item.if_object();
        // One bad row fails the whole list, so a caller never totals a list with rows silently
        // missing: [{...}, 5] throws although its first row is readable.
        if (!row) throw ApiException(kInvalidFormat);
        out << guardedRead([&] { return T::fromJson(*row); });
    }
    return out;
}

// For deletions: success is all that counts, and "data" is not looked at, so the answer may come
// without it.
void readNothing(const Json& body, const QString& fallback) {
    std::optional<Json> decoded;
    successfulAnswer(body, fallback, decoded);
}

// A query entry sent only when given; ids are trimmed, dates go as they are.
struct Filter {
    // Held as a bare pointer and read as Latin-1; the callers pass string literals, which outlive
    // the filter.
    const char* key;
    std::optional<QString> value;
    // True by default, so an entry that is not an id, such as a date or the granularity, has to
    // pass false to go unchanged.
    bool isId = true;
};

ApiQuery queryOf(std::initializer_list<Filter> filters) {
    // Presence is tested, not content: an absent value drops its key, while a given empty text
    // still sends it. With currency_id " 12 " and no date_from, the query is just currency_id=12.
    ApiQuery query;
    for (const Filter& f : filters)
        if (f.value) query.add(QString::fromLatin1(f.key), f.isId ? ApiId::normalize(*f.value) : *f.value);
    return query;
}

// The caller's fields, a "uuid" (theirs when not empty, else a new one, last), relation keys trimmed.
Json createPayload(JsonObject fields) {
    std::optional<QString> given;
    // The caller's uuid is read out first, as the next statement writes to the same key. A caller
    // that keeps its uuid can thus repeat a create under the same one.
    if (const Json* uuid = fields.if_contains("uuid")) given = JsonParse::asText(*uuid);
    fields["uuid"] = textJson(UuidHelper::forApiCreate(given));
    return Json(ApiId::normalizePayload(fields));
}

// Spaces alone count as missing. The trimmed text serves the test only; the uuid itself is not
// changed.
void requireTransferId(const QString& uuid) {
    if (uuid.trimmed().isEmpty()) throw ApiException(TreasuryRemoteDataSource::kMissingTransferId);
}

// Shared by the four reject calls. The reason is sent as typed, even when empty.
Json reasonBody(const QString& reason) {
    JsonObject body;
    body["rejection_reason"] = textJson(reason);
    return Json(std::move(body));
}

// An action on a transfer: one without uuid is refused by the returned task, before any request.
template <typename Read>
auto transferCall(ApiClient client, QString uuid, ApiRequest request, Read read, QString fallback)
    -> decltype(fetchApi(client, std::move(request), read, std::move(fallback))) {
    // This function is a coroutine, so the throw is kept in the task and surfaces when it is
    // awaited, not where the method is called. The caller has already built the url from the uuid;
    // only the sending is held back.
    requireTransferId(uuid);
    // fetchApi is first called here, after the check: moving this up would let a request start for
    // a blank uuid.
    auto answer = fetchApi(client, std::move(request), read, std::move(fallback));
    co_return co_await std::move(answer);
}

}  // namespace

// --- Dashboard, cash flow and lists ---

QCoro::Task<FinancialDashboardModel> TreasuryRemoteDataSource::getFinancialDashboard(QString degreeSchoolId,
                                                                                     Id cashRegisterId, Id currencyId,
                                                                                     Id treasuryAccountId, Id dateFrom,
                                                                                     Id dateTo) const {
    // The filters go in the query, and those not given are left out. The school goes in the path
    // instead, as received: the trimming in queryOf does not touch it.
    ApiQuery query = queryOf({{"currency_id", currencyId},
                              {"cash_register_id", cashRegisterId},
                              {"treasury_account_id", treasuryAccountId},
                              {"date_from", dateFrom, false},
                              {"date_to", dateTo, false}});
    // The empty braces fill the body's place in the request, so that the query lands in the
    // fourth.
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::financialDashboard(degreeSchoolId), {}, std::move(query)},
                    readRecord<FinancialDashboardModel>, QStringLiteral("Erreur dashboard"));
}

QCoro::Task<TreasuryCashFlowModel> TreasuryRemoteDataSource::getCashFlow(QString currencyId, Id dateFrom, Id dateTo,
                                                                         QString degreeSchoolId,
                                                                         QString granularity) const {
    // Currency and granularity are plain texts here, not optional ones, so both keys are sent in
    // each call; the two dates can be absent.
    ApiQuery query = queryOf({{"currency_id", currencyId},
                              {"granularity", granularity, false},
                              {"date_from", dateFrom, false},
                              {"date_to", dateTo, false}});
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::financialCashFlow(degreeSchoolId), {}, std::move(query)},
                    readRecord<TreasuryCashFlowModel>, QStringLiteral("Erreur flux caisse"));
}

QCoro::Task<QList<CashInModel>> TreasuryRemoteDataSource::getCashInsByDegreeSchool(QString degreeSchoolId,
                                                                                   Id cashRegisterId, Id currencyId,
                                                                                   Id dateFrom, Id dateTo) const {
    // The cash-in list can be narrowed by register, currency and dates; unlike the cash-outs it
    // takes no treasury account.
    ApiQuery query = queryOf({{"currency_id", currencyId},
                              {"date_from", dateFrom, false},
                              {"date_to", dateTo, false},
                              {"cash_register_id", cashRegisterId}});
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::cashInsByDegreeSchool(degreeSchoolId), {}, std::move(query)},
                    readList<CashInModel>, QStringLiteral("Erreur entrées caisse"));
}

QCoro::Task<QList<CashOutModel>> TreasuryRemoteDataSource::getCashOutsByDegreeSchool(QString degreeSchoolId,
                                                                                     Id cashRegisterId, Id currencyId,
                                                                                     Id dateFrom, Id dateTo,
                                                                                     Id treasuryAccountId) const {
    // A cash-out can be filtered by treasury account as well as by register; when both are given,
    // both are sent.
    ApiQuery query = queryOf({{"treasury_account_id", treasuryAccountId},
                              {"currency_id", currencyId},
                              {"date_from", dateFrom, false},
                              {"date_to", dateTo, false},
                              {"cash_register_id", cashRegisterId}});
    return fetchApi(m_client,
                    {ApiVerb::Get, ApiEndpoints::cashOutsByDegreeSchool(degreeSchoolId), {}, std::move(query)},
                    readList<CashOutModel>, QStringLiteral("Erreur sorties caisse"));
}

QCoro::Task<QList<LoanModel>> TreasuryRemoteDataSource::getLoansByDegreeSchool(QString degreeSchoolId, Id currencyId,
                                                                               Id dateFrom, Id dateTo) const {
    // Loans are filtered by currency and dates alone; there is no register or account to pass.
    ApiQuery query = queryOf({{"currency_id", currencyId}, {"date_from", dateFrom, false}, {"date_to", dateTo, false}});
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::loansByDegreeSchool(degreeSchoolId), {}, std::move(query)},
                    readList<LoanModel>, QStringLiteral("Erreur crédits"));
}

QCoro::Task<QList<TreasuryTransferModel>> TreasuryRemoteDataSource::getTreasuryTransfers(QString degreeSchoolId,
                                                                                         Id cashRegisterId,
                                                                                         Id treasuryAccountId,
                                                                                         Id dateFrom, Id dateTo) const {
    // The transfers url is common to all schools, so the school is a query entry here and not part
    // of the path.
    ApiQuery query = queryOf({{"degree_school_id", degreeSchoolId},
                              {"cash_register_id", cashRegisterId},
                              {"treasury_account_id", treasuryAccountId},
                              {"date_from", dateFrom, false},
                              {"date_to", dateTo, false}});
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::treasuryTransfers(), {}, std::move(query)},
                    readList<TreasuryTransferModel>, QStringLiteral("Erreur transferts"));
}

QCoro::Task<QList<CashRegisterModel>> TreasuryRemoteDataSource::getCashRegisters(QString degreeSchoolId) const {
    // The school is the sole filter, so inactive registers are not excluded by this request.
    return fetchApi(m_client,
                    {ApiVerb::Get, ApiEndpoints::cashRegisters(), {}, queryOf({{"degree_school_id", degreeSchoolId}})},
                    readList<CashRegisterModel>, QStringLiteral("Erreur caisses"));
}

QCoro::Task<QList<TreasuryAccountModel>> TreasuryRemoteDataSource::getTreasuryAccounts(QString degreeSchoolId) const {
    return fetchApi(
        m_client, {ApiVerb::Get, ApiEndpoints::treasuryAccounts(), {}, queryOf({{"degree_school_id", degreeSchoolId}})},
        readList<TreasuryAccountModel>, QStringLiteral("Erreur comptes"));
}

// --- Cash-ins, cash-outs and agent credits ---

QCoro::Task<CashInModel> TreasuryRemoteDataSource::createCashIn(JsonObject fields) const {
    // The caller chooses the fields and none is checked here; createPayload adds the uuid and
    // trims the relation keys. Cash-outs and loans are created in the same way.
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::cashIns(), createPayload(std::move(fields))},
                    readRecord<CashInModel>, QStringLiteral("Erreur création entrée"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::createCashOut(JsonObject fields) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::cashOuts(), createPayload(std::move(fields))},
                    readRecord<CashOutModel>, QStringLiteral("Erreur création sortie"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::createLoan(JsonObject fields) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::loans(), createPayload(std::move(fields))},
                    readRecord<LoanModel>, QStringLiteral("Erreur création crédit"));
}

QCoro::Task<CashInModel> TreasuryRemoteDataSource::updateCashIn(QString id, JsonObject fields) const {
    // An update skips createPayload: no uuid is added and the ids in `fields` are not trimmed, so
    // the caller must pass them ready to send. The same goes for cash-outs and loans below.
    return fetchApi(m_client, {ApiVerb::Put, ApiEndpoints::cashInDetail(id), Json(std::move(fields))},
                    readRecord<CashInModel>, QStringLiteral("Erreur modification entrée"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::updateCashOut(QString id, JsonObject fields) const {
    return fetchApi(m_client, {ApiVerb::Put, ApiEndpoints::cashOutDetail(id), Json(std::move(fields))},
                    readRecord<CashOutModel>, QStringLiteral("Erreur modification sortie"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::updateLoan(QString id, JsonObject fields) const {
    return fetchApi(m_client, {ApiVerb::Put, ApiEndpoints::loanDetail(id), Json(std::move(fields))},
                    readRecord<LoanModel>, QStringLiteral("Erreur modification crédit"));
}

QCoro::Task<CashInModel> TreasuryRemoteDataSource::approveCashIn(QString id) const {
    // No body is sent: the id in the path says it all. The answer must hold the cash-in, which is
    // returned so that the caller can replace its copy.
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::approveCashIn(id)}, readRecord<CashInModel>,
                    QStringLiteral("Erreur validation"));
}

QCoro::Task<CashInModel> TreasuryRemoteDataSource::rejectCashIn(QString id, QString reason) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::rejectCashIn(id), reasonBody(reason)},
                    readRecord<CashInModel>, QStringLiteral("Erreur rejet"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteCashIn(QString id) const {
    // readNothing makes this a task without a value; a refused deletion still throws.
    return fetchApi(m_client, {ApiVerb::Delete, ApiEndpoints::cashInDetail(id)}, readNothing,
                    QStringLiteral("Erreur suppression entrée"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::approveCashOut(QString id) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::approveCashOut(id)}, readRecord<CashOutModel>,
                    QStringLiteral("Erreur validation"));
}

QCoro::Task<CashOutModel> TreasuryRemoteDataSource::rejectCashOut(QString id, QString reason) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::rejectCashOut(id), reasonBody(reason)},
                    readRecord<CashOutModel>, QStringLiteral("Erreur rejet"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteCashOut(QString id) const {
    return fetchApi(m_client, {ApiVerb::Delete, ApiEndpoints::cashOutDetail(id)}, readNothing,
                    QStringLiteral("Erreur suppression sortie"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::approveLoan(QString id) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::approveLoan(id)}, readRecord<LoanModel>,
                    QStringLiteral("Erreur validation"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::rejectLoan(QString id, QString reason) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::rejectLoan(id), reasonBody(reason)}, readRecord<LoanModel>,
                    QStringLiteral("Erreur rejet"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteLoan(QString id) const {
    return fetchApi(m_client, {ApiVerb::Delete, ApiEndpoints::loanDetail(id)}, readNothing,
                    QStringLiteral("Erreur suppression crédit"));
}

QCoro::Task<LoanModel> TreasuryRemoteDataSource::repayLoan(QString id, MoneyCents amount) const {
    JsonObject fields;
    // Sent as a JSON number, not as text. The answer is read as the loan itself, not as a
    // repayment record.
    fields["amount"] = amount.toDouble();
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::repayLoan(id), Json(std::move(fields))},
                    readRecord<LoanModel>, QStringLiteral("Erreur remboursement"));
}

// --- Transfers ---

QCoro::Task<TreasuryTransferModel> TreasuryRemoteDataSource::createTreasuryTransfer(
    TreasuryTransferRequest request) const {
    // Built by hand, without createPayload: no uuid is sent, and the ids are trimmed one by one in
    // addEnd.
    JsonObject fields;
    fields["type"] = textJson(request.type);
    fields["amount"] = request.amount.toDouble();
    // The note is sent even when it is empty, unlike the ids below.
    fields["note"] = textJson(request.note);
    // An end that is not given leaves no key behind, not even a null one.
    const auto addEnd = [&](const char* key, const std::optional<QString>& value) {
        if (value) fields[key] = textJson(ApiId::normalize(*value));
    };
    // Nothing here checks that the ends fit the type; the request is sent as the caller filled it.
    // With cashRegisterId " 3 " and treasuryAccountId "8", the body holds cash_register_id "3" and
    // treasury_account_id "8", and neither a "to_" nor a "from_" key.
    addEnd("cash_register_id", request.cashRegisterId);
    addEnd("to_cash_register_id", request.toCashRegisterId);
    addEnd("treasury_account_id", request.treasuryAccountId);
    addEnd("from_treasury_account_id", request.fromTreasuryAccountId);
    addEnd("currency_id", request.currencyId);
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::treasuryTransfers(), Json(std::move(fields))},
                    readRecord<TreasuryTransferModel>, QStringLiteral("Erreur transfert"));
}

QCoro::Task<TreasuryTransferModel> TreasuryRemoteDataSource::approveTreasuryTransfer(QString uuid) const {
    // The uuid is passed by copy, not moved: the same call also builds the url from it, and C++
    // does not fix the order in which arguments are evaluated.
    return transferCall(m_client, uuid, {ApiVerb::Post, ApiEndpoints::approveTreasuryTransfer(uuid)},
                        readRecord<TreasuryTransferModel>, QStringLiteral("Erreur validation transfert"));
}

QCoro::Task<TreasuryTransferModel> TreasuryRemoteDataSource::rejectTreasuryTransfer(QString uuid,
                                                                                    QString reason) const {
    return transferCall(m_client, uuid, {ApiVerb::Post, ApiEndpoints::rejectTreasuryTransfer(uuid), reasonBody(reason)},
                        readRecord<TreasuryTransferModel>, QStringLiteral("Erreur rejet transfert"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteTreasuryTransfer(QString uuid) const {
    // The same uuid check guards the deletion: a blank one never reaches the server.
    return transferCall(m_client, uuid, {ApiVerb::Delete, ApiEndpoints::deleteTreasuryTransfer(uuid)}, readNothing,
                        QStringLiteral("Erreur suppression transfert"));
}

// --- Registers and accounts ---

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::createCashRegister(QString code, QString degreeSchoolId,
                                                                            bool isPrimary, QString name,
                                                                            bool receivesStudentPayments,
                                                                            Id uuid) const {
    JsonObject fields;
    fields["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    fields["code"] = textJson(code);
    fields["name"] = textJson(name);
    fields["receives_student_payments"] = receivesStudentPayments;
    fields["is_primary"] = isPrimary;
    // A register is created active; the caller has no say in it.
    fields["is_active"] = true;
    // Left out when none is given, and createPayload then makes one, so the request carries a uuid
    // either way.
    if (uuid) fields["uuid"] = textJson(*uuid);
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::cashRegisters(), createPayload(std::move(fields))},
                    readRecord<CashRegisterModel>, QStringLiteral("Erreur création caisse"));
}

// Holds just the fields that were given, so none and false differ: isPrimary false alone gives
// {"is_primary": false}, while none leaves the key out. With no argument given the body is an
// empty object.
JsonObject TreasuryRemoteDataSource::cashRegisterBody(Id code, std::optional<bool> isPrimary, Id name,
                                                      std::optional<bool> receives) {
    JsonObject fields;
    if (code) fields["code"] = textJson(*code);
    if (name) fields["name"] = textJson(*name);
    if (receives) fields["receives_student_payments"] = *receives;
    if (isPrimary) fields["is_primary"] = *isPrimary;
    return fields;
}

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::updateCashRegister(QString id, Id code,
                                                                            std::optional<bool> isPrimary, Id name,
                                                                            std::optional<bool> receives) const {
    // Names no request of its own: the overload taking a body sends it, so both ways of updating
    // share one url and one error text.
    return updateCashRegister(std::move(id), cashRegisterBody(code, isPrimary, name, receives));
}

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::updateCashRegister(QString id, JsonObject fields) const {
    // The id is trimmed for the path here, which the cash-in, cash-out and loan calls above do not
    // do; `fields` goes as given.
    return fetchApi(m_client,
                    {ApiVerb::Put, ApiEndpoints::cashRegisterDetail(ApiId::normalize(id)), Json(std::move(fields))},
                    readRecord<CashRegisterModel>, QStringLiteral("Erreur maj caisse"));
}

QCoro::Task<CashRegisterModel> TreasuryRemoteDataSource::markCashRegisterPrimary(QString id) const {
    // A request of its own with no body, separate from sending "is_primary" in an update. One
    // register is returned, so a caller showing several has to reload to see the state of the
    // others.
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::cashRegisterMarkPrimary(ApiId::normalize(id))},
                    readRecord<CashRegisterModel>, QStringLiteral("Erreur caisse principale"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteCashRegister(QString id) const {
    return fetchApi(m_client, {ApiVerb::Delete, ApiEndpoints::cashRegisterDetail(ApiId::normalize(id))}, readNothing,
                    QStringLiteral("Erreur suppression"));
}

QCoro::Task<TreasuryAccountModel> TreasuryRemoteDataSource::createTreasuryAccount(Id accountNumber, Id currencyId,
                                                                                  QString degreeSchoolId, QString name,
                                                                                  Id provider, QString type,
                                                                                  Id uuid) const {
    JsonObject fields;
    fields["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    fields["type"] = textJson(type);
    fields["name"] = textJson(name);
    // As with registers, a new account starts active.
    fields["is_active"] = true;
    // Tested for presence only: a currency given as empty text is still sent, unlike the provider
    // and the number below.
    if (currencyId) fields["currency_id"] = textJson(ApiId::normalize(*currencyId));
    // None and empty text are treated alike for these two: provider "" and account number "" give
    // a body with neither key, so a form may pass its blank fields straight on.
    if (provider && !provider->isEmpty()) fields["provider"] = textJson(*provider);
    if (accountNumber && !accountNumber->isEmpty()) fields["account_number"] = textJson(*accountNumber);
    if (uuid) fields["uuid"] = textJson(*uuid);
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::treasuryAccounts(), createPayload(std::move(fields))},
                    readRecord<TreasuryAccountModel>, QStringLiteral("Erreur création compte"));
}

QCoro::Task<> TreasuryRemoteDataSource::deleteTreasuryAccount(QString id) const {
    // The trimmed id alone identifies the account; the school is not sent.
    return fetchApi(m_client, {ApiVerb::Delete, ApiEndpoints::treasuryAccountDetail(ApiId::normalize(id))}, readNothing,
                    QStringLiteral("Erreur suppression"));
}
