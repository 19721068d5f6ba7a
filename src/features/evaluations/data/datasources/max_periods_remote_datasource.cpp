/*
 * Supplies the period-specific values for maximum points requests, with "period_id" as the key and
 * the term reached through "period.term".
 */
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"

#include "core/network/api_endpoints.h"

const MaxPointsRemote::Spec& MaxPeriodsRemoteDataSource::spec() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid across a suspended request. Being const, it can be shared by all callers.
    static const MaxPointsRemote::Spec kSpec{&ApiEndpoints::maxPeriods,
                                             [](QString id) { return ApiEndpoints::updateMaxPeriod(id); },
                                             QStringLiteral("schoolYear,course,period.term"),
                                             QStringLiteral("period_id"),
                                             QStringLiteral("MaxPeriods"),
                                             QStringLiteral("Impossible de récupérer les notes maximales de période"),
                                             QStringLiteral("Impossible de créer la note maximale de période"),
                                             QStringLiteral("Impossible de mettre à jour la note maximale de période")};
    return kSpec;
}
