// The dashboard's requests: the counts of one degree school and school year, and the four
// platform-wide counts of the super admin's dashboard (schools, sections, levels, classes).
//
// Failed requests reach the caller as the client's ApiException; a refused answer throws an
// ApiException with the server's message or the French text of the call.
#pragma once

#include "features/home/data/models/dashboard_context_model.h"

#include "core/network/api_client.h"

#include <QString>

#include <optional>

class DashboardRemoteDataSource {
public:
    explicit DashboardRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /academic-structure/dashboard-context with "degree_school_id" (trimmed) and, when given,
    // "school_year_id". A malformed total throws std::invalid_argument.
    QCoro::Task<DashboardContextModel> getDashboardContext(QString degreeSchoolId,
                                                           std::optional<QString> schoolYearId) const;

    // GET /schools with "paginate" "false": the rows of "data" (a list or a page).
    QCoro::Task<int> countSchools() const;
    // GET /degrees with "paginate" "false".
    QCoro::Task<int> countSections() const;
    // GET /levels without parameters.
    QCoro::Task<int> countLevels() const;
    // GET /class-rooms without parameters.
    QCoro::Task<int> countClassRooms() const;

    static inline const QString kContextError =
        QStringLiteral("Erreur lors de la récupération du contexte du tableau de bord");

private:
    ApiClient m_client;
};
