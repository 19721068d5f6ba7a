#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include <QDateTime>

namespace {

const QString kLoadFallback = QStringLiteral("Erreur chargement paie");
const QString kDeleteFallback = QStringLiteral("Erreur suppression");

}  // namespace

// --- Reply rules --------------------------------------------------------------------------------

QList<JsonObject> PayrollRemoteDataSource::unwrapList(const Json& body, const QString& fallback) {
    const Json& data = ApiEnvelope::dataOrThrow(body, fallback, ApiEnvelope::Need::List);
    QList<JsonObject> out;
    for (const Json& row : data.as_array())
        if (const JsonObject* map = row.if_object()) out << *map;
    return out;
}

JsonObject PayrollRemoteDataSource::unwrapMap(const Json& body, const QString& fallback) {
    return ApiEnvelope::dataOrThrow(body, fallback, ApiEnvelope::Need::Object).as_object();
}

JsonObject PayrollRemoteDataSource::unwrapMapWithMessage(const Json& body, const QString& fallback) {
    JsonObject record = unwrapMap(body, fallback);
    const JsonObject& envelope = body.as_object();
    if (JsonParse::field(record, "message").is_null()) {
        if (const std::optional<QString> message = JsonParse::asText(envelope, "message"))
            record["message"] = JsonValue::fromQString(*message);
    }
    return record;
}

// --- Request routines ---------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::list(QString path, QString degreeSchoolId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(path, query);
    co_return unwrapList(response.data, kLoadFallback);
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::listFiltered(QString path, QString degreeSchoolId,
                                                                     Filters filters) const {
    const ApiClient client = m_client;
    // A filter of a key already present takes that key's place instead of repeating it.
    Filters entries{{QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId)}};
    for (const auto& [name, value] : filters) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
        if (it != entries.end())
            it->second = value;
        else
            entries.append({name, value});
    }
    ApiQuery query;
    for (const auto& [name, value] : entries) query.add(name, value);
    const ApiResponse response = co_await client.get(path, query);
    co_return unwrapList(response.data, kLoadFallback);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::create(QString path, QString degreeSchoolId, JsonObject fields) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(degreeSchoolId));
    for (const auto& entry : fields) body[entry.key()] = entry.value();
    const Json payload = body;
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur création"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::update(QString path, JsonObject fields) const {
    const ApiClient client = m_client;
    const Json payload = fields;
    const ApiResponse response = co_await client.put(path, payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur mise à jour"));
}

QCoro::Task<> PayrollRemoteDataSource::remove(QString path, QString fallback) const {
    const ApiClient client = m_client;
    const ApiResponse response = co_await client.del(path);
    if (!response.data.is_object() || !ApiEnvelope::isSuccess(response.data))
        throw ApiEnvelope::refusal(response.data, fallback);
}

// --- Catalogue ----------------------------------------------------------------------------------

