/*
 * Holds an editable grid of teacher availability: one draft per teacher with the ticked day and
 * hour slots, next to the last saved ticks. setCalendar() must run first, since it fixes the day
 * and hour positions and the slot keys that the other methods resolve ids against. setTeachers()
 * then builds the drafts and hydrate() refreshes them from new records. Toggles and apply() change
 * only the current ticks, so comparing them with the saved ones shows what is unsaved. previews()
 * and description() present a suggestion without changing anything, and savedPayload() turns a row
 * back into slots.
 */
#include "features/timetable_checks/domain/availability_check_board.h"

#include <algorithm>

namespace {

// Ids are compared trimmed and in lower case, so " AB-1 " and "ab-1" are the same. Whatever is
// stored in or looked up from an index must go through here.
QString norm(const QString& id) { return id.trimmed().toLower(); }

bool isDigits(const QString& text) {
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Registers both the route id and the uuid under the same position, so a record may use either.
// Blank ids are skipped, and the first entry keeps an id that appears twice.
void indexIds(QHash<QString, int>& index, int position, const QString& routeId, const std::optional<QString>& uuid) {
    for (const QString& id : {routeId, uuid.value_or(QString())}) {
        const QString key = norm(id);
        if (!key.isEmpty() && !index.contains(key)) index.insert(key, position);
    }
}

}  // namespace

// With equal sizes, finding each saved key among the ticks proves the two sets equal, so the
// reverse check is not needed. Hidden slots play no part.
bool AvailabilityTeacherDraft::isDirty() const {
    if (ticks.size() != savedTicks.size()) return true;
    for (const QString& key : savedTicks)
        if (!ticks.contains(key)) return true;
    return false;
}

void AvailabilityCheckBoard::setCalendar(QList<StudyDayModel> days, QList<StudyHourModel> hours) {
    // Sorting comes before indexing because positions in these lists are the day and hour numbers
    // used throughout. The stable sort keeps equal entries in the order received.
    std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
    std::stable_sort(hours.begin(), hours.end(), StudyHourModel::compareByStartTime);
    m_days = std::move(days);
    m_hours = std::move(hours);
    m_keys.clear();
    m_dayIndex.clear();
    m_hourIndex.clear();
    for (int d = 0; d < m_days.size(); ++d) {
        QStringList row;
        // Day id 3 and hour id 7 give the key "3|7", stored at m_keys[d][h]. Drafts hold these
        // keys rather than positions, and this method does not touch them.
        for (const StudyHourModel& hour : std::as_const(m_hours))
            row << m_days[d].apiRouteId() + QLatin1Char('|') + hour.apiRouteId();
        m_keys << row;
        indexIds(m_dayIndex, d, m_days[d].apiRouteId(), m_days[d].uuid);
    }
    for (int h = 0; h < m_hours.size(); ++h) indexIds(m_hourIndex, h, m_hours[h].apiRouteId(), m_hours[h].uuid);
}

// Returns -1 for a missing or unknown id. No real position is negative, so the result can be
// compared directly with a day number; matchHour() works the same way.
int AvailabilityCheckBoard::matchDay(const std::optional<QString>& id) const {
    if (!id) return -1;
    return m_dayIndex.value(norm(*id), -1);
}

int AvailabilityCheckBoard::matchHour(const std::optional<QString>& id) const {
    if (!id) return -1;
    return m_hourIndex.value(norm(*id), -1);
}

// Records with a blank user id are left out, as they could match no teacher.
QHash<QString, TeacherAvailabilityModel> AvailabilityCheckBoard::byUser(
    const QList<TeacherAvailabilityModel>& records) {
    QHash<QString, TeacherAvailabilityModel> out;
    for (const TeacherAvailabilityModel& r : records) {
        const QString key = norm(r.userId);
        if (!key.isEmpty()) out.insert(key, r);  // a later record replaces an earlier one
    }
    return out;
}

AvailabilityCheckBoard::Read AvailabilityCheckBoard::read(const TeacherAvailabilityModel* record) const {
    Read out;
    // No record, or one not configured, means available everywhere, so each slot is ticked. A
    // configured record with an empty slot list means the opposite: nothing is ticked.
    if (!record || !record->configured) {
        for (const QStringList& day : m_keys)
            for (const QString& key : day) out.ticks.insert(key);
        return out;
    }
    for (const TeacherAvailabilitySlotModel& slot : record->slotList) {
        const int d = matchDay(slot.studyDayId);
        const int h = matchHour(slot.studyHourId);
        // A slot whose day or hour is not in the calendar has no cell to show it. It is kept aside
        // so that savedPayload() can send it back instead of dropping it.
        if (d >= 0 && h >= 0)
            out.ticks.insert(slotKey(d, h));
        else
            out.hidden << slot;
    }
    return out;
}

// Rebuilds all the drafts, so unsaved ticks are lost and earlier row numbers no longer apply.
void AvailabilityCheckBoard::setTeachers(const QList<TeacherWeeklyHoursModel>& teachers,
                                         const QList<TeacherAvailabilityModel>& records) {
    const QHash<QString, TeacherAvailabilityModel> index = byUser(records);
    m_drafts.clear();
    m_drafts.reserve(teachers.size());
    for (const TeacherWeeklyHoursModel& teacher : teachers) {
        const auto it = index.constFind(norm(teacher.id));
        Read r = read(it == index.cend() ? nullptr : &*it);
        // The same ticks serve as current and saved, so a new draft starts without changes.
        m_drafts << AvailabilityTeacherDraft{teacher, r.ticks, r.ticks, r.hidden};
    }
    // Priority teachers come first, then lower schedulePriority values, then names regardless of
    // case. A missing value counts as 99: within one group, 2, none and 1 are ordered 1, 2, none.
    std::stable_sort(m_drafts.begin(), m_drafts.end(), [](const auto& a, const auto& b) {
        if (a.isPriority() != b.isPriority()) return a.isPriority();
        const qint64 pa = a.teacher.schedulePriority.value_or(99);
        const qint64 pb = b.teacher.schedulePriority.value_or(99);
        if (pa != pb) return pa < pb;
        return a.teacher.name.toLower() < b.teacher.name.toLower();
    });
}

// Unlike setTeachers(), keeps the rows and their order, but it too overwrites unsaved ticks. A
// teacher absent from the records becomes fully ticked.
void AvailabilityCheckBoard::hydrate(const QList<TeacherAvailabilityModel>& records) {
    const QHash<QString, TeacherAvailabilityModel> index = byUser(records);
    for (AvailabilityTeacherDraft& draft : m_drafts) {
        const auto it = index.constFind(norm(draft.teacher.id));
        Read r = read(it == index.cend() ? nullptr : &*it);
        draft.ticks = r.ticks;
        draft.savedTicks = r.ticks;
        draft.hiddenSlots = r.hidden;
    }
}

// Affects one row, so teachers can be saved one by one while the others stay dirty. A row out of
// range is ignored.
void AvailabilityCheckBoard::markSaved(int row) {
    if (row >= 0 && row < m_drafts.size()) m_drafts[row].savedTicks = m_drafts[row].ticks;
}

void AvailabilityCheckBoard::resetToSaved() {
    for (AvailabilityTeacherDraft& draft : m_drafts) draft.ticks = draft.savedTicks;
}

// A day is at rest when none of its slots is ticked. A day out of range has no slots and so counts
// as rest, but the row must be valid.
bool AvailabilityCheckBoard::dayIsRest(int row, int day) const {
    const QSet<QString>& ticks = m_drafts[row].ticks;
    for (const QString& key : m_keys.value(day))
        if (ticks.contains(key)) return false;
    return true;
}

void AvailabilityCheckBoard::toggleHour(int row, int day, int hour) {
    QSet<QString>& ticks = m_drafts[row].ticks;
    const QString key = slotKey(day, hour);
    // remove() returns false when the key was not there, which is exactly the case where it has to
    // be added.
    if (!ticks.remove(key)) ticks.insert(key);
}

void AvailabilityCheckBoard::toggleDay(int row, int day) {
    // Decided once before the loop, because the first insertion would change the answer. A day
    // with 2 of 6 hours ticked is cleared, and the next toggle ticks all 6.
    const bool rest = dayIsRest(row, day);
    QSet<QString>& ticks = m_drafts[row].ticks;
    for (const QString& key : m_keys.value(day)) {
        if (rest)
            ticks.insert(key);
        else
            ticks.remove(key);
    }
}

// The blank test keeps a change without a teacher id from matching a draft whose own id is blank.
int AvailabilityCheckBoard::findTeacher(const QString& teacherId) const {
    const QString key = norm(teacherId);
    if (key.isEmpty()) return -1;
    for (int i = 0; i < m_drafts.size(); ++i)
        if (norm(m_drafts[i].teacher.id) == key) return i;
    return -1;
}

QString AvailabilityCheckBoard::dayLabel(int day) const {
    if (day < 0 || day >= m_days.size()) return {};
    const StudyDayModel& d = m_days[day];
    const QString text = (d.abbreviation ? *d.abbreviation : d.title).trimmed().toUpper();
    return text.isEmpty() ? QStringLiteral("Jour") : text;
}

// Digits get an H and other texts are cut to four characters: "3" gives "3H" and "recre" gives
// "RECR". A blank text falls back to the position counted from one, so the second hour becomes
// "2H".
QString AvailabilityCheckBoard::hourLabel(int hour) const {
    if (hour < 0 || hour >= m_hours.size()) return {};
    const StudyHourModel& h = m_hours[hour];
    const QString text = (h.abbreviation ? *h.abbreviation : h.title).trimmed().toUpper();
    if (text.isEmpty()) return QString::number(hour + 1) + QLatin1Char('H');
    if (isDigits(text)) return text + QLatin1Char('H');
    return text.left(4);
}

// Empty when either id is unknown, which description() uses to leave the slot out. A known pair
// gives a label such as "LUN 3H".
QString AvailabilityCheckBoard::slotLabel(const std::optional<QString>& dayId,
                                          const std::optional<QString>& hourId) const {
    const int d = matchDay(dayId);
    const int h = matchHour(hourId);
    if (d < 0 || h < 0) return {};
    return dayLabel(d) + QLatin1Char(' ') + hourLabel(h);
}

// Falls back to the id as given when no draft matches or the matching name is blank, so a line
// never lacks a name for a known id.
QString AvailabilityCheckBoard::teacherName(const QString& teacherId) const {
    const QString key = norm(teacherId);
    for (const AvailabilityTeacherDraft& draft : m_drafts)
        if (norm(draft.teacher.id) == key && !draft.teacher.name.trimmed().isEmpty())
            return draft.teacher.name.trimmed();
    return teacherId;
}

// Tells whether the suggestion concerns this cell. A day change covers the whole column of hours
// for that day, a period change that hour on each day, and other actions one exact slot. Removals
// and the seventh-hour change are skipped since they add no tick.
bool AvailabilityCheckBoard::previews(const RecoverySuggestionView& suggestion, int row, int day, int hour) const {
    const QString teacher = norm(m_drafts[row].teacher.id);
    for (const RecoveryChangeView& change : suggestion.changes) {
        if (norm(change.teacherId) != teacher) continue;
        const QString& a = change.action;
        if (a == QLatin1String("REMOVE_AVAILABILITY") || a == QLatin1String("RELAX_SEVENTH_HOUR")) continue;
        if (a == QLatin1String("CHANGE_DAY")) {
            if (matchDay(change.dayId) == day) return true;
        } else if (a == QLatin1String("CHANGE_PERIOD")) {
            if (matchHour(change.periodId) == hour) return true;
        } else if (matchDay(change.dayId) == day && matchHour(change.periodId) == hour) {
            return true;
        }
    }
    return false;
}

bool AvailabilityCheckBoard::dayHasPreview(const RecoverySuggestionView& suggestion, int row, int day) const {
    for (int h = 0; h < m_hours.size(); ++h)
        if (previews(suggestion, row, day, h)) return true;
    return false;
}

// Groups the labels by teacher. The separate list of ids keeps the order of first appearance,
// which a QHash does not, and a label repeated for a teacher is written once.
QString AvailabilityCheckBoard::description(const RecoverySuggestionView& suggestion) const {
    QStringList teachers;
    QHash<QString, QStringList> labels;
    bool relax = false;
    for (const RecoveryChangeView& change : suggestion.changes) {
        const QString& a = change.action;
        if (a == QLatin1String("RELAX_SEVENTH_HOUR")) {
            relax = true;
            continue;
        }
        if (a == QLatin1String("REMOVE_AVAILABILITY")) continue;
        QString label;
        if (a == QLatin1String("CHANGE_DAY")) {
            const int d = matchDay(change.dayId);
            if (d >= 0) label = QStringLiteral("toute la journée ") + dayLabel(d);
        } else if (a == QLatin1String("CHANGE_PERIOD")) {
            const int h = matchHour(change.periodId);
            if (h >= 0) label = QStringLiteral("chaque jour ") + hourLabel(h);
        } else if (change.dayId && change.periodId) {
            label = slotLabel(change.dayId, change.periodId);
        }
        // An empty label means that the day or hour is not in the calendar, so there is no cell to
        // tick.
        if (label.isEmpty()) continue;
        if (!labels.contains(change.teacherId)) teachers << change.teacherId;
        QStringList& list = labels[change.teacherId];
        if (!list.contains(label)) list << label;
    }
    QStringList lines;
    if (relax) lines << QStringLiteral("Sort de la 7ᵉ heure : heure normale (plus en réserve)");
    if (!teachers.isEmpty()) lines << QStringLiteral("À cocher");
    for (const QString& teacher : teachers)
        lines << QStringLiteral("• ") + teacherName(teacher) + QStringLiteral(" : ") +
                     labels.value(teacher).join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

// Adds ticks and never removes any, and leaves savedTicks alone, so the result still has to be
// saved. The returned count covers changes that were resolved, even if their slots were already
// ticked.
AvailabilityCheckBoard::Application AvailabilityCheckBoard::apply(const RecoverySuggestionView& suggestion) {
    Application out;
    for (const RecoveryChangeView& change : suggestion.changes) {
        const QString& a = change.action;
        // Handled before the teacher lookup because it concerns no teacher. It is reported by its
        // own flag and not counted as applied.
        if (a == QLatin1String("RELAX_SEVENTH_HOUR")) {
            out.relaxSeventhHour = true;
            continue;
        }
        const int row = findTeacher(change.teacherId);
        if (row < 0) continue;
        QSet<QString>& ticks = m_drafts[row].ticks;
        if (a == QLatin1String("ADD_AVAILABILITY") || a == QLatin1String("ALLOW_EXCEPTIONAL_SLOT") ||
            a == QLatin1String("MOVE_AVAILABILITY")) {
            const int d = matchDay(change.dayId);
            const int h = matchHour(change.periodId);
            if (d < 0 || h < 0) continue;
            ticks.insert(slotKey(d, h));  // a move leaves its former slot as it is
        } else if (a == QLatin1String("CHANGE_DAY")) {
            const int d = matchDay(change.dayId);
            if (d < 0) continue;
            for (const QString& key : m_keys[d]) ticks.insert(key);
        } else if (a == QLatin1String("CHANGE_PERIOD")) {
            const int h = matchHour(change.periodId);
            if (h < 0) continue;
            for (int d = 0; d < m_days.size(); ++d) ticks.insert(slotKey(d, h));
        } else {
            continue;
        }
        ++out.applied;
    }
    return out;
}

// Walks the calendar rather than the set, which gives a stable order by day and then hour. Ticks
// whose key is not in the current calendar are left out.
QList<TeacherAvailabilitySlotModel> AvailabilityCheckBoard::tickedSlots(int row) const {
    QList<TeacherAvailabilitySlotModel> out;
    const QSet<QString>& ticks = m_drafts[row].ticks;
    for (int d = 0; d < m_days.size(); ++d)
        for (int h = 0; h < m_hours.size(); ++h)
            if (ticks.contains(m_keys[d][h]))
                out << TeacherAvailabilitySlotModel{m_days[d].apiRouteId(), m_hours[h].apiRouteId()};
    return out;
}

// The hidden slots are appended so that saving what is visible does not erase those the grid could
// not show.
QList<TeacherAvailabilitySlotModel> AvailabilityCheckBoard::savedPayload(int row) const {
    QList<TeacherAvailabilitySlotModel> out = tickedSlots(row);
    out << m_drafts[row].hiddenSlots;
    return out;
}

// Priority teachers come first in board order, then stored ids not yet listed, so stored ids
// without a row here are kept. Board A, B with stored B, C gives A, B, C.
QStringList AvailabilityCheckBoard::priorityIds(const QStringList& storedOrder) const {
    QStringList out;
    for (const AvailabilityTeacherDraft& draft : m_drafts)
        if (draft.isPriority() && !out.contains(draft.teacher.id)) out << draft.teacher.id;
    for (const QString& id : storedOrder)
        if (!out.contains(id)) out << id;
    return out;
}
