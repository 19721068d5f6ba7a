/*
 * Selects the classes, periods and exams that concern one degree and gives them short labels.
 * Periods and exams go through the same templates, which rely on both models having the same field
 * names: each list is filtered by degree, freed of duplicates, then sorted. Classes are kept by
 * their number of registrations and sorted by label. All of it is stateless and returns new lists,
 * leaving the inputs untouched.
 */
#include "features/deliberation/domain/deliberation_scope.h"

#include <QSet>

#include <algorithm>

namespace {

// Missing and blank texts both become empty, so callers need only one isEmpty() test.
QString trimmed(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

// The uuid identifies an item when there is one; otherwise its title and term do, with termRef
// preferred to termId. The title "Period 1 " with termId 4 gives "t:period 1|4". The "u:" and "t:"
// prefixes keep the two kinds of key from colliding.
template <typename Item>
QString dedupKey(const Item& item) {
    if (const QString uuid = trimmed(item.uuid); !uuid.isEmpty()) return QStringLiteral("u:") + uuid;
    QString term;
    if (item.termRef)
        term = *item.termRef;
    else if (item.termId)
        term = QString::number(*item.termId);
    return QStringLiteral("t:") + item.title.value_or(QString()).toLower().trimmed() + QLatin1Char('|') + term;
}

template <typename Item>
QList<Item> scoped(const QList<Item>& items, const DegreeSchoolModel& degreeSchool, const QString& degreeUuid) {
    QList<Item> out;
    QSet<QString> seen;
    for (const Item& item : items) {
        if (!DeliberationScope::belongsToDegree(degreeUuid, item.degreeId, item.degreeRef, degreeSchool, item.degree))
            continue;
        // The key is recorded only for items that passed the degree filter, so an item of another
        // degree cannot hide a valid one. Of several duplicates, the first in the input is kept.
        const QString key = dedupKey(item);
        if (seen.contains(key)) continue;
        seen.insert(key);
        out.append(item);
    }
    // ISO dates sort chronologically as text; undated items come first.
    std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        const QString da = a.startDate.value_or(QString());
        const QString db = b.startDate.value_or(QString());
        if (da != db) return da < db;
        return a.title.value_or(QString()).toLower() < b.title.value_or(QString()).toLower();
    });
    return out;
}

// The uuids decide only when both sides have one; if either is blank, the numeric ids are compared
// instead.
template <typename Item>
bool samePeriod(const Item& a, const Item& b) {
    const QString ua = trimmed(a.uuid);
    const QString ub = trimmed(b.uuid);
    if (!ua.isEmpty() && !ub.isEmpty()) return ua == ub;
    return a.id == b.id;
}

QString chipLabel(const std::optional<QString>& abbreviation, const std::optional<QString>& title,
                  const QString& fallback) {
    if (const QString a = trimmed(abbreviation); !a.isEmpty()) return a;
    if (const QString t = trimmed(title); !t.isEmpty()) return t;
    return fallback;
}

}  // namespace

QString DeliberationScope::classLevelOptionLabel(const ClassRoomModel& classRoom) {
    const QString full = classRoom.classTitleLabel().trimmed();
    // A lone "-" is treated like an empty title, so there are no words to remove from it.
    if (full.isEmpty() || full == QLatin1String("-")) return QStringLiteral("-");
    QStringList words;
    const auto add = [&](const QString& word) {
        if (const QString w = word.trimmed(); !w.isEmpty()) words << w;
    };
    if (classRoom.level) {
        add(classRoom.level->abbreviation.value_or(QString()));
        add(classRoom.level->title);
    }
    if (classRoom.option) {
        add(classRoom.option->abbreviation.value_or(QString()));
        add(classRoom.option->title);
    }
    QString label = full;
    // Each word is tried once, in the order collected, against the start of what remains. With
    // "3e" and "SC", the title "3e SC A" becomes "SC A", then "A". The space in the test limits
    // removal to whole words, so "3eA" is left alone. A label equal to the word is kept: "3e SC"
    // stops at "SC" instead of ending up empty.
    for (const QString& word : words) {
        const QString lower = label.toLower();
        const QString w = word.toLower();
        if (lower == w) continue;
        if (lower.startsWith(w + QLatin1Char(' '))) label = label.mid(word.size()).trimmed();
    }
    return label.isEmpty() ? full : label;
}

