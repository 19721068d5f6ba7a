/*
 * Lists, creates, changes and deletes payments through the API. An answer is first brought to an
 * envelope, then tested by accepted, and only then are its rows or record parsed; the helpers at
 * the top hold these steps. The paged list and the writes run inside tracedCall, while the lists
 * by class installment and by student await the client themselves and end in the same error
 * conversion. How much each call tolerates differs: some also decode a body sent as JSON text,
 * others want an object at once.
 */
#include "features/fees/data/datasources/payments_remote_datasource.h"

#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/fee_api_support.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

using FeeApiSupport::text;
using FeeApiSupport::tracedCall;

namespace {

// Used when a body is neither an object nor text that decodes to one.
constexpr StaticText kInvalidFormat = u"Format de réponse invalide";

// The body as an object: used as it is, or decoded when it arrived as JSON text.
Json envelopeOf(const Json& body) {
    if (body.is_object()) return body;
    // A body can be a JSON string that itself holds JSON. The text {"success":1} is decoded and
    // used; the text [1,2] decodes to an array, so it falls through to the exception below, as
    // does text that cannot be parsed.
    if (const auto* raw = body.if_string()) {
        const std::optional<Json> decoded = JsonText::parse(JsonValue::toQString(*raw));
        if (decoded && decoded->is_object()) return *decoded;
    }
    throw ApiException(kInvalidFormat);
}

// False for a body that is no object, so callers may pass a raw answer without testing its type
// first.
bool accepted(const Json& envelope) {
    const JsonObject* object = envelope.if_object();
    return object && PaymentsRemoteDataSource::isSuccessResponse(JsonParse::field(*object, "success"));
}

// A null "data" counts as absent, but an empty list or empty object counts as present.
bool hasData(const Json& envelope) {
    const JsonObject* object = envelope.if_object();
    return object && object->contains("data") && !object->at("data").is_null();
}

// Create and update answer with the record in "data".
PaymentModel readRecord(const Json& body, const QString& refusal) {
    // The refusal is built from the decoded envelope, not from `body`, so a server message can be
    // found even when the answer came as text. `envelope` is local, which is why the model is
    // returned by value.
    const Json envelope = envelopeOf(body);
    if (!accepted(envelope) || !hasData(envelope)) throw ApiEnvelope::refusal(envelope, refusal);
    return PaymentModel::fromJson(JsonParse::asObjectMap(ApiEnvelope::data(envelope)));
}

}  // namespace

bool PaymentsRemoteDataSource::isSuccessResponse(const Json& success) {
    // One rule serves both sources: a change to the class installments test also changes which
    // payment answers are accepted.
    return ClassInstallmentsRemoteDataSource::isSuccessResponse(success);
}

const QString& PaymentsRemoteDataSource::pageRelations() {
    // Built once, on first use, and returned by reference for the life of the program. The pieces
    // are joined into one comma-separated list, so each piece except the last must end with a
    // comma or two relation names would run together.
    static const QString relations = QStringLiteral(
        "student.person,student.studentID,student.registrations.classRoom,"
        "classInstallment.paymentInstallment.currency,classInstallment.paymentInstallment.feeType,"
        "degreeSchool.school,degreeSchool.school.addresses,degreeSchool.school.addresses.city,"
        "degreeSchool.school.addresses.province,degreeSchool.school.addresses.country,degreeSchool.degree,"
        "degreeSchool.addresses,degreeSchool.addresses.city,degreeSchool.addresses.province,"
        "degreeSchool.addresses.country,schoolYear");
    return relations;
}

