/*
 * Restores a degree level from preferences at construction by comparing the stored text with the
 * names degreeLevelName gives, so a renamed level would no longer match what was stored.
 */
#include "features/academic/presentation/state/degree_cubit.h"

#include "core/utils/preferences.h"

QString degreeLevelName(DegreeLevel level) {
    switch (level) {
        case DegreeLevel::maternelle:
            return QStringLiteral("maternelle");
        case DegreeLevel::primaire:
            return QStringLiteral("primaire");
        case DegreeLevel::secondaire:
            return QStringLiteral("secondaire");
    }
    return QStringLiteral("primaire");
}

QString degreeLevelText(DegreeLevel level) { return QStringLiteral("DegreeLevel.") + degreeLevelName(level); }

DegreeCubit::DegreeCubit(QObject* parent) : Cubit(std::nullopt, parent) { loadDegree(); }

void DegreeCubit::loadDegree() {
    const std::optional<QString> stored = Preferences::instance().getString(kKey);
    // With nothing stored the state stays empty, which is distinct from the fallback for an
    // unknown name.
    if (!stored) return;
    for (DegreeLevel level : {DegreeLevel::maternelle, DegreeLevel::primaire, DegreeLevel::secondaire}) {
        // The match is exact: the prefixed form from degreeLevelText, or another letter case,
        // counts as unknown.
        if (*stored == degreeLevelName(level)) {
            emitState(level);
            return;
        }
    }
    emitState(DegreeLevel::primaire);  // an unknown name stands for the common case
}
