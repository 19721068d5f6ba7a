/*
 * Holds the parts of the score calls that do not depend on the record type: the error text, the
 * test that sends a bulk save to row-by-row creation, and the delete.
 */
#include "features/evaluations/data/datasources/evaluation_scores_remote.h"

namespace EvaluationScoresRemote {

QString textOf(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->message();
    return QString::fromUtf8(e.what());
}

bool isMissingBulkRoute(const ApiException& e) {
    // An ApiException without a status gives false, so bulkCreate rethrows it instead of resending
    // the rows one by one.
    const std::optional<int> status = e.statusCode();
    return status && (*status == 404 || *status == 405);
}

void throwIfRefused(const ApiResponse& response) {
    const JsonObject* body = response.data.if_object();
    if (!body) return;
    const Json* success = body->if_contains("success");
    // Only a boolean false is a refusal: "success": 0 or "success": "false" passes as accepted.
    if (!success || !success->is_bool() || success->get_bool()) return;
    throw ApiEnvelope::refusal(response.data, QStringLiteral("Suppression refusée par le serveur"));
}

QCoro::Task<> remove(ApiClient api, Paths paths, QString reference) {
    try {
        const ApiResponse response = co_await api.del(paths.item(ApiId::normalize(reference)));
        // Kept inside the try so that a refusal gets the same prefix as a failed request.
        throwIfRefused(response);
    } catch (const std::exception& e) {
        throw ApiException(QStringLiteral("Erreur lors de la suppression de la note: ") + textOf(e));
    }
}

}  // namespace EvaluationScoresRemote
