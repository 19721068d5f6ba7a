/*
 * Finds the rows inside a list answer and logs how many came back, on behalf of the shared list
 * call.
 */
#include "features/evaluations/data/datasources/max_points_remote.h"

namespace MaxPointsRemote {

const JsonArray* rowsOf(const Json& data) {
    if (const JsonObject* paged = data.if_object()) {
        if (!paged->contains("data")) return nullptr;
        const Json& inner = JsonParse::field(*paged, "data");
        // A "data" key that is present but null is a type error here, while a missing key gives
        // nullptr, which list turns into no records.
        if (!inner.is_array()) JsonFields::throwTypeError("data", "liste", inner);
        return &inner.get_array();
    }
    return data.if_array();
}

void logAnswer(const QString& logName, const ApiResponse& response) {
    const Json& data = ApiEnvelope::data(response.data);
    qsizetype count = 0;
    if (const JsonArray* rows = data.if_array()) count = qsizetype(rows->size());
    Log::info(QStringLiteral("📡 %1 API Response: statut %2, %3 enregistrement(s)")
                  .arg(logName)
                  .arg(response.statusCode)
                  .arg(count));
}

}  // namespace MaxPointsRemote
