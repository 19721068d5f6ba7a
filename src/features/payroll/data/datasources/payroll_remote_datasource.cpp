/*
 * Turns each payroll operation into one HTTP request and reads the JSON reply into records. A
 * method builds a path with ApiEndpoints plus a query or body, then hands them to fetchApi with
 * one of the reply readers and a French fallback text. The catalogue families, advances, loans,
 * periods and profiles share the helpers listOf, createIn, updateAt and removeAt, while calls with
 * a shape of their own build the request in place. PDF downloads go through pdfAt and skip the
 * envelope readers. The methods share only m_client, and no call depends on an earlier one having
 * run.
 */
#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/api_request.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/static_text.h"

#include <QDateTime>

namespace {

// Used by every list that goes through listOf, so profiles, periods, advances, loans and treasury
// accounts fail with this same text as the catalogue does.
constexpr StaticText kLoadFallback = u"Erreur chargement paie";
// The default of removeAt; deletePeriod is the one deletion that passes a text of its own.
constexpr StaticText kDeleteFallback = u"Erreur suppression";

}  // namespace

// --- Reply rules --------------------------------------------------------------------------------

QList<JsonObject> PayrollRemoteDataSource::unwrapList(const Json& body, const QString& fallback) {
    // Two levels of strictness: a reply whose "data" is not a list throws, but inside an accepted
    // list an element that is not an object is left out without failing the rest. [{"id":1}, null,
    // {"id":2}] gives two records, so the result can be shorter than the server's list.
    return JsonRecords::lenientList<JsonObject>(ApiEnvelope::dataOrThrow(body, fallback, ApiEnvelope::Need::List));
}

// as_object() may be called directly because dataOrThrow with Need::Object has already thrown for
// any other shape. The record is returned by value, so it does not depend on the lifetime of body.
JsonObject PayrollRemoteDataSource::unwrapMap(const Json& body, const QString& fallback) {
    return ApiEnvelope::dataOrThrow(body, fallback, ApiEnvelope::Need::Object).as_object();
}

// For actions whose outcome is told to the user: the server puts its sentence beside "data", and
// this moves it into the record so that callers need only one object.
// {"success":true,"message":"OK","data":{"id":7}} becomes {"id":7,"message":"OK"}.
JsonObject PayrollRemoteDataSource::unwrapMapWithMessage(const Json& body, const QString& fallback) {
    // Must come first: it throws unless body is a valid envelope, which is what makes
    // body.as_object() on the next line valid.
    JsonObject record = unwrapMap(body, fallback);
    const JsonObject& envelope = body.as_object();
    // Only a null or absent message is filled in. A record whose own "message" is an empty string
    // keeps it, and when the envelope has no text either, the record is returned without one.
    if (JsonParse::field(record, "message").is_null()) {
        if (const std::optional<QString> message = JsonParse::asText(envelope, "message"))
            record["message"] = JsonValue::fromQString(*message);
    }
    return record;
}

// --- Request routines ---------------------------------------------------------------------------

namespace {

Json textJson(const QString& text) { return Json(JsonValue::fromQString(text)); }

// Reader for deletions. It looks at the success flag alone, so {"success":true} without "data" is
// accepted, unlike in unwrapMap. The is_object() test stands first so that isSuccess is only asked
// about an object; a body of any other type counts as a refusal.
void readDeletion(const Json& body, const QString& fallback) {
    if (!body.is_object() || !ApiEnvelope::isSuccess(body)) throw ApiEnvelope::refusal(body, fallback);
}

// The section's rows of a collection; a filter of a key already present takes that key's place
// instead of repeating it.
QCoro::Task<QList<JsonObject>> listOf(const ApiClient& client, QString path, QString degreeSchoolId,
                                      QList<std::pair<QString, QString>> filters = {}) {
    // The section id is the first entry, so it is sent even when there are no filters. Merging is
    // done in this list, before anything reaches the ApiQuery, because an entry here can still be
    // replaced.
    QList<std::pair<QString, QString>> entries{{QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId)}};
    for (const auto& [name, value] : filters) {
        // The init-capture gives the lambda a plain reference to the key: name is a structured
        // binding, which cannot be captured directly before C++20. If a key occurs twice among the
        // filters, the later value wins and stays at the first one's position.
        auto it = std::find_if(entries.begin(), entries.end(), [&key = name](const auto& e) { return e.first == key; });
        if (it != entries.end())
            it->second = value;
        else
            entries.append({name, value});
    }
    ApiQuery query;
    for (const auto& [name, value] : entries) query.add(name, value);
    return fetchApi(client, {ApiVerb::Get, std::move(path), {}, std::move(query)}, PayrollRemoteDataSource::unwrapList,
                    kLoadFallback);
}