QCoro::Task<PaginatedResult<PaymentModel>> PaymentsRemoteDataSource::getPayments(std::optional<QString> degreeSchoolId,
                                                                                 int perPage,
                                                                                 std::optional<QString> schoolYearId,
                                                                                 QString withRelations,
                                                                                 PaymentsListOptions options) const {
    // Only the relations and the page size are always sent. Each other parameter is added when the
    // caller set it, so an unset filter is missing from the query rather than empty.
    ApiQuery query;
    query.add(QStringLiteral("with"), withRelations);
    query.add(QStringLiteral("per_page"), perPage);
    if (options.page) query.add(QStringLiteral("page"), *options.page);
    // An empty search is left out, as if none were given. A non-empty one is sent as typed, spaces
    // included.
    if (options.search && !options.search->isEmpty()) query.add(QStringLiteral("search"), *options.search);
    if (options.classInstallmentId)
        query.add(QStringLiteral("class_installment_id"), options.classInstallmentId->trimmed());
    if (degreeSchoolId) query.add(QStringLiteral("degree_school_id"), degreeSchoolId->trimmed());
    if (schoolYearId) query.add(QStringLiteral("school_year_id"), schoolYearId->trimmed());
    // Field and direction are independent: a direction given without a field is still sent.
    if (options.sortBy) query.add(QStringLiteral("sort_by"), *options.sortBy);
    if (options.sortDirection) query.add(QStringLiteral("sort_direction"), *options.sortDirection);
    return tracedCall(m_client, QStringLiteral("Payments"),
                      {ApiVerb::Get, ApiEndpoints::payments(), {}, std::move(query)}, [](const Json& answer) {
                          // Must stay a named variable: `data` and the row pointers below are read
                          // while it lives, and a temporary would be gone before the rows are
                          // parsed.
                          const Json envelope = envelopeOf(answer);
                          if (!accepted(envelope)) throw ApiEnvelope::refusal(envelope, kListError);
                          const Json& data = ApiEnvelope::data(envelope);
                          PaginatedResult<PaymentModel> out;
                          // An object is one page, with rows in its inner "data" and the page
                          // details beside them: {"success":1,"data":{"data":[…]}}. A bare array
                          // gives rows only and leaves `meta` at its default. Any other type is
                          // refused with the text of this call.
                          if (const JsonObject* paged = data.if_object()) {
                              const JsonArray* rows = JsonParse::field(*paged, "data").if_array();
                              if (!rows) throw ApiEnvelope::refusal(envelope, kListError);
                              out.data = JsonRecords::strictList<PaymentModel>(*rows, "data");
                              out.meta = PaginationMeta::fromJson(*paged);
                          } else if (const JsonArray* rows = data.if_array()) {
                              out.data = JsonRecords::strictList<PaymentModel>(*rows, "data");
                          } else {
                              throw ApiEnvelope::refusal(envelope, kListError);
                          }
                          return out;
                      });
}

QCoro::Task<QList<PaymentModel>> PaymentsRemoteDataSource::getPaymentsByClassInstallment(
    QString classInstallmentId) const {
    // Copied because `this` may not outlive the wait, while the coroutine frame does.
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::paymentsByClassInstallment(classInstallmentId.trimmed());
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("student,classInstallment")}};
    try {
        const ApiResponse response = co_await client.get(url, query);
        // This screen reports the failure by its own sentence, whatever the server wrote.
        if (!accepted(response.data) || !hasData(response.data)) throw ApiException(kByInstallmentError);
        const JsonArray* rows = ApiEnvelope::data(response.data).if_array();
        // Reached when "data" is there but is not a list, for example an object. The guard below
        // turns it into an ApiException with this sentence, which differs from the one for a
        // refused answer.
        if (!rows) throw std::invalid_argument("La liste des paiements est attendue");
        co_return JsonRecords::strictList<PaymentModel>(*rows, "data");
    } catch (...) {
        FeeApiSupport::rethrowAsApiException();
    }
}

QCoro::Task<QList<PaymentModel>> PaymentsRemoteDataSource::getPaymentsByStudent(
    QString studentId, std::optional<std::chrono::milliseconds> receiveTimeout) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::paymentsByStudent(studentId.trimmed());
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("classInstallment")}};
    ApiRequestOptions options;
    // Applies to this request only; with no value given the option stays unset.
    options.receiveTimeout = receiveTimeout;
    try {
        const ApiResponse response = co_await client.get(url, query, options);
        const Json& body = response.data;
        // An empty answer gets its own message, ahead of the type checks below.
        if (body.is_null()) throw ApiException(QStringLiteral("Réponse invalide de l'API"));
        // Decoded here rather than by envelopeOf because each failure is logged and reported with
        // its own reason.
        Json envelope;
        if (body.is_object()) {
            envelope = body;
        } else if (const auto* raw = body.if_string()) {
            const std::optional<Json> decoded = JsonText::parse(JsonValue::toQString(*raw));
            if (!decoded || !decoded->is_object()) {
                // The text [1,2] parses but is no object, so it gives the first reason; a cut-off
                // text such as {"success": does not parse and gives the second.
                const QString reason =
                    decoded ? QStringLiteral("JSON décodé n'est pas un Map") : QStringLiteral("JSON illisible");
                Log::error(QStringLiteral("Erreur lors du parsing JSON: ") + reason);
                throw ApiException(QStringLiteral("Format de réponse JSON invalide: ") + reason);
            }
            envelope = *decoded;
        } else {
            // Left for bodies that are neither null, object nor text, such as an array or a
            // number; the type name goes into both the log and the message.
            const QString type = QString::fromLatin1(JsonParse::typeName(body));
            Log::error(QStringLiteral("Type de réponse inattendu: ") + type);
            throw ApiException(QStringLiteral("Format de réponse invalide: type ") + type);
        }
        if (!accepted(envelope)) throw ApiEnvelope::refusal(envelope, kByStudentError);
        // Both branches that get this far stored an object, so as_object cannot fail here.
        const JsonObject& object = envelope.as_object();
        // An accepted answer without the key means no payments, not an error.
        if (!object.contains("data")) co_return QList<PaymentModel>{};
        // This inner guard replaces any parsing error with one fixed sentence and keeps the detail
        // for the log. The ApiException it throws then passes the outer guard unchanged, so it is
        // not logged a second time.
        try {
            // A list that is neither bare nor one page counts as no payment.
            co_return JsonRecords::strictList<PaymentModel>(JsonRecords::listOrPage(object.at("data")), "data");
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("Erreur lors du parsing des paiements: ") + QString::fromUtf8(e.what()));
            throw ApiException(QStringLiteral("Erreur lors du parsing des paiements de l'étudiant"));
        }
    } catch (...) {
        FeeApiSupport::rethrowAsApiException();
    }
}

