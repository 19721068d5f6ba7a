// "Filtrer les horaires": the scope of the timetable grids as a level, an option of that level and
// optionally one class of both. It offers only the levels and options that form classes of the
// school when its class combinations are known, and takes the page's filter ids in whatever form
// the page holds them, mapping them onto the ids of its lists. It loads nothing.
//
// Children: "scheduleFilterLevel", "scheduleFilterOption", "scheduleFilterClassRoom" (QComboBox,
// the item data is the local id, none for "Toutes les classes du niveau-option"), "scheduleFilterReset",
// "scheduleFilterCancel", "scheduleFilterApply".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

class ScheduleFilterDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        std::optional<qint64> initialLevelId;
        std::optional<qint64> initialOptionId;
        std::optional<qint64> initialClassRoomId;
        QList<LevelModel> levels;
        QList<OptionModel> options;
        QList<ClassRoomModel> classRooms;
        QList<ClassCombinationModel> classCombinations;
        QSet<qint64> availableClassRoomIds;
        std::function<void(std::optional<qint64>, std::optional<qint64>, std::optional<qint64>)> onApply;
        std::function<void()> onReset;
        std::function<QString(const ClassRoomModel&)> formatClassRoom;
    };

    explicit ScheduleFilterDialog(Options options, QWidget* parent = nullptr);

    std::optional<qint64> levelId() const { return m_levelId; }
    std::optional<qint64> optionId() const { return m_optionId; }
    std::optional<qint64> classRoomId() const { return m_classRoomId; }

    QList<LevelModel> levelItems() const;
    QList<OptionModel> optionItems() const;
    QList<ClassRoomModel> classRoomItems() const;
    std::optional<qint64> resolveLevelId(std::optional<qint64> id) const;
    std::optional<qint64> resolveOptionId(std::optional<qint64> id) const;
    std::optional<qint64> resolveClassRoomId(std::optional<qint64> id) const;

    void onLevelChanged(std::optional<qint64> id);
    void onOptionChanged(std::optional<qint64> id);
    void onClassRoomChanged(std::optional<qint64> id);

private:
    void refresh();

    Options m_options;
    std::optional<qint64> m_levelId;
    std::optional<qint64> m_optionId;
    std::optional<qint64> m_classRoomId;
    QComboBox* m_level;
    QComboBox* m_option;
    QComboBox* m_classRoom;
    QPushButton* m_apply;
    bool m_updating = false;
};
