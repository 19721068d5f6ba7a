/*
 * Turns day and hour records into comparable times of the week, records when teachers are taken,
 * and assigns a class's lessons to cells. whenOf builds a When from the two records, and Busy
 * compares those values through meets(). placeLessons works on cell names alone, so its caller
 * must already have left out the cells that do not suit a lesson.
 */
#include "demo_server/demo_timetable.h"

#include "demo_server/demo_api.h"

#include <QSet>

#include <functional>

namespace DemoTimetable {

namespace {

// The title wins over the number: "Mardi" with day_number 5 gives 2. Three letters are needed to
// tell "mar" from "mer".
int weekdayOf(const JsonObject& day) {
    static const char* const kPrefixes[] = {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"};
    const QString title = DemoJson::text(day, "title").trimmed().toLower().normalized(QString::NormalizationForm_D);
    for (int i = 0; i < 7; ++i)
        if (title.startsWith(QLatin1String(kPrefixes[i]))) return i + 1;
    const int number = int(DemoJson::number(day, "day_number"));
    return number >= 1 && number <= 7 ? number : 0;
}

// "07:30", "07:30:00", "2026-09-01T07:30:00Z" or "2026-09-01 07:30:00": minutes since midnight.
int minutesOf(QString text) {
    text = text.trimmed();
    // "2026-09-01T07:30:00Z" is cut to "07:30:00Z" and gives 7 * 60 + 30 = 450. Seconds and any
    // zone mark are ignored.
    if (const qsizetype t = text.indexOf(u'T'); t >= 0) text = text.mid(t + 1);
    if (const qsizetype space = text.lastIndexOf(u' '); space >= 0) text = text.mid(space + 1);
    const QStringList parts = text.split(u':');
    if (parts.size() < 2) return -1;
    bool okHour = false, okMinute = false;
    const int hour = parts[0].toInt(&okHour), minute = parts[1].left(2).toInt(&okMinute);
    if (!okHour || !okMinute || hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
    return hour * 60 + minute;
}

// The second key is tried only when the first is empty; a first text that cannot be read gives -1.
int clockOf(const JsonObject& hour, const char* key, const char* orKey) {
    const QString text = DemoJson::text(hour, key);
    return minutesOf(text.isEmpty() ? DemoJson::text(hour, orKey) : text);
}

}  // namespace

bool When::meets(const When& other) const {
    // Comparing the records first lets two lessons in the same cell meet even when the weekday or
    // hours are unknown.
    if (!cell.isEmpty() && cell == other.cell) return true;
    if (weekday == 0 || weekday != other.weekday) return false;
    if (from < 0 || to <= from || other.from < 0 || other.to <= other.from) return false;
    // Ends are exclusive: 450 to 500 and 500 to 550 do not meet.
    return from < other.to && other.from < to;
}

When whenOf(const JsonObject& day, const JsonObject& hour) {
    return When{weekdayOf(day), clockOf(hour, "start_time", "start_datetime"), clockOf(hour, "end_time", "end_datetime"),
                QString::number(DemoJson::id(day)) + u'|' + QString::number(DemoJson::id(hour))};
}

void Busy::take(qint64 teacher, const When& when) {
    // Teacher 0 is never recorded, so isFree answers true for it at any time.
    if (teacher) m_taken[teacher].push_back(when);
}

bool Busy::isFree(qint64 teacher, const When& when) const {
    const auto taken = m_taken.constFind(teacher);
    if (taken == m_taken.cend()) return true;
    for (const When& t : *taken)
        if (t.meets(when)) return false;
    return true;
}

std::vector<QString> placeLessons(const std::vector<std::vector<QString>>& suitableCells) {
    QHash<QString, size_t> lessonAt;
    std::vector<QString> cellOf(suitableCells.size());
    QSet<QString> seen;
    // If lesson 0 accepts A or B and holds A, and lesson 1 accepts only A, settling lesson 1 moves
    // lesson 0 to B and then takes A.
    const std::function<bool(size_t)> settle = [&](size_t lesson) {
        for (const QString& at : suitableCells[lesson]) {
            // Each cell is tried once per search, which keeps the recursion from going round in
            // circles.
            if (seen.contains(at)) continue;
            seen.insert(at);
            const auto holder = lessonAt.constFind(at);
            if (holder == lessonAt.cend() || settle(*holder)) {
                lessonAt.insert(at, lesson);
                cellOf[lesson] = at;
                return true;
            }
        }
        return false;
    };
    for (size_t lesson = 0; lesson < suitableCells.size(); ++lesson) {
        // A fresh search may revisit every cell. When it fails, no assignment has changed, so
        // lessons already placed keep a cell.
        seen.clear();
        settle(lesson);
    }
    return cellOf;
}

}  // namespace DemoTimetable
