// The super administrator's selected section (a degree of the catalogue), kept across runs.
// It chooses nothing itself: the section flow picks one and the catalogue pages follow it.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include "core/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class SectionCubit : public Cubit<std::optional<DegreeModel>> {
    Q_OBJECT
public:
    explicit SectionCubit(QObject* parent = nullptr);

    static inline const QString kIdKey = QStringLiteral("super_admin_selected_section_id");
    static inline const QString kUuidKey = QStringLiteral("super_admin_selected_section_uuid");

    // Stores the id (and the uuid, or removes it when the section has none), then publishes.
    // Throws when the preferences cannot be written; the state stays as it was then.
    QCoro::Task<> selectSection(DegreeModel section);
    QCoro::Task<> clearSection();
    std::optional<qint64> getSelectedSectionId() const;
    std::optional<QString> getSelectedSectionUuid() const;
};
