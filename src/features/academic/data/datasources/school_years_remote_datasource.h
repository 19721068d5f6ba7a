// The platform's school years ("/school-years"): all of them, one page (searched and sorted by
// the server), create, update, delete. Dates leave as "yyyy-MM-dd". The client's failures pass
// unchanged; an answer whose "success" is not true fails with its message, else the call's text.
#pragma once

#include "features/academic/data/models/school_year_model.h"

#include "core/network/api_client.h"
#include "core/utils/paginated_result.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>

#include <optional>

class SchoolYearsRemoteDataSource {
public:
    explicit SchoolYearsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // GET /school-years with "paginate" = "false"; "data" must be a list.
    QCoro::Task<QList<SchoolYearModel>> getSchoolYears() const;
    // GET /school-years: "page", "per_page", "paginate" = "true", "search" (when not empty),
    // "sort_by", "ascending" ("true"/"false").
    QCoro::Task<PaginatedResult<SchoolYearModel>> getSchoolYearsPaginated(int page, int perPage,
                                                                          std::optional<QString> search,
                                                                          QString sortBy, bool ascending) const;
    // POST /school-years: "uuid", "title", "start_date", "end_date".
    QCoro::Task<SchoolYearModel> createSchoolYear(QString title, QDate startDate, QDate endDate,
                                                  std::optional<QString> clientUuid = std::nullopt) const;
    // PUT /school-years/<id>: "title", "start_date", "end_date".
    QCoro::Task<SchoolYearModel> updateSchoolYear(QString id, QString title, QDate startDate, QDate endDate) const;
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<SchoolYearModel> updateSchoolYear(QString id, JsonObject body) const;
    static JsonObject schoolYearBody(const QString& title, const QDate& startDate, const QDate& endDate);
    QCoro::Task<> deleteSchoolYear(QString id) const;

private:
    ApiClient m_client;
};