// A record of the section: degree_school_id, then the fields.
QCoro::Task<JsonObject> createIn(const ApiClient& client, QString path, QString degreeSchoolId, JsonObject fields) {
    // The section id is written before the loop, and the loop assigns by key, so a
    // "degree_school_id" present in fields replaces the argument. Swapping the two steps would
    // reverse that precedence.
    JsonObject body;
    body["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    for (const auto& entry : fields) body[entry.key()] = entry.value();
    return fetchApi(client, {ApiVerb::Post, std::move(path), Json(std::move(body))}, PayrollRemoteDataSource::unwrapMap,
                    QStringLiteral("Erreur création"));
}

// The body is exactly the given fields: no section id is added, since the record is identified by
// the id in the path.
QCoro::Task<JsonObject> updateAt(const ApiClient& client, QString path, JsonObject fields) {
    return fetchApi(client, {ApiVerb::Put, std::move(path), Json(std::move(fields))},
                    PayrollRemoteDataSource::unwrapMap, QStringLiteral("Erreur mise à jour"));
}

// The task carries no value: finishing without an exception is the sign that the server accepted
// the deletion, so a caller has to await it to learn of a refusal.
QCoro::Task<> removeAt(const ApiClient& client, QString path, QString fallback = kDeleteFallback) {
    return fetchApi(client, {ApiVerb::Delete, std::move(path)}, readDeletion, std::move(fallback));
}

// A coroutine, unlike the helpers above, which just return fetchApi's task. Client, path and query
// are taken by value so that they live in the coroutine frame; a reference to m_client could
// dangle if the data source were destroyed while the download is suspended. There is no fallback
// text because the reply is bytes, not an envelope.
QCoro::Task<QByteArray> pdfAt(ApiClient client, QString path, ApiQuery query = {}) {
    co_return co_await client.getBytes(path, query);
}

}  // namespace

// --- Catalogue ----------------------------------------------------------------------------------

#define PAYROLL_FAMILY(List, Create, Update, Delete, collection, item)                                         \
    QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::List(QString degreeSchoolId) const {               \
        return listOf(m_client, ApiEndpoints::collection(), degreeSchoolId);                                   \
    }                                                                                                          \
    QCoro::Task<JsonObject> PayrollRemoteDataSource::Create(JsonObject fields, QString degreeSchoolId) const { \
        return createIn(m_client, ApiEndpoints::collection(), degreeSchoolId, std::move(fields));              \
    }                                                                                                          \
    QCoro::Task<JsonObject> PayrollRemoteDataSource::Update(QString id, JsonObject fields) const {             \
        return updateAt(m_client, ApiEndpoints::item(id), std::move(fields));                                  \
    }                                                                                                          \
    QCoro::Task<> PayrollRemoteDataSource::Delete(QString id) const {                                          \
        return removeAt(m_client, ApiEndpoints::item(id));                                                     \
    }

// Each line defines four methods. The fifth argument names the ApiEndpoints function for list and
// create, the sixth the one that takes an id for update and delete. The compiler checks the method
// names against the header, but not that the endpoints belong to the same family: payrollFunctions
// in the grades line would compile and list the wrong records.
PAYROLL_FAMILY(getGrades, createGrade, updateGrade, deleteGrade, payrollGrades, payrollGradeDetail)
PAYROLL_FAMILY(getFunctions, createFunction, updateFunction, deleteFunction, payrollFunctions, payrollFunctionDetail)
PAYROLL_FAMILY(getStaffCategories, createStaffCategory, updateStaffCategory, deleteStaffCategory,
               payrollStaffCategories, payrollStaffCategoryDetail)