#define PAYROLL_FAMILY(List, Create, Update, Delete, collection, item)                                         \
    QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::List(QString degreeSchoolId) const {              \
        const QString path = ApiEndpoints::collection();                                                      \
        co_return co_await list(path, degreeSchoolId);                                                        \
    }                                                                                                         \
    QCoro::Task<JsonObject> PayrollRemoteDataSource::Create(JsonObject fields, QString degreeSchoolId) const { \
        const QString path = ApiEndpoints::collection();                                                      \
        co_return co_await create(path, degreeSchoolId, std::move(fields));                                   \
    }                                                                                                         \
    QCoro::Task<JsonObject> PayrollRemoteDataSource::Update(QString id, JsonObject fields) const {            \
        const QString path = ApiEndpoints::item(id);                                                          \
        co_return co_await update(path, std::move(fields));                                                   \
    }                                                                                                         \
    QCoro::Task<> PayrollRemoteDataSource::Delete(QString id) const {                                         \
        const QString path = ApiEndpoints::item(id);                                                          \
        co_await remove(path, kDeleteFallback);                                                               \
    }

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
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollComponentRules(componentId);
    const ApiResponse response = co_await client.get(path);
    co_return unwrapList(response.data, QStringLiteral("Erreur règles composant"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createComponentRule(QString componentId, JsonObject rule) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollComponentRules(componentId);
    const Json payload = rule;
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur création règle"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::updateComponentRule(QString ruleId, JsonObject rule) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollRuleDetail(ruleId);
    const Json payload = rule;
    const ApiResponse response = co_await client.put(path, payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur mise à jour règle"));
}

QCoro::Task<> PayrollRemoteDataSource::deleteComponentRule(QString ruleId) const {
    const QString path = ApiEndpoints::payrollRuleDetail(ruleId);
    co_await remove(path, kDeleteFallback);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createFormulaVersion(QString componentId, QString expression) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollComponentFormulaVersions(componentId);
    JsonObject body;
    body["expression"] = JsonValue::fromQString(expression);
    body["effective_from"] = "2000-01-01";
    body["is_active"] = true;
    const Json payload = body;
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur création formule"));
}

// --- Settings, bootstrap, profiles --------------------------------------------------------------

QCoro::Task<JsonObject> PayrollRemoteDataSource::getPayrollSettings(QString degreeSchoolId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await client.get(ApiEndpoints::payrollSettings(), query);
    co_return unwrapMap(response.data, QStringLiteral("Erreur paramètres paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::updatePayrollSettings(QString degreeSchoolId,
                                                                       Json payrollCurrencyId) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(degreeSchoolId));
    body["payroll_currency_id"] = payrollCurrencyId;
    const Json payload = body;
    const ApiResponse response = co_await client.put(ApiEndpoints::payrollSettings(), payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur mise à jour paramètres paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::bootstrap(QString degreeSchoolId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::payrollBootstrap(degreeSchoolId);
    const ApiResponse response = co_await client.post(url);
    co_return unwrapMap(response.data, QStringLiteral("Erreur bootstrap paie"));
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getProfiles(QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollProfiles();
    co_return co_await list(path, degreeSchoolId);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::syncProfile(JsonObject fields, QString degreeSchoolId,
                                                             QString userId) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["user_id"] = JsonValue::fromQString(ApiId::normalize(userId));
    body["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(degreeSchoolId));
    for (const auto& entry : fields) body[entry.key()] = entry.value();
    const Json payload = body;
    const ApiResponse response = co_await client.post(ApiEndpoints::payrollProfilesSync(), payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur profil paie"));
}

// --- Payment channels ---------------------------------------------------------------------------

QList<JsonObject> PayrollRemoteDataSource::paymentChannelsOf(const QList<JsonObject>& accounts) {
    QList<JsonObject> out;
    for (const JsonObject& account : accounts) {
        const std::optional<QString> type = JsonParse::asText(account, "type");
        if (!type || (*type != QLatin1String("bank") && *type != QLatin1String("mobile_money"))) continue;
        const Json& active = JsonParse::field(account, "is_active");
        if (active.is_bool() && !active.get_bool()) continue;
        out << account;
    }
    return out;
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getTreasuryPaymentChannels(QString degreeSchoolId) const {
    const QString path = ApiEndpoints::treasuryAccounts();
    const QList<JsonObject> accounts = co_await list(path, degreeSchoolId);
    co_return paymentChannelsOf(accounts);
}

// --- Advances and loans -------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getAdvances(QString degreeSchoolId, QString userId) const {
    const QString path = ApiEndpoints::payrollAdvances();
    Filters filters{{QStringLiteral("user_id"), ApiId::normalize(userId)}};
    co_return co_await listFiltered(path, degreeSchoolId, std::move(filters));
}

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getEmployeeLoans(QString degreeSchoolId, QString userId) const {
    const QString path = ApiEndpoints::payrollEmployeeLoans();
    Filters filters{{QStringLiteral("user_id"), ApiId::normalize(userId)}};
    co_return co_await listFiltered(path, degreeSchoolId, std::move(filters));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createAdvance(JsonObject fields, QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollAdvances();
    co_return co_await create(path, degreeSchoolId, std::move(fields));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createEmployeeLoan(JsonObject fields, QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollEmployeeLoans();
    co_return co_await create(path, degreeSchoolId, std::move(fields));
}

QCoro::Task<> PayrollRemoteDataSource::deleteAdvance(QString id) const {
    const QString path = ApiEndpoints::payrollAdvanceDetail(id);
    co_await remove(path, kDeleteFallback);
}

QCoro::Task<> PayrollRemoteDataSource::deleteEmployeeLoan(QString id) const {
    const QString path = ApiEndpoints::payrollEmployeeLoanDetail(id);
    co_await remove(path, kDeleteFallback);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::calculateOne(JsonObject inputs, QString periodId,
                                                              QString userId) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["payroll_period_id"] = JsonValue::fromQString(ApiId::normalize(periodId));
    body["user_id"] = JsonValue::fromQString(ApiId::normalize(userId));
    if (!inputs.empty()) body["inputs"] = inputs;
    const Json payload = body;
    const ApiResponse response = co_await client.post(ApiEndpoints::payrollCalculate(), payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur calcul paie"));
}

// --- Periods ------------------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getPeriods(QString degreeSchoolId) const {
    const QString path = ApiEndpoints::payrollPeriods();
    co_return co_await list(path, degreeSchoolId);
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::createPeriod(QString degreeSchoolId, int month, int year) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["degree_school_id"] = JsonValue::fromQString(ApiId::normalize(degreeSchoolId));
    body["month"] = month;
    body["year"] = year;
    const Json payload = body;
    const ApiResponse response = co_await client.post(ApiEndpoints::payrollPeriods(), payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur création période"));
}

QCoro::Task<> PayrollRemoteDataSource::deletePeriod(QString periodId) const {
    const QString path = ApiEndpoints::payrollPeriodDetail(periodId);
    co_await remove(path, QStringLiteral("Erreur suppression période"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::cancelPeriod(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::cancelPayrollPeriod(periodId);
    const std::optional<Json> payload = Json(JsonObject{});
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur annulation période"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::closePeriod(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::closePayrollPeriod(periodId);
    const ApiResponse response = co_await client.post(path);
    co_return unwrapMap(response.data, QStringLiteral("Erreur clôture période"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::validatePeriod(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::validatePayrollPeriod(periodId);
    const ApiResponse response = co_await client.post(path);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur validation de la paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::unvalidatePeriod(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::unvalidatePayrollPeriod(periodId);
    const ApiResponse response = co_await client.post(path);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur annulation de la validation"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::getPeriodConfirmations(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollPeriodConfirmations(periodId);
    const ApiResponse response = co_await client.get(path);
    co_return unwrapMap(response.data, QStringLiteral("Erreur répartition caisse / trésorerie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::calculateAll(QString periodId) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["payroll_period_id"] = JsonValue::fromQString(ApiId::normalize(periodId));
    const Json payload = body;
    const ApiResponse response = co_await client.post(ApiEndpoints::payrollCalculateAll(), payload);
    co_return unwrapMap(response.data, QStringLiteral("Erreur calcul de masse"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::getDeductionsState(QString periodId, int page, int perPage) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollDeductionsState(periodId);
    ApiQuery query;
    query.add(QStringLiteral("page"), page);
    query.add(QStringLiteral("per_page"), perPage);
    const ApiResponse response = co_await client.get(path, query);
    co_return unwrapMap(response.data, QStringLiteral("Erreur chargement retenues"));
}

// --- Pay runs -----------------------------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getRuns(QString periodId, bool withItems) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("payroll_period_id"), ApiId::normalize(periodId));
    if (withItems) query.add(QStringLiteral("with_items"), 1);
    const ApiResponse response = co_await client.get(ApiEndpoints::payrollRuns(), query);
    co_return unwrapList(response.data, QStringLiteral("Erreur liste paies"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::getRun(QString runId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollRunDetail(runId);
    const ApiResponse response = co_await client.get(path);
    co_return unwrapMap(response.data, QStringLiteral("Erreur détail paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::validateRun(QString runId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::validatePayrollRun(runId);
    const ApiResponse response = co_await client.post(path);
    co_return unwrapMap(response.data, QStringLiteral("Erreur validation paie"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::unvalidateRun(QString runId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::unvalidatePayrollRun(runId);
    const ApiResponse response = co_await client.post(path);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur annulation de la validation"));
}

// --- Confirmations and disbursements ------------------------------------------------------------

QCoro::Task<QList<JsonObject>> PayrollRemoteDataSource::getPayrollConfirmations(QString degreeSchoolId,
                                                                                bool includeCompleted) const {
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (includeCompleted) query.add(QStringLiteral("include_completed"), 1);
    const ApiResponse response = co_await client.get(ApiEndpoints::payrollConfirmations(), query);
    co_return unwrapList(response.data, QStringLiteral("Erreur chargement des paies à confirmer"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::confirmDestination(QString periodId, Json destinationId,
                                                                    QString destinationType, QString mode,
                                                                    QString motif, std::optional<double> value) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::confirmPayrollDestination(periodId);
    JsonObject body;
    body["destination_type"] = JsonValue::fromQString(destinationType);
    body["destination_id"] = destinationId;
    body["mode"] = JsonValue::fromQString(mode);
    if (mode != QLatin1String("full") && value) body["value"] = *value;
    if (!motif.trimmed().isEmpty()) body["motif"] = JsonValue::fromQString(motif.trimmed());
    const Json payload = body;
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur confirmation paiement"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::revertPayment(QString paymentId, QString reason) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::revertPayrollDisbursementPayment(paymentId);
    JsonObject body;
    if (!reason.trimmed().isEmpty()) body["reason"] = JsonValue::fromQString(reason.trimmed());
    const Json payload = body;
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur annulation"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::settlePayment(QString paymentId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::settlePayrollDisbursementPayment(paymentId);
    const Json payload = JsonObject{};
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur validation du retrait"));
}

QCoro::Task<JsonObject> PayrollRemoteDataSource::notifyRemaining(QString periodId, std::optional<Json> destinationId,
                                                                 std::optional<QString> destinationType,
                                                                 QString message) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::notifyPayrollRemaining(periodId);
    JsonObject body;
    if (destinationType) body["destination_type"] = JsonValue::fromQString(*destinationType);
    if (destinationId) body["destination_id"] = *destinationId;
    if (!message.trimmed().isEmpty()) body["message"] = JsonValue::fromQString(message.trimmed());
    const Json payload = body;
    const ApiResponse response = co_await client.post(path, payload);
    co_return unwrapMapWithMessage(response.data, QStringLiteral("Erreur envoi du rappel"));
}

// --- Server documents ---------------------------------------------------------------------------

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadPayslipPdf(QString runId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollPayslipPdf(runId);
    co_return co_await client.getBytes(path);
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadPaymentJustificationPdf(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollPaymentJustificationPdf(periodId);
    co_return co_await client.getBytes(path);
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadGeneralStatePdf(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollGeneralStatePdf(periodId);
    co_return co_await client.getBytes(path);
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadDeductionsStatePdf(QString periodId) const {
    const ApiClient client = m_client;
    const QString path = ApiEndpoints::payrollDeductionsStatePdf(periodId);
    co_return co_await client.getBytes(path);
}

QCoro::Task<QByteArray> PayrollRemoteDataSource::downloadWithdrawalSlipPdf(std::optional<QString> cashOutId,
                                                                           std::optional<QString> disbursementId,
                                                                           std::optional<QString> paymentId) const {
    const ApiClient client = m_client;
    ApiQuery query;
    if (paymentId) query.add(QStringLiteral("payment_id"), ApiId::normalize(*paymentId));
    if (cashOutId) query.add(QStringLiteral("cash_out_id"), ApiId::normalize(*cashOutId));
    if (disbursementId) query.add(QStringLiteral("disbursement_id"), ApiId::normalize(*disbursementId));
    query.add(QStringLiteral("tz_offset"), currentTzOffsetMinutes());
    co_return co_await client.getBytes(ApiEndpoints::payrollWithdrawalSlipPdf(), query);
}

int PayrollRemoteDataSource::currentTzOffsetMinutes() {
    return QDateTime::currentDateTime().offsetFromUtc() / 60;
}
