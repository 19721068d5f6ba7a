// The level, option and class a list of a section is narrowed to. Each choice narrows the next:
// choosing a level clears the option and the class, choosing an option clears the class. After
// each choice `changed` runs (the list reloads).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct LevelOptionClassFilter {
    std::optional<qint64> level;
    std::optional<qint64> option;
    std::optional<QString> classRoom;  // the class's key as the list's drop-down gives it
    std::function<void()> changed;

    void setLevel(std::optional<qint64> id) {
        level = id;
        option.reset();
        classRoom.reset();
        notify();
    }
    void setOption(std::optional<qint64> id) {
        option = id;
        classRoom.reset();
        notify();
    }
    void setClassRoom(std::optional<QString> key) {
        classRoom = std::move(key);
        notify();
    }
    void clear() {
        level.reset();
        option.reset();
        classRoom.reset();
        notify();
    }

    // The classes a class drop-down offers: by title, ignoring case, ties as they came.
    static QList<ClassRoomModel> byTitle(QList<ClassRoomModel> rooms);

    // The levels a level drop-down offers: those the class combinations name, every level when
    // there are none.
    static QList<LevelModel> levelsOffered(const QList<ClassCombinationModel>& combinations,
                                           const QList<LevelModel>& levels);
    // What a chosen level offers in the option drop-down when the section has no combinations.
    enum class WithoutCombinations { everyOption, noOption };
    // The options the option drop-down offers: every option until one of `levels` is chosen, then
    // those the combinations pair with the chosen level.
    QList<OptionModel> optionsOffered(const QList<ClassCombinationModel>& combinations, const QList<LevelModel>& levels,
                                      const QList<OptionModel>& options, WithoutCombinations without) const;

private:
    void notify() const {
        if (changed) changed();
    }
};