PAYROLL_FAMILY(getComponentCategories, createComponentCategory, updateComponentCategory, deleteComponentCategory,
               payrollComponentCategories, payrollComponentCategoryDetail)
PAYROLL_FAMILY(getComponents, createComponent, updateComponent, deleteComponent, payrollComponents,
               payrollComponentDetail)

#undef PAYROLL_FAMILY

// --- Rules and formula versions -----------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::listComponentRules(QString componentId) const {
    // Does not use listOf, which would add degree_school_id: here the component in the path alone
    // selects the rules.
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollComponentRules(componentId)}, unwrapList,
                    QStringLiteral("Erreur règles composant"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createComponentRule(QString componentId, JsonObject rule) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::payrollComponentRules(componentId), Json(std::move(rule))},
                    unwrapMap, QStringLiteral("Erreur création règle"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::updateComponentRule(QString ruleId, JsonObject rule) const {
    return fetchApi(m_client, {ApiVerb::Put, ApiEndpoints::payrollRuleDetail(ruleId), Json(std::move(rule))}, unwrapMap,
                    QStringLiteral("Erreur mise à jour règle"));
}

QCoro::Task<> PayrollRemoteDataSource::deleteComponentRule(QString ruleId) const {
    return removeAt(m_client, ApiEndpoints::payrollRuleDetail(ruleId));
}

// The expression is sent as typed, without trimming. Every version created here gets the same
// start date and is marked active, so the date cannot tell two versions of a component apart, and
// nothing in this call touches the earlier ones.
QCoro::Task<JsonObject> PayrollRemoteDataSource::createFormulaVersion(QString componentId, QString expression) const {
    JsonObject body;
    body["expression"] = textJson(expression);
    body["effective_from"] = "2000-01-01";
    body["is_active"] = true;
    return fetchApi(m_client,
                    {ApiVerb::Post, ApiEndpoints::payrollComponentFormulaVersions(componentId), Json(std::move(body))},
                    unwrapMap, QStringLiteral("Erreur création formule"));
}

// --- Settings, bootstrap, profiles --------------------------------------------------------------

QCoro::Task<JsonObject> PayrollRemoteDataSource::getPayrollSettings(QString degreeSchoolId) const {
    // Built in place rather than with listOf because the settings are a single object: "data" must
    // satisfy unwrapMap, not unwrapList.
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollSettings(), {}, std::move(query)}, unwrapMap,
                    QStringLiteral("Erreur paramètres paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::updatePayrollSettings(QString degreeSchoolId,
                                                                       Json payrollCurrencyId) const {
    JsonObject body;
    body["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    // Passed on as JSON, so the id keeps the type it came with, number or text. The key is sent in
    // every case: a null currency goes out as an explicit null instead of being left out.
    body["payroll_currency_id"] = payrollCurrencyId;
    return fetchApi(m_client, {ApiVerb::Put, ApiEndpoints::payrollSettings(), Json(std::move(body))}, unwrapMap,
                    QStringLiteral("Erreur mise à jour paramètres paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::bootstrap(QString degreeSchoolId) const {
    return fetchApi(m_client, {ApiVerb::PostRead, ApiEndpoints::payrollBootstrap(degreeSchoolId)}, unwrapMap,
                    QStringLiteral("Erreur bootstrap paie"));
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getProfiles(QString degreeSchoolId) const {
    return listOf(m_client, ApiEndpoints::payrollProfiles(), degreeSchoolId);
}

// The fields are assigned last, by key. With userId "12" and fields {"user_id":"15"}, the body
// says "15".
QCoro::Task<JsonObject> PayrollRemoteDataSource::syncProfile(JsonObject fields, QString degreeSchoolId,
                                                             QString userId) const {
    JsonObject body;
    body["user_id"] = textJson(ApiId::normalize(userId));
    body["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    for (const auto& entry : fields) body[entry.key()] = entry.value();
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::payrollProfilesSync(), Json(std::move(body))}, unwrapMap,
                    QStringLiteral("Erreur profil paie"));
}

// --- Payment channels ---------------------------------------------------------------------------

QList<JsonObject> PayrollRemoteDataSource::paymentChannelsOf(const QList<JsonObject>& accounts) {
    // Keeps the order of the accounts and copies the matching ones. {"type":"bank"} stays,
    // {"type":"cash"} goes, and so does an account without a type. The comparison is exact, so
    // "Bank" would not match.
    QList<JsonObject> out;
    for (const JsonObject& account : accounts) {
        const std::optional<QString> type = JsonParse::asText(account, "type");
        if (!type || (*type != QLatin1String("bank") && *type != QLatin1String("mobile_money"))) continue;
        // Only the boolean false excludes an account. A missing or null is_active, or a number
        // such as 0, leaves it in the list.
        const Json& active = JsonParse::field(account, "is_active");
        if (active.is_bool() && !active.get_bool()) continue;
        out << account;
    }
    return out;
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getTreasuryPaymentChannels(QString degreeSchoolId) const {
    // A failed request surfaces at the co_await below, before any filtering. After the coroutine
    // resumes, only the local list and a static method are used, so m_client is not read again.
    auto request = listOf(m_client, ApiEndpoints::treasuryAccounts(), degreeSchoolId);
    const QList<JsonObject> accounts = co_await std::move(request);
    co_return paymentChannelsOf(accounts);
}

// --- Advances and loans -------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getAdvances(QString degreeSchoolId, QString userId) const {
    // The filter joins the section id: section 3 and agent 12 give degree_school_id=3 and
    // user_id=12, in that order.
    return listOf(m_client, ApiEndpoints::payrollAdvances(), degreeSchoolId,
                  {{QStringLiteral("user_id"), ApiId::normalize(userId)}});
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getEmployeeLoans(QString degreeSchoolId, QString userId) const {
    return listOf(m_client, ApiEndpoints::payrollEmployeeLoans(), degreeSchoolId,
                  {{QStringLiteral("user_id"), ApiId::normalize(userId)}});
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createAdvance(JsonObject fields, QString degreeSchoolId) const {
    return createIn(m_client, ApiEndpoints::payrollAdvances(), degreeSchoolId, std::move(fields));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createEmployeeLoan(JsonObject fields, QString degreeSchoolId) const {
    return createIn(m_client, ApiEndpoints::payrollEmployeeLoans(), degreeSchoolId, std::move(fields));
}

QCoro::Task<> PayrollRemoteDataSource::deleteAdvance(QString id) const {
    return removeAt(m_client, ApiEndpoints::payrollAdvanceDetail(id));
}

QCoro::Task<> PayrollRemoteDataSource::deleteEmployeeLoan(QString id) const {
    return removeAt(m_client, ApiEndpoints::payrollEmployeeLoanDetail(id));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::calculateOne(JsonObject inputs, QString periodId,
                                                              QString userId) const {
    JsonObject body;
    body["payroll_period_id"] = textJson(ApiId::normalize(periodId));
    body["user_id"] = textJson(ApiId::normalize(userId));
    // An empty map leaves the key out altogether, so the server receives just the period and the
    // agent rather than an empty "inputs" object.
    if (!inputs.empty()) body["inputs"] = inputs;
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::payrollCalculate(), Json(std::move(body))}, unwrapMap,
                    QStringLiteral("Erreur calcul paie"));
}

// --- Periods ------------------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getPeriods(QString degreeSchoolId) const {
    return listOf(m_client, ApiEndpoints::payrollPeriods(), degreeSchoolId);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createPeriod(QString degreeSchoolId, int month, int year) const {
    JsonObject body;
    body["degree_school_id"] = textJson(ApiId::normalize(degreeSchoolId));
    // Month and year go as JSON numbers exactly as passed, while the section id goes as text.
    body["month"] = month;
    body["year"] = year;
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::payrollPeriods(), Json(std::move(body))}, unwrapMap,
                    QStringLiteral("Erreur création période"));
}

QCoro::Task<> PayrollRemoteDataSource::deletePeriod(QString periodId) const {
    return removeAt(m_client, ApiEndpoints::payrollPeriodDetail(periodId),
                    QStringLiteral("Erreur suppression période"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::cancelPeriod(QString periodId) const {
    // Sends an explicit empty object, whereas closePeriod, validatePeriod and unvalidatePeriod
    // give the request no body.
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::cancelPayrollPeriod(periodId), Json(JsonObject{})},
                    unwrapMap, QStringLiteral("Erreur annulation période"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::closePeriod(QString periodId) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::closePayrollPeriod(periodId)}, unwrapMap,
                    QStringLiteral("Erreur clôture période"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::validatePeriod(QString periodId) const {
    // Read with the message variant, so the result's "message" can hold the server's sentence;
    // closePeriod uses plain unwrapMap and does not carry the envelope's message over.
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::validatePayrollPeriod(periodId)}, unwrapMapWithMessage,
                    QStringLiteral("Erreur validation de la paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::unvalidatePeriod(QString periodId) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::unvalidatePayrollPeriod(periodId)}, unwrapMapWithMessage,
                    QStringLiteral("Erreur annulation de la validation"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::getPeriodConfirmations(QString periodId) const {
    // "data" is one object for the period here, while getPayrollConfirmations expects a list for
    // the whole section.
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollPeriodConfirmations(periodId)}, unwrapMap,
                    QStringLiteral("Erreur répartition caisse / trésorerie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::calculateAll(QString periodId) const {
    // Names the period only; the absence of a user_id is what sets this body apart from the one
    // calculateOne sends.
    JsonObject body;
    body["payroll_period_id"] = textJson(ApiId::normalize(periodId));
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::payrollCalculateAll(), Json(std::move(body))}, unwrapMap,
                    QStringLiteral("Erreur calcul de masse"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::getDeductionsState(QString periodId, int page, int perPage) const {
    ApiQuery query;
    query.add(QStringLiteral("page"), page);
    query.add(QStringLiteral("per_page"), perPage);
    // The page comes back as one object, so a reply whose "data" is a bare list throws. Both
    // paging values are sent as given.
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollDeductionsState(periodId), {}, std::move(query)},
                    unwrapMap, QStringLiteral("Erreur chargement retenues"));
}

// --- Pay runs -----------------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getRuns(QString periodId, bool withItems) const {
    ApiQuery query;
    query.add(QStringLiteral("payroll_period_id"), ApiId::normalize(periodId));
    // The flag is sent as 1 or not at all, never as 0; getRuns(id) therefore queries by
    // payroll_period_id alone.
    if (withItems) query.add(QStringLiteral("with_items"), 1);
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollRuns(), {}, std::move(query)}, unwrapList,
                    QStringLiteral("Erreur liste paies"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::getRun(QString runId) const {
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollRunDetail(runId)}, unwrapMap,
                    QStringLiteral("Erreur détail paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::validateRun(QString runId) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::validatePayrollRun(runId)}, unwrapMap,
                    QStringLiteral("Erreur validation paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::unvalidateRun(QString runId) const {
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::unvalidatePayrollRun(runId)}, unwrapMapWithMessage,
                    QStringLiteral("Erreur annulation de la validation"));
}

// --- Confirmations and disbursements ------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getPayrollConfirmations(QString degreeSchoolId,
                                                                                bool includeCompleted) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (includeCompleted) query.add(QStringLiteral("include_completed"), 1);
    return fetchApi(m_client, {ApiVerb::Get, ApiEndpoints::payrollConfirmations(), {}, std::move(query)}, unwrapList,
                    QStringLiteral("Erreur chargement des paies à confirmer"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::confirmDestination(QString periodId, Json destinationId,
                                                                    QString destinationType, QString mode,
                                                                    QString motif, std::optional<double> value) const {
    // destination_type, destination_id and mode are always present, and destination_id keeps its
    // JSON type.
    JsonObject body;
    body["destination_type"] = textJson(destinationType);
    body["destination_id"] = destinationId;
    body["mode"] = textJson(mode);
    // With mode "full" a value is dropped even if the caller supplies one. In another mode 40 is
    // sent as "value", and a missing value leaves the key out without an error here.
    if (mode != QLatin1String("full") && value) body["value"] = *value;
    if (!motif.trimmed().isEmpty()) body["motif"] = textJson(motif.trimmed());
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::confirmPayrollDestination(periodId), Json(std::move(body))},
                    unwrapMapWithMessage, QStringLiteral("Erreur confirmation paiement"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::revertPayment(QString paymentId, QString reason) const {
    // A blank reason leaves the body as an empty JSON object, which is still sent.
    JsonObject body;
    if (!reason.trimmed().isEmpty()) body["reason"] = textJson(reason.trimmed());
    return fetchApi(m_client,
                    {ApiVerb::Post, ApiEndpoints::revertPayrollDisbursementPayment(paymentId), Json(std::move(body))},
                    unwrapMapWithMessage, QStringLiteral("Erreur annulation"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::settlePayment(QString paymentId) const {
    return fetchApi(m_client,
                    {ApiVerb::Post, ApiEndpoints::settlePayrollDisbursementPayment(paymentId), Json(JsonObject{})},
                    unwrapMapWithMessage, QStringLiteral("Erreur validation du retrait"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::notifyRemaining(QString periodId, std::optional<Json> destinationId,
                                                                 std::optional<QString> destinationType,
                                                                 QString message) const {
    // The two destination keys are independent, and without them the request names the period
    // only. An absent destinationId omits the key, but an optional holding a JSON null sends null.
    JsonObject body;
    if (destinationType) body["destination_type"] = textJson(*destinationType);
    if (destinationId) body["destination_id"] = *destinationId;
    if (!message.trimmed().isEmpty()) body["message"] = textJson(message.trimmed());
    return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::notifyPayrollRemaining(periodId), Json(std::move(body))},
                    unwrapMapWithMessage, QStringLiteral("Erreur envoi du rappel"));
}

// --- Server documents ---------------------------------------------------------------------------

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadPayslipPdf(QString runId) const {
    // These downloads have no French fallback of their own: whatever getBytes throws reaches the
    // caller unchanged.
    return pdfAt(m_client, ApiEndpoints::payrollPayslipPdf(runId));
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadPaymentJustificationPdf(QString periodId) const {
    return pdfAt(m_client, ApiEndpoints::payrollPaymentJustificationPdf(periodId));
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadGeneralStatePdf(QString periodId) const {
    return pdfAt(m_client, ApiEndpoints::payrollGeneralStatePdf(periodId));
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadDeductionsStatePdf(QString periodId) const {
    return pdfAt(m_client, ApiEndpoints::payrollDeductionsStatePdf(periodId));
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadWithdrawalSlipPdf(std::optional<QString> cashOutId,
                                                                           std::optional<QString> disbursementId,
                                                                           std::optional<QString> paymentId) const {
    // Each id that is present is added, with no choice made between them, and tz_offset follows in
    // every case. For payment 31 on a machine at UTC+1 the query is payment_id=31 and
    // tz_offset=60.
    ApiQuery query;
    if (paymentId) query.add(QStringLiteral("payment_id"), ApiId::normalize(*paymentId));
    if (cashOutId) query.add(QStringLiteral("cash_out_id"), ApiId::normalize(*cashOutId));
    if (disbursementId) query.add(QStringLiteral("disbursement_id"), ApiId::normalize(*disbursementId));
    query.add(QStringLiteral("tz_offset"), currentTzOffsetMinutes());
    return pdfAt(m_client, ApiEndpoints::payrollWithdrawalSlipPdf(), std::move(query));
}

// offsetFromUtc() gives seconds, positive east of UTC: +5:30 is 19800 s, hence 330, and -3:30 is
// -12600 s, hence -210. It is computed at each call, so the value follows daylight saving time.
int PayrollRemoteDataSource::currentTzOffsetMinutes() { return QDateTime::currentDateTime().offsetFromUtc() / 60; }
