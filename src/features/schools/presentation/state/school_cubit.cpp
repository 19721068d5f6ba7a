#include "features/schools/presentation/state/school_cubit.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/preferences.h"
#include "core/utils/stored_id.h"

#include <stdexcept>

SchoolCubit::SchoolCubit(QObject* parent) : Cubit(std::nullopt, parent) {}

QCoro::Task<> SchoolCubit::selectSchool(SchoolModel school) {
    if (!StoredId::write(kIdKey, school.id)) throw std::runtime_error("Impossible d'enregistrer l'école choisie.");
    emitState(school);
    ApiBaseUrlService::instance().ensureAllowed(school.localApiBaseUrl, school.localModeEnabled, school.apiRouteId());
    co_return;
}

std::optional<qint64> SchoolCubit::getSelectedSchoolId() { return StoredId::read(kIdKey); }

QCoro::Task<> SchoolCubit::clearSchool() {
    Preferences::instance().remove(kIdKey);
    emitState(std::nullopt);
    co_return;
}
