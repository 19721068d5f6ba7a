// The platform's current school year (GET /school-years/current), for the screens that show or
// filter by it: the school-year progress card and the home contents.
#pragma once

#include "features/academic/data/models/school_year_model.h"

#include "core/network/api_client.h"

class CurrentSchoolYearRemoteDataSource {
public:
    explicit CurrentSchoolYearRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // The year of "data" when "success" is true and "data" is present; otherwise ApiException
    // "Impossible de récupérer l'année scolaire en cours". A failed request reaches the caller as
    // the client's ApiException; a year that does not parse throws std::invalid_argument.
    QCoro::Task<SchoolYearModel> getCurrentSchoolYear() const;
    // The same year, or none when it cannot be had, for the screens that go on without it.
    QCoro::Task<std::optional<SchoolYearModel>> getCurrentSchoolYearOrNone() const;

    static inline const QString kError = QStringLiteral("Impossible de récupérer l'année scolaire en cours");

private:
    ApiClient m_client;
};
