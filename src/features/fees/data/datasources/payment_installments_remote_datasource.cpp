/*
 * Lists, creates, changes and deletes the tranches of a fee type through the API. The three writes
 * hand a request and a reader to tracedCall; the list awaits the client itself but ends in the
 * same error conversion. Create and update read their record through readInstallment, and the
 * object keeps no state besides its client.
 */
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"

#include "features/fees/data/datasources/fee_api_support.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

using FeeApiSupport::text;
using FeeApiSupport::tracedCall;

namespace {

// Shared by the list, create and update requests, so a tranche is asked for with the same
// relations whichever call returns it.
constexpr StaticText kRelations = u"feeType,degreeSchool,currency";

// Need::Present makes a record compulsory: create and update have nothing to return without one.
PaymentInstallmentModel readInstallment(const Json& answer, const QString& fallback) {
    return PaymentInstallmentModel::fromJson(ApiEnvelope::dataOrThrow(answer, fallback, ApiEnvelope::Need::Present));
}

}  // namespace

QCoro::Task<QList<PaymentInstallmentModel>> PaymentInstallmentsRemoteDataSource::getPaymentInstallmentsByFeeType(
    QString feeTypeId) const {
    // Copied into the coroutine frame so that nothing is read through `this` after the wait, when
    // the data source may already be destroyed.
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::paymentInstallmentsByFeeType(ApiId::normalize(feeTypeId));
    const ApiQuery query{{QStringLiteral("with"), kRelations.toString()}};
    // The request does not pass through tracedCall, so it needs its own guard; it leaves no
    // request or response trace.
    try {
        const ApiResponse response = co_await client.get(url, query);
        const Json& data = ApiEnvelope::dataOrThrow(response.data, kListError);
        const JsonArray* rows = data.if_array();
        // Caught just below and rethrown as an ApiException with this text. An empty array is a
        // valid answer and gives an empty list.
        if (!rows) throw std::invalid_argument("La liste des échéances de paiement est attendue");
        QList<PaymentInstallmentModel> out;
        out.reserve(qsizetype(rows->size()));
        // One row that fromJson rejects by throwing fails the whole list; no partial result is
        // returned.
        for (const Json& row : *rows) out << PaymentInstallmentModel::fromJson(row);
        co_return out;
    } catch (...) {
        FeeApiSupport::rethrowAsApiException();
    }
}

QCoro::Task<PaymentInstallmentModel> PaymentInstallmentsRemoteDataSource::createPaymentInstallment(
    QString feeTypeId, QString degreeSchoolId, PaymentInstallmentInput input, std::optional<QString> uuid) const {
    // Title, dates and ids are put in as received; normalizePayload goes over the body before it
    // is sent.
    JsonObject body;
    body["uuid"] = text(UuidHelper::forApiCreate(uuid));
    body["title"] = text(input.title);
    body["start_date"] = text(input.startDate);
    body["end_date"] = text(input.endDate);
    body["currency_id"] = text(input.currencyId);
    body["fee_type_id"] = text(feeTypeId);
    body["degree_school_id"] = text(degreeSchoolId);
    const ApiQuery query{{QStringLiteral("with"), kRelations.toString()}};
    return tracedCall(m_client, QStringLiteral("Create PaymentInstallment"),
                      {ApiVerb::Post, ApiEndpoints::paymentInstallments(), Json(ApiId::normalizePayload(body)), query},
                      [](const Json& answer) { return readInstallment(answer, kCreateError); });
}

// Has the four fields of the input only. The uuid, fee type and degree school are set at creation
// and are not part of this body.
JsonObject PaymentInstallmentsRemoteDataSource::updateBody(const PaymentInstallmentInput& input) {
    JsonObject body;
    body["title"] = text(input.title);
    body["start_date"] = text(input.startDate);
    body["end_date"] = text(input.endDate);
    body["currency_id"] = text(input.currencyId);
    return body;
}

QCoro::Task<PaymentInstallmentModel> PaymentInstallmentsRemoteDataSource::updatePaymentInstallment(
    QString id, PaymentInstallmentInput input) const {
    // `input` becomes a full body here; a form with fewer changed fields calls the body version
    // directly.
    return updatePaymentInstallmentBody(std::move(id), updateBody(input));
}

QCoro::Task<PaymentInstallmentModel> PaymentInstallmentsRemoteDataSource::updatePaymentInstallmentBody(QString id,
                                                                                                       JsonObject body) const {
    const ApiQuery query{{QStringLiteral("with"), kRelations.toString()}};
    return tracedCall(m_client, QStringLiteral("Update PaymentInstallment"),
                      {ApiVerb::Put, ApiEndpoints::updatePaymentInstallment(ApiId::normalize(id)),
                       Json(ApiId::normalizePayload(body)), query},
                      [](const Json& answer) { return readInstallment(answer, kUpdateError); });
}

// Shares its address with the update; only the verb differs. The reader checks for a refusal and
// drops the data.
QCoro::Task<> PaymentInstallmentsRemoteDataSource::deletePaymentInstallment(QString id) const {
    return tracedCall(m_client, QStringLiteral("Delete PaymentInstallment"),
                      {ApiVerb::Delete, ApiEndpoints::updatePaymentInstallment(ApiId::normalize(id))},
                      [](const Json& answer) { ApiEnvelope::dataOrThrow(answer, kDeleteError); });
}
