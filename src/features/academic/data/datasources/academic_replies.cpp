/*
 * Awaits a DELETE, then throws if its answer is a refusal; otherwise completes without a value.
 */
#include "features/academic/data/datasources/academic_replies.h"

namespace AcademicReplies {

QCoro::Task<> deleteAt(ApiClient client, QString url, QString fallback) {
    const ApiResponse response = co_await client.del(url);
    requireDeleted(response.data, fallback);
}

}  // namespace AcademicReplies
