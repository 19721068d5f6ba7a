/*
 * Keeps the postponement as a true value under the school's key and removes the key to clear it,
 * so an absent key reads as not postponed.
 */
#include "features/schools/presentation/utils/school_essential_setup_storage.h"

#include "core/utils/preferences.h"

#include <stdexcept>

QCoro::Task<bool> SchoolEssentialSetupStorage::isSkipped(QString schoolRef) {
    co_return Preferences::instance().getBool(key(schoolRef)).value_or(false);
}

QCoro::Task<> SchoolEssentialSetupStorage::setSkipped(QString schoolRef) {
    // Thrown inside the coroutine, so the caller gets it on awaiting the task.
    if (!Preferences::instance().setBool(key(schoolRef), true))
        throw std::runtime_error("Impossible d'enregistrer le report de la configuration.");
    co_return;
}

QCoro::Task<> SchoolEssentialSetupStorage::clearSkipped(QString schoolRef) {
    if (!Preferences::instance().remove(key(schoolRef)))
        throw std::runtime_error("Impossible d'effacer le report de la configuration.");
    co_return;
}
