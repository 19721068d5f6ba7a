// Labels of a class whose level or option record is missing from the answer, filled in from
// the lists the screen already holds.
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <QList>
#include <QString>

class ClassRoomDisplay {
public:
    ClassRoomDisplay() = delete;

    // The matching class of `classRooms` (else `classRoom`), with its level and option taken
    // from the lists when it has none of its own.
    static ClassRoomModel withResolvedRelations(const ClassRoomModel& classRoom, const QList<ClassRoomModel>& classRooms,
                                                const QList<LevelModel>& levels, const QList<OptionModel>& options);
    // The abbreviated label of the resolved class, else its title, else "—".
    static QString formatAbbrevLabel(const ClassRoomModel& classRoom, const QList<ClassRoomModel>& classRooms,
                                     const QList<LevelModel>& levels, const QList<OptionModel>& options);
};
