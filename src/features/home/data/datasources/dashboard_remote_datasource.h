// The super admin dashboard's four platform-wide counts (schools, sections, levels, classes).
// The counts of one degree school come from AcademicStructureRemoteDataSource::getDashboardContext.
//
// Failed requests reach the caller as the client's ApiException; a refused answer throws an
// ApiException with the server's message or the French text of the call.
#pragma once

#include "core/network/api_client.h"

#include <QString>

class DashboardRemoteDataSource {
public:
    explicit DashboardRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /schools with "paginate" "false": the rows of "data" (a list or a page).
    QCoro::Task<int> countSchools() const;
    // GET /degrees with "paginate" "false".
    QCoro::Task<int> countSections() const;
    // GET /levels without parameters.
    QCoro::Task<int> countLevels() const;
    // GET /class-rooms without parameters.
    QCoro::Task<int> countClassRooms() const;

private:
    ApiClient m_client;
};
