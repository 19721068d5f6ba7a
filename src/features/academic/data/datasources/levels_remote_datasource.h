// The level catalogue ("/levels"): lists, one degree's levels (paged or not), create, update,
// delete, and the set of options a level forms classes with. Degree-scoped paths carry the
// degree's UUID, never its numeric id.
//
// The client's failures pass unchanged; an answer whose "success" is not true fails with its
// message, else the call's French text; a wrongly shaped "data" fails with "Format de réponse
// inattendu" (lists) or a type error (one record).
#pragma once

#include "features/academic/data/models/level_model.h"

#include "core/network/api_client.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <optional>

class LevelsRemoteDataSource {
public:
    explicit LevelsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET /levels with "with" when given and "search" when not empty; a list or a paged object.
    QCoro::Task<QList<LevelModel>> getLevels(std::optional<QString> search = std::nullopt,
                                             std::optional<QString> withRelations = std::nullopt) const;
    // GET /levels/degree/<uuid>. A degree id that is not a UUID fails with "UUID du diplôme
    // introuvable. Resélectionnez la section." before anything is sent.
    QCoro::Task<QList<LevelModel>> getLevelsByDegree(QString degreeId,
                                                     std::optional<QString> withRelations = std::nullopt) const;
    // One page of a degree's levels ("page", "per_page", "paginate", "with" = "degree", "search").
    // The degree's UUID: the id itself when it is one, else the degree school's degree (what the
    // degree school knows of its degree), else the degree resolution (which may ask the server).
    QCoro::Task<PaginatedResult<LevelModel>> getLevelsByDegreePaginated(QString degreeId,
                                                                        std::optional<DegreeLink> degreeSchool,
                                                                        int page, int perPage,
                                                                        std::optional<QString> search) const;
    // POST /levels: "uuid", "title", "abbreviation" (only when not empty), "order", "degree_id".
    // `clientUuid` names the record (kept by a form across retries); a new one when none.
    QCoro::Task<LevelModel> createLevel(QString title, std::optional<QString> abbreviation, qint64 order,
                                        QString degreeId, std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /levels/<id>: "title", "abbreviation" (whenever given, "" included: it clears it),
    // "order", "degree_id", "uuid" (only when not empty).
    QCoro::Task<LevelModel> updateLevel(QString levelId, QString title, std::optional<QString> abbreviation,
                                        qint64 order, QString degreeId,
                                        std::optional<QString> uuid = std::nullopt) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<LevelModel> updateLevel(QString levelId, JsonObject body) const;
    // What an update with these values sends.
    static JsonObject levelBody(const QString& title, const std::optional<QString>& abbreviation, qint64 order,
                                const QString& degreeId, const std::optional<QString>& uuid);
    QCoro::Task<> deleteLevel(QString levelId) const;
    // PUT /levels/<id>/options with "option_ids", the complete new set (trimmed, in order).
    QCoro::Task<LevelModel> syncLevelOptions(QString levelId, QStringList optionIds) const;
    QCoro::Task<LevelModel> syncLevelOptionsBody(QString levelId, JsonObject body) const;
    static JsonObject levelOptionsBody(const QStringList& optionIds);

    // The degree UUID of a degree-scoped path (see getLevelsByDegreePaginated).
    static QCoro::Task<QString> resolveDegreeRouteId(QString degreeId, std::optional<DegreeLink> degreeSchool);

private:
    ApiClient m_client;
};
