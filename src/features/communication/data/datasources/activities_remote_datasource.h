// The audit log of the school's data ("/activities").
#pragma once

#include "features/communication/data/models/activity_model.h"

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

struct ActivitiesResult {
    QList<ActivityModel> data;
    Json meta;  // the answer's paging block as sent, null when none
};

class ActivitiesRemoteDataSource {
public:
    static constexpr int kPageSize = 100;

    explicit ActivitiesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // Both throw ApiException only: the client's failures unchanged, a refusal with the server's
    // message (else "Erreur lors de la récupération des activités"), an unexpected shape or an
    // unreadable entry with its text.
    // The entries of the last `days` days, all degree schools (first page of 100).
    QCoro::Task<ActivitiesResult> getActivities(int days) const;
    // The entries of one degree school.
    QCoro::Task<QList<ActivityModel>> getActivitiesByDegreeSchool(QString degreeSchoolId, int days) const;

private:
    ApiClient m_client;
};
