/*
 * Keeps the chosen section in two places: its id and uuid in the preferences, and the full record
 * as the cubit's state. Both changes touch the preferences first and publish only on success,
 * while the getters read the preferences and not the state.
 */
#include "features/classes/presentation/state/section_cubit.h"

#include "core/utils/preferences.h"
#include "core/utils/stored_id.h"

#include <stdexcept>

SectionCubit::SectionCubit(QObject* parent) : Cubit(std::nullopt, parent) {}

QCoro::Task<> SectionCubit::selectSection(DegreeModel section) {
    Preferences& prefs = Preferences::instance();
    bool written = StoredId::write(kIdKey, section.id);
    // A section without a uuid removes the stored one; otherwise the new id would sit beside the
    // uuid of the section chosen before.
    if (section.uuid && !section.uuid->isEmpty())
        written = written && prefs.setString(kUuidKey, *section.uuid);
    else
        written = written && prefs.remove(kUuidKey);
    if (!written) throw std::runtime_error("Impossible d'enregistrer la section choisie.");
    emitState(section);
    co_return;
}

QCoro::Task<> SectionCubit::clearSection() {
    Preferences& prefs = Preferences::instance();
    const bool removed = prefs.remove(kIdKey) && prefs.remove(kUuidKey);
    if (!removed) throw std::runtime_error("Impossible d'effacer la section choisie.");
    emitState(std::nullopt);
    co_return;
}

std::optional<qint64> SectionCubit::getSelectedSectionId() const { return StoredId::read(kIdKey); }

std::optional<QString> SectionCubit::getSelectedSectionUuid() const {
    return Preferences::instance().getString(kUuidKey);
}
