/*
 * Deletes one evaluation of either kind with the scores' refusal check and error text, so a
 * refusal and a failed request both end as an ApiException under the spec's prefix.
 */
#include "features/evaluations/data/datasources/evaluations_remote.h"

namespace EvaluationsRemote {

QCoro::Task<> remove(ApiClient api, Spec spec, QString reference) {
    try {
        const ApiResponse response = co_await api.del(spec.item(ApiId::normalize(reference)));
        EvaluationScoresRemote::throwIfRefused(response);
    } catch (const std::exception& e) {
        throw ApiException(spec.deleteFailurePrefix + EvaluationScoresRemote::textOf(e));
    }
}

}  // namespace EvaluationsRemote
