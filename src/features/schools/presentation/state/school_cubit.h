// The working school: the tenant whose degree schools the user works in. Selecting one persists
// its id and applies the school's permission to use its own server on the local network.
#pragma once

#include "features/auth/data/models/school_model.h"

#include "core/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class SchoolCubit : public Cubit<std::optional<SchoolModel>> {
    Q_OBJECT
public:
    explicit SchoolCubit(QObject* parent = nullptr);

    static inline const QString kIdKey = QStringLiteral("selected_school_id");

    // Stores the id, publishes the school, then keeps or leaves the school-LAN mode as the school
    // allows. Throws when the preferences cannot be written (nothing is published then) or the
    // LAN permission cannot be applied (the school is already published).
    QCoro::Task<> selectSchool(SchoolModel school);
    // The stored id (the preferences only: the sign-in reads it before any holder is at hand).
    static std::optional<qint64> getSelectedSchoolId();
    // Forgets the stored id and publishes none.
    QCoro::Task<> clearSchool();
};
