// The level, option and class drop-downs of a section's list: what they offer, read from the
// section's filter context (levels by their order, options by title), the records a route names,
// and the drop-downs filled from the list's LevelOptionClassFilter.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/domain/level_option_class_filter.h"

#include <QList>
#include <QString>

#include <optional>

struct FiltersContextModel;

struct SectionFilterMenus {
    QList<LevelModel> levels;
    QList<OptionModel> options;
    QList<ClassCombinationModel> combinations;

    static SectionFilterMenus fromContext(const FiltersContextModel& context);

    // The level (option) a route names by its uuid, route id or numeric id; none for a blank text.
    std::optional<qint64> levelNamed(const QString& text) const;
    std::optional<qint64> optionNamed(const QString& text) const;
    // The drop-down key (api route id) of the class a route or an earlier choice names.
    static std::optional<QString> classRoomNamed(const QList<ClassRoomModel>& classRooms, const QString& text);

    // The chosen level (option) as requests name it; none while nothing known is chosen.
    std::optional<QString> levelApiId(const LevelOptionClassFilter& filter) const;
    std::optional<QString> optionApiId(const LevelOptionClassFilter& filter) const;

    struct Boxes {
        QComboBox* level;
        QComboBox* option;
        QComboBox* classRoom;
        QWidget* reset;
    };
    // Refills the drop-downs ("Tous" / "Toutes" first, then each abbreviation, else title) and selects
    // the filter's choices without signalling; all are greyed out while busy and "reset" shows only
    // while something is chosen.
    void fill(const Boxes& boxes, const QList<ClassRoomModel>& classRooms, const LevelOptionClassFilter& filter,
              LevelOptionClassFilter::WithoutCombinations without, bool busy) const;
};
