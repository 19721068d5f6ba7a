// The level, option and class a list of a section is narrowed to. Each choice narrows the next:
// choosing a level clears the option and the class, choosing an option clears the class.
#pragma once

#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QString>

#include <optional>

struct LevelOptionClassFilter {
    std::optional<qint64> level;
    std::optional<qint64> option;
    std::optional<QString> classRoom;  // the class's key as the list's drop-down gives it

    void setLevel(std::optional<qint64> id) {
        level = id;
        option.reset();
        classRoom.reset();
    }
    void setOption(std::optional<qint64> id) {
        option = id;
        classRoom.reset();
    }
    void setClassRoom(std::optional<QString> key) { classRoom = std::move(key); }
    void clear() { *this = {}; }

    // The classes a class drop-down offers: by title, ignoring case, ties as they came.
    static QList<ClassRoomModel> byTitle(QList<ClassRoomModel> rooms);
};
