#include "features/courses/domain/level_option_class_filter.h"

#include <algorithm>

QList<ClassRoomModel> LevelOptionClassFilter::byTitle(QList<ClassRoomModel> rooms) {
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.classTitleLabel().toLower() < b.classTitleLabel().toLower();
    });
    return rooms;
}