QCoro::Task<PaymentModel> PaymentsRemoteDataSource::createPayment(double amount, QString classInstallmentId,
                                                                  QString degreeSchoolId, QString schoolYearId,
                                                                  QString studentId,
                                                                  std::optional<QString> withRelations,
                                                                  std::optional<QString> uuid) const {
    // The ids are trimmed one by one here and the body is sent as built, without normalizePayload.
    // The amount goes out as a JSON number, the other fields as text.
    JsonObject body;
    body["uuid"] = text(UuidHelper::forApiCreate(uuid));
    body["amount"] = amount;
    body["student_id"] = text(studentId.trimmed());
    body["class_installment_id"] = text(classInstallmentId.trimmed());
    body["degree_school_id"] = text(degreeSchoolId.trimmed());
    body["school_year_id"] = text(schoolYearId.trimmed());
    ApiQuery query;
    // Without relations the query stays empty.
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    return tracedCall(m_client, QStringLiteral("Create Payment"),
                      {ApiVerb::Post, ApiEndpoints::payments(), Json(std::move(body)), std::move(query)},
                      [](const Json& answer) { return readRecord(answer, kCreateError); });
}

JsonObject PaymentsRemoteDataSource::updateBody(double amount, const QString& classInstallmentId,
                                                const std::optional<QString>& degreeSchoolId,
                                                const std::optional<QString>& schoolYearId, const QString& studentId) {
    // The ids are stored untrimmed because updatePayment normalizes the body before sending. The
    // two optional ids are left out when not given, never written as null.
    JsonObject raw;
    raw["amount"] = amount;
    raw["student_id"] = text(studentId);
    raw["class_installment_id"] = text(classInstallmentId);
    if (degreeSchoolId) raw["degree_school_id"] = text(*degreeSchoolId);
    if (schoolYearId) raw["school_year_id"] = text(*schoolYearId);
    return raw;
}

QCoro::Task<PaymentModel> PaymentsRemoteDataSource::updatePayment(double amount, QString classInstallmentId,
                                                                  std::optional<QString> degreeSchoolId, QString id,
                                                                  std::optional<QString> schoolYearId,
                                                                  QString studentId) const {
    // Puts all the fields into a body and continues in the overload below, which also takes a
    // partial body.
    return updatePayment(std::move(id), updateBody(amount, classInstallmentId, degreeSchoolId, schoolYearId, studentId));
}

QCoro::Task<PaymentModel> PaymentsRemoteDataSource::updatePayment(QString id, JsonObject body) const {
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("student,classInstallment,degreeSchool,schoolYear")}};
    return tracedCall(
        m_client, QStringLiteral("Update Payment"),
        {ApiVerb::Put, ApiEndpoints::updatePayment(id.trimmed()), Json(ApiId::normalizePayload(body)), query},
        [](const Json& answer) { return readRecord(answer, kUpdateError); });
}

QCoro::Task<> PaymentsRemoteDataSource::deletePayment(QString id) const {
    return tracedCall(m_client, QStringLiteral("Delete Payment"),
                      {ApiVerb::Delete, ApiEndpoints::updatePayment(id.trimmed())}, [](const Json& answer) {
                          // The raw answer is tested without decoding, so a body sent as text is
                          // refused. {"success":true} is enough; no "data" is needed.
                          if (!accepted(answer)) throw ApiEnvelope::refusal(answer, kDeleteError);
                      });
}
