#include "features/evaluations/data/datasources/evaluation_scores_remote.h"

namespace EvaluationScoresRemote {

bool isSuccess(const Json& body) {
    const JsonObject* map = body.if_object();
    if (!map) return false;
    const Json& success = JsonParse::field(*map, "success");
    return success.is_bool() && success.get_bool();
}

const Json& dataOf(const Json& body) {
    static const Json kNull;
    const JsonObject* map = body.if_object();
    return map ? JsonParse::field(*map, "data") : kNull;
}

QString textOf(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->message();
    return QString::fromUtf8(e.what());
}

bool isMissingBulkRoute(const QString& message) {
    const QString lower = message.toLower();
    for (const QString& phrase : {QStringLiteral("méthode non autorisée"), QStringLiteral("methode non autorisee"),
                                  QStringLiteral("method not allowed"), QStringLiteral("endpoint introuvable"),
                                  QStringLiteral("n'existe pas")}) {
        if (lower.contains(phrase)) return true;
    }
    return false;
}

QCoro::Task<> remove(ApiClient api, Paths paths, QString reference) {
    try {
        co_await api.del(paths.item(ApiId::normalize(reference)));
    } catch (const std::exception& e) {
        throw ApiException(QStringLiteral("Erreur lors de la suppression de la note: ") + textOf(e));
    }
}

}  // namespace EvaluationScoresRemote
