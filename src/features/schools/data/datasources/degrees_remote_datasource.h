// The degree catalogue ("/degrees"): the sections the platform administrator keeps. Lists and
// details seen are kept in the entity cache (DegreesCache) so the catalogue stays readable
// without a connection: a list falls back to its cached JSON whenever its request fails, a detail
// whenever its request fails other than by 404; writes never fall back.
//
// Every method throws ApiException: the client's own failure unchanged (404 becomes "Section non
// trouvée" where noted), a refusal with the server's message, else the French text of the call.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct DegreeInput {
    QString title;
    qint64 order = 0;
    std::optional<QString> code;
    std::optional<QString> term;
    std::optional<qint64> periodsCount;
    std::optional<qint64> examsCount;
    std::optional<qint64> maxStudentsPerClass;
};

class DegreesRemoteDataSource {
public:
    explicit DegreesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // {"paginate": "false"}, plus "search" when not empty.
    static QMap<QString, QString> degreesListQueryParams(const std::optional<QString>& search = std::nullopt);

    QCoro::Task<QList<DegreeModel>> getDegrees(std::optional<QString> search = std::nullopt) const;
    // The cached degrees of that query; none when nothing (or an empty list) is cached.
    static QCoro::Task<std::optional<QList<DegreeModel>>> readCachedDegreesList(
        std::optional<QString> search = std::nullopt);
    QCoro::Task<DegreeModel> getDegreeDetail(QString id) const;
    QCoro::Task<DegreeModel> createDegree(DegreeInput input) const;
    QCoro::Task<DegreeModel> updateDegree(QString id, DegreeInput input) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<DegreeModel> updateDegree(QString id, JsonObject fields) const;
    static JsonObject updateBody(const DegreeInput& input);
    QCoro::Task<> deleteDegree(QString id) const;

private:
    ApiClient m_client;
};
