// What the seed and the timetable planner's routes agree on about a school's week.
//
// Each section has study days and hours of its own, so two lessons of one teacher in two sections
// name different records: they take place at the same time when they fall on the same weekday at
// hours that overlap. A teacher is busy at every time she teaches in any section of the school,
// and the placer of a class's lessons keeps her out of those times.
#pragma once

#include "core/utils/json.h"

#include <QHash>
#include <QString>

#include <vector>

namespace DemoTimetable {

// When a lesson of a study day and hour takes place in the week.
struct When {
    int weekday = 0;  // 1 Monday … 7 Sunday; 0 when the day cannot be told
    int from = -1;    // minutes since midnight; -1 when unknown
    int to = -1;
    QString cell;  // "day id|hour id": the records themselves
    // The same day and hour records, or the same weekday at overlapping hours.
    bool meets(const When& other) const;
};

// The day by its title ("Lundi", "Mar."), else its "day_number"; the hour by its start and end
// ("07:30", "07:30:00" or a date-time).
When whenOf(const JsonObject& day, const JsonObject& hour);

// The times each teacher is taken.
class Busy {
public:
    void take(qint64 teacher, const When& when);
    bool isFree(qint64 teacher, const When& when) const;

private:
    QHash<qint64, std::vector<When>> m_taken;
};

// One class's lessons into its cells: each lesson lists the cells that suit it, preferred first;
// a cell takes one lesson, and a lesson that finds every suitable cell taken moves lessons placed
// before it on to other cells that suit them (augmenting paths), so that as many lessons as the
// cells allow are placed. Answers the chosen cell of each lesson, empty when it has none.
std::vector<QString> placeLessons(const std::vector<std::vector<QString>>& suitableCells);

}  // namespace DemoTimetable