// Shortening can make two classes look alike: "3e A" and "4e A" may both become "A". In that case
// each gets its full title back. The id test keeps a class from clashing with itself when it is in
// the list.
QString DeliberationScope::classLabelAmong(const ClassRoomModel& classRoom, const QList<ClassRoomModel>& classes) {
    const QString label = classLevelOptionLabel(classRoom);
    for (const ClassRoomModel& other : classes)
        if (other.id != classRoom.id && classLevelOptionLabel(other) == label) {
            const QString full = classRoom.classTitleLabel().trimmed();
            return full.isEmpty() ? label : full;
        }
    return label;
}

QList<ClassRoomModel> DeliberationScope::deliberableClasses(const QList<ClassRoomModel>& classRooms) {
    QList<ClassRoomModel> kept;
    // A missing count is taken as 0 and drops the class. Filtering comes before labelling, so a
    // class without registrations cannot force a longer label on the others.
    for (const ClassRoomModel& room : classRooms)
        if (room.registrationsCount.value_or(0) > 0) kept.append(room);
    QList<std::pair<QString, ClassRoomModel>> labelled;
    // Labels are computed once before sorting, because each one needs a pass over all kept
    // classes. The sort compares them as plain text, so "10" comes before "2".
    for (const ClassRoomModel& room : kept) labelled.append({classLabelAmong(room, kept), room});
    std::stable_sort(labelled.begin(), labelled.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<ClassRoomModel> out;
    for (const auto& entry : labelled) out.append(entry.second);
    return out;
}

// The item and the degree school may name the degree by uuid, route id or number, so every known
// form is gathered on both sides and one common value is enough. With degreeId 5 on both, "5"
// matches even if the uuids are missing.
bool DeliberationScope::belongsToDegree(const QString& resolvedDegreeUuid, std::optional<qint64> degreeId,
                                        const std::optional<QString>& degreeRef,
                                        const DegreeSchoolModel& degreeSchool,
                                        const std::optional<DegreeModel>& degree) {
    QSet<QString> candidates;
    if (const QString ref = trimmed(degreeRef); !ref.isEmpty()) candidates.insert(ref);
    if (degree) {
        if (const auto uuid = degree->apiUuid()) candidates.insert(*uuid);
        candidates.insert(degree->apiRouteId());
    }
    if (degreeId && *degreeId > 0) candidates.insert(QString::number(*degreeId));
    // Empty texts must go before the test below, or an item with only blank identifiers would not
    // be seen as having none. An item that names no degree is accepted for every degree.
    candidates.remove(QString());
    if (candidates.isEmpty()) return true;

    QSet<QString> targets;
    targets.insert(resolvedDegreeUuid);
    if (degreeSchool.degreeRef) targets.insert(*degreeSchool.degreeRef);
    if (degreeSchool.degreeId > 0) targets.insert(QString::number(degreeSchool.degreeId));
    if (degreeSchool.degree) targets.insert(degreeSchool.degree->apiRouteId());
    // The same removal on this side keeps a blank identifier out of the comparison.
    targets.remove(QString());
    return candidates.intersects(targets);
}

QList<PeriodModel> DeliberationScope::scopedPeriods(const QList<PeriodModel>& periods,
                                                    const DegreeSchoolModel& degreeSchool,
                                                    const QString& resolvedDegreeUuid) {
    return scoped(periods, degreeSchool, resolvedDegreeUuid);
}

QList<ExamModel> DeliberationScope::scopedExams(const QList<ExamModel>& exams, const DegreeSchoolModel& degreeSchool,
                                                const QString& resolvedDegreeUuid) {
    return scoped(exams, degreeSchool, resolvedDegreeUuid);
}

// Periods and exams are compared only with their own kind, so a period and an exam sharing a
// numeric id are not confused here.
bool DeliberationScope::isSamePeriod(const PeriodModel& a, const PeriodModel& b) { return samePeriod(a, b); }
bool DeliberationScope::isSamePeriod(const ExamModel& a, const ExamModel& b) { return samePeriod(a, b); }

QString DeliberationScope::periodLabel(const PeriodModel& period) {
    return chipLabel(period.abbreviation, period.title, QStringLiteral("Période"));
}

QString DeliberationScope::examLabel(const ExamModel& exam) {
    return chipLabel(exam.abbreviation, exam.title, QStringLiteral("Examen"));
}
