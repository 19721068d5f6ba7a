#include "features/evaluations/data/datasources/evaluation_scores_remote.h"

namespace EvaluationScoresRemote {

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
