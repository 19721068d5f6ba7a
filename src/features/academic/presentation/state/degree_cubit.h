// An optional degree level (maternelle, primaire, secondaire) restored from "selected_degree".
// Nothing in the app writes that key; the level only follows what an earlier version stored.
#pragma once

#include "core/state/cubit.h"

#include <QString>

#include <optional>

enum class DegreeLevel { maternelle, primaire, secondaire };

// "DegreeLevel.primaire", …
QString degreeLevelText(DegreeLevel level);
QString degreeLevelName(DegreeLevel level);

class DegreeCubit : public Cubit<std::optional<DegreeLevel>> {
    Q_OBJECT
public:
    explicit DegreeCubit(QObject* parent = nullptr);

    static inline const QString kKey = QStringLiteral("selected_degree");

private:
    void loadDegree();
};
