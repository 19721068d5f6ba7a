// The client of the proclamation endpoints: the list of snapshots, the deliberation check of one
// class and the proclamation of one class. Ids are sent as given. The client's failures (no
// answer, an HTTP error status) reach the caller unchanged; an answer whose "success" is not true
// fails with the server's message, else the call's French text.
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class ProclamationsRemoteDataSource {
public:
    explicit ProclamationsRemoteDataSource(ApiClient client = ApiClient()) : m_client(std::move(client)) {}

    // GET /proclamations with "degree_school_id", "class_room_id" (when given), "school_year_id"
    // and "is_current" = true only when `currentOnly` is true. The objects of a "data" list; any
    // other "data" gives an empty list.
    QCoro::Task<QList<JsonObject>> listProclamations(std::optional<QString> classRoomId, QString degreeSchoolId,
                                                     std::optional<bool> currentOnly, QString schoolYearId) const;
    // POST /proclamations/check-deliberation with "class_room_id", "school_year_id", "target_type",
    // then "period_id" and "exam_id" only when given; the answer's "data" object.
    QCoro::Task<JsonObject> checkDeliberation(QString classRoomId, std::optional<QString> examId,
                                              std::optional<QString> periodId, QString schoolYearId,
                                              QString targetType) const;
    // POST /proclamations/proclaim with the same body; "data" must be an object.
    QCoro::Task<JsonObject> proclaim(QString classRoomId, std::optional<QString> examId,
                                     std::optional<QString> periodId, QString schoolYearId, QString targetType) const;

    static JsonObject deliberationBody(const QString& classRoomId, const std::optional<QString>& examId,
                                       const std::optional<QString>& periodId, const QString& schoolYearId,
                                       const QString& targetType);

    static inline const QString kListError = QStringLiteral("Erreur lors du chargement des proclamations");
    static inline const QString kCheckError = QStringLiteral("Erreur lors du contrôle de délibération");
    static inline const QString kProclaimError = QStringLiteral("Erreur lors de la proclamation");
    static inline const QString kAnomaliesError =
        QStringLiteral("Délibération impossible : des élèves ne sont pas évalués.");

private:
    ApiClient m_client;
};
