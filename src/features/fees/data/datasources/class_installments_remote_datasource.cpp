/*
 * Builds the requests for class amounts and turns the answers into models. Each request method
 * assembles its query or body first, then hands the client, the request and a reader lambda to
 * tracedCall, which sends, traces and converts errors. The two reads check the answer through
 * leniently, the save through ApiEnvelope::dataOrThrow, and all three end in readRows. The client
 * is the only state and nothing is cached, so calls need no order among themselves.
 */
#include "features/fees/data/datasources/class_installments_remote_datasource.h"

#include "features/fees/data/datasources/fee_api_support.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

using FeeApiSupport::text;
using FeeApiSupport::tracedCall;

namespace {

// An answer that is no object leaves `success` null and is refused like a failed one. The result
// is a reference, so use it only while `answer` lives; tracedCall holds the response until its
// reader has returned.
const Json& leniently(const Json& answer, const QString& fallback) {
    const JsonObject* object = answer.if_object();
    const Json success = object ? JsonParse::field(*object, "success") : Json();
    if (!ClassInstallmentsRemoteDataSource::isSuccessResponse(success)) throw ApiEnvelope::refusal(answer, fallback);
    return ApiEnvelope::data(answer);
}

// `scan` picks the parser: true sends each row through parseClassInstallment, which can fill in a
// missing uuid; false takes fromJson as it stands. Row order is kept, and an empty array gives an
// empty list.
QList<ClassInstallmentModel> readRows(const JsonArray& rows, bool scan) {
    QList<ClassInstallmentModel> out;
    out.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) {
        const JsonObject& map = JsonParse::asObjectMap(row);
        out << (scan ? ClassInstallmentsRemoteDataSource::parseClassInstallment(map)
                     : ClassInstallmentModel::fromJson(map));
    }
    return out;
}

}  // namespace

bool ClassInstallmentsRemoteDataSource::isSuccessResponse(const Json& success) {
    if (success.is_null()) return false;
    // isLenientSuccess judges a whole envelope, so the bare value is wrapped in one under the key
    // it looks for.
    JsonObject envelope;
    envelope["success"] = success;
    if (ApiEnvelope::isLenientSuccess(Json(envelope))) return true;
    // A number decoded as floating point gets its own test: 1.0 passes, 1.5 and 0.0 do not.
    if (success.is_double()) return success.get_double() == 1.0;
    return false;
}

ClassInstallmentModel ClassInstallmentsRemoteDataSource::parseClassInstallment(const JsonObject& json) {
    ClassInstallmentModel model = ClassInstallmentModel::fromJson(json);
    if (model.apiUuid()) return model;
    // Reached only when the model has no API uuid. A scanned text that fails isUuid is dropped and
    // the model goes back unchanged, so a caller must still expect a record without one.
    const std::optional<QString> found = ClassInstallmentModel::scanUuid(json);
    if (found && JsonParse::isUuid(*found)) return model.copyWith(found);
    return model;
}

QCoro::Task<ClassInstallmentsPage> ClassInstallmentsRemoteDataSource::getClassInstallments(QString degreeSchoolId,
                                                                                           QString levelId,
                                                                                           QString optionId, int page,
                                                                                           QString schoolYearId) const {
    ApiQuery query;
    query.add(
        QStringLiteral("with"),
        QStringLiteral("schoolYear,paymentInstallment.currency,paymentInstallment.feeType,degreeSchool,option,level"));
    // The page size is fixed here; callers choose only the page number.
    query.add(QStringLiteral("per_page"), 100);
    query.add(QStringLiteral("page"), page);
    query.add(QStringLiteral("school_year_id"), ApiId::normalize(schoolYearId));
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    query.add(QStringLiteral("option_id"), ApiId::normalize(optionId));
    query.add(QStringLiteral("level_id"), ApiId::normalize(levelId));
    return tracedCall(m_client, QStringLiteral("ClassInstallments"),
                      {ApiVerb::Get, ApiEndpoints::classInstallments(), {}, std::move(query)}, [](const Json& answer) {
                          const Json& data = leniently(answer, kReadError);
                          ClassInstallmentsPage out;
                          // Two shapes are accepted under the envelope's "data". An object is a
                          // page: its own "data" holds the rows and the same object feeds the
                          // pagination. A bare array holds the rows directly and leaves
                          // `pagination` empty. Anything else, such as a number or text, is
                          // refused.
                          if (const JsonObject* paged = data.if_object()) {
                              const JsonArray* rows = JsonParse::field(*paged, "data").if_array();
                              if (!rows) throw ApiEnvelope::refusal(answer, kReadError);
                              out.data = readRows(*rows, true);
                              out.pagination = PaginationMeta::fromJson(*paged);
                          } else if (const JsonArray* rows = data.if_array()) {
                              out.data = readRows(*rows, true);
                          } else {
                              throw ApiEnvelope::refusal(answer, kReadError);
                          }
                          return out;
                      });
}

QCoro::Task<QList<ClassInstallmentModel>> ClassInstallmentsRemoteDataSource::getClassInstallmentsByPaymentInstallment(
    QString paymentInstallmentId, std::optional<QString> withRelations) const {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    return tracedCall(m_client, QStringLiteral("ClassInstallments by PaymentInstallment"),
                      {ApiVerb::Get,
                       ApiEndpoints::classInstallmentsByPaymentInstallment(paymentInstallmentId.trimmed()),
                       {},
                       std::move(query)},
                      [](const Json& answer) {
                          // Only a bare list is accepted here; a paged object is refused with
                          // kReadError.
                          const JsonArray* rows = leniently(answer, kReadError).if_array();
                          if (!rows) throw ApiEnvelope::refusal(answer, kReadError);
                          return readRows(*rows, false);
                      });
}

QCoro::Task<QList<ClassInstallmentModel>> ClassInstallmentsRemoteDataSource::createOrUpdateClassInstallments(
    QString degreeSchoolId, QList<JsonObject> installments, QString paymentInstallmentId, QString schoolYearId) const {
    JsonArray entries;
    // Taken by value because the loop rewrites the entry and then moves it into the array.
    for (JsonObject entry : installments) {
        // The test comes first because `at` throws on a missing key; an entry without one of these
        // ids is sent without it.
        for (const char* key : {"option_id", "level_id"})
            if (entry.contains(key)) entry[key] = text(ApiId::normalize(entry.at(key)));
        // Replaces any uuid the entry brought along, so two calls with the same amounts send
        // different uuids.
        entry["uuid"] = text(UuidHelper::v4());
        entries.push_back(Json(std::move(entry)));
    }
    JsonObject body;
    body["school_year_id"] = text(schoolYearId.trimmed());
    body["payment_installment_id"] = text(paymentInstallmentId.trimmed());
    body["degree_school_id"] = text(degreeSchoolId.trimmed());
    body["installments"] = std::move(entries);
    const ApiQuery query{
        {QStringLiteral("with"), QStringLiteral("schoolYear,paymentInstallment,degreeSchool,option,level")}};
    return tracedCall(m_client, QStringLiteral("Create/Update ClassInstallments"),
                      {ApiVerb::Post, ApiEndpoints::classInstallments(), Json(std::move(body)), query},
                      [](const Json& answer) {
                          const Json& data = ApiEnvelope::dataOrThrow(answer, kSaveError, ApiEnvelope::Need::Present);
                          const JsonArray* rows = data.if_array();
                          // Thrown inside the reader, so tracedCall's guard turns it into an
                          // ApiException with this sentence.
                          if (!rows) throw std::invalid_argument("La liste des montants par classe est attendue");
                          return readRows(*rows, false);
                      });
}
