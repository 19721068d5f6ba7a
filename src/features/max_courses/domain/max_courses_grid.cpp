/*
 * Turns the context answer into the grid's rows and columns, and finds the saved maximum that
 * belongs in a cell. buildLoadedState adds the courses, periods and exams nested in the maxima to
 * the listed ones, then sorts and dedupes the periods and exams; buildTableColumns groups those by
 * term into an ordered column list. MaxCoursesIndex holds the maxima: rebuild has to run before
 * its lookups find anything, since it first fills a key index and then reads that index to total
 * each course. Records and grid items meet through the text keys of entityLookupKeys, so a change
 * to the key format has to reach both sides.
 */
#include "features/max_courses/domain/max_courses_grid.h"

#include "features/academic/data/models/term_model.h"
#include "features/courses/data/models/max_courses_context_model.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <map>

namespace MaxCoursesGrid {

namespace {

QString trimmed(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

QString courseKey(const CourseModel& c) { return c.uuid.value_or(QString::number(c.id)); }

// An item seen once with its UUID and once without it has two different refs, which is why dedupe
// also compares labels.
template <typename Item>
QString itemRef(const Item& item) {
    return item.uuid.value_or(QString::number(item.id));
}

// The id breaks ties, so items with equal labels come in a fixed order and dedupe meets the lower
// id first.
template <typename Item>
bool labelLess(const Item& a, const Item& b) {
    const QString la = (a.abbreviation ? *a.abbreviation : a.title.value_or(QString())).trimmed().toLower();
    const QString lb = (b.abbreviation ? *b.abbreviation : b.title.value_or(QString())).trimmed().toLower();
    if (la != lb) return la < lb;
    return a.id < b.id;
}

// Drops repeats by label (title, abbreviation and dates) and by ref, in the order the labels first
// appear. For one label, an item with a UUID replaces an earlier one without: from (id 5, no UUID,
// "P1") and (id 5, UUID u, "P1") the second is kept. Items that share a ref under different
// labels, such as a renamed period, collapse to one.
template <typename Item>
QList<Item> dedupe(const QList<Item>& items) {
    QHash<QString, int> firstByRef;
    QHash<QString, int> chosenByLabel;
    QStringList labelOrder;
    QSet<QString> labelUpgraded;
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const QString ref = itemRef(item);
        if (!firstByRef.contains(ref)) firstByRef.insert(ref, i);
        const QString label = examDedupKey(item.title, item.abbreviation, item.startDate, item.endDate);
        auto found = chosenByLabel.find(label);
        if (found == chosenByLabel.end()) {
            chosenByLabel.insert(label, i);
            labelOrder << label;
        } else if (!labelUpgraded.contains(label) && !items[*found].uuid && item.uuid) {
            *found = i;
            labelUpgraded.insert(label);
        }
    }
    QList<Item> out;
    QSet<QString> output;
    for (const QString& label : labelOrder) {
        const QString ref = itemRef(items[chosenByLabel.value(label)]);
        if (output.contains(ref)) continue;
        output.insert(ref);
        // The label picks the ref, but the item returned is the first one listed with that ref,
        // which may carry another label.
        out << items[firstByRef.value(ref)];
    }
    return out;
}

// Picks the strongest name the item has for its term: the nested term, then the text ref, then the
// non-zero number as "id:4". Items with none of these share the group "__none__". Periods and
// exams fall into one group only when they yield the same text here.
template <typename Item>
QString termKeyOf(const Item& item) {
    if (item.term) {
        const QString key = item.term->apiUuid().value_or(item.term->routeId()).trimmed();
        if (!key.isEmpty()) return key;
    }
    const QString ref = trimmed(item.termRef);
    if (!ref.isEmpty()) return ref;
    if (item.termId && *item.termId != 0) return QStringLiteral("id:") + QString::number(*item.termId);
    return QStringLiteral("__none__");
}

// The calendar date a date or date-time text starts with, as written (no time-zone shift).
QString dateOf(const std::optional<QString>& text) { return trimmed(text).left(10); }

// A blank abbreviation or title counts as missing, so a nameless item 12 with the prefix "P" is
// titled "P12".
template <typename Item>
MaxCoursesColumn columnOf(const Item& item, MaxColumnType type, const QString& fallbackPrefix) {
    MaxCoursesColumn c;
    c.type = type;
    c.id = item.id;
    c.routeId = itemRef(item);
    c.apiRef = item.apiUuid().value_or(item.routeId());
    const QString abbreviation = trimmed(item.abbreviation);
    const QString title = trimmed(item.title);
    c.title = !abbreviation.isEmpty() ? abbreviation
              : !title.isEmpty()      ? title
                                      : fallbackPrefix + QString::number(item.id);
    c.startDate = item.startDate;
    c.endDate = item.endDate;
    return c;
}

// One term's share of the table while it is being built; it becomes part of the column order and
// is then discarded.
struct TermGroup {
    QString startDate;  // empty when no date is known
    QList<PeriodModel> periods;
    QList<ExamModel> exams;
};

// Adds the items to their term groups through the member pointer, which says whether the periods
// or the exams list receives them. The two sets span all terms, so a second item with the same
// shown title and dates is left out even if it names another term. They are local to the call, so
// a period and an exam that look alike both stay.
template <typename Item>
void group(const QList<Item>& items, std::map<QString, TermGroup>& groups, QList<Item> TermGroup::*list) {
    QSet<QString> refs;
    QSet<QString> columnKeys;
    for (const Item& item : items) {
        // The empty prefix makes a nameless item's label its bare id, so two nameless items with
        // the same dates are still told apart by number.
        const QString label = columnOf(item, MaxColumnType::period, QString()).title.toLower();
        const QString key = label + QLatin1Char('|') + trimmed(item.startDate) + QLatin1Char('|') + trimmed(item.endDate);
        const QString ref = itemRef(item);
        if (refs.contains(ref) || columnKeys.contains(key)) continue;
        refs.insert(ref);
        columnKeys.insert(key);
        TermGroup& g = groups[termKeyOf(item)];
        (g.*list) << item;
        // The item's own start date stands in when its nested term gives none, and the group keeps
        // the smallest date met. Comparing as text gives date order for dates written year first,
        // such as "2024-09-02".
        QString start = item.term ? dateOf(item.term->startDate) : QString();
        if (start.isEmpty()) start = dateOf(item.startDate);
        if (!start.isEmpty() && (g.startDate.isEmpty() || start < g.startDate)) g.startDate = start;
    }
}

}  // namespace

MaxCoursesLoadedState buildLoadedState(const MaxCoursesContextModel& context) {
    MaxCoursesLoadedState s;
    s.courses = context.courses;
    s.periods = context.periods;
    s.exams = context.exams;
    s.maxPeriods = context.maxPeriods;
    s.maxExams = context.maxExams;
    QSet<qint64> courseIds;
    QSet<QString> courseKeys;
    for (const CourseModel& c : s.courses) {
        courseIds.insert(c.id);
        courseKeys.insert(courseKey(c));
    }
    // Adds the course nested in a maximum unless its number or its key is already present. Both
    // sets grow with each addition, so many maxima of one unlisted course add one row, placed
    // after the listed courses.
    auto noteCourse = [&](const std::optional<JsonObject>& nested) {
        if (!nested) return;
        const CourseModel c = CourseModel::fromJson(*nested);
        if (courseIds.contains(c.id) || courseKeys.contains(courseKey(c))) return;
        courseIds.insert(c.id);
        courseKeys.insert(courseKey(c));
        s.courses << c;
    };
    // A maximum names its period or exam by id alone when the answer does not nest it: that id is
    // the listed period's, not one more column.
    const auto addReferenced = [&noteCourse](auto& listed, const auto& maxima, auto target) {
        QSet<QString> routes;
        QSet<qint64> ids;
        for (const auto& known : listed) {
            routes.insert(known.routeId());
            // Only positive ids are compared; items without a real number would otherwise all
            // count as the same one.
            if (known.id > 0) ids.insert(known.id);
        }
        for (const auto& m : maxima) {
            const auto& referenced = m.*target;
            if (referenced && !routes.contains(referenced->routeId()) &&
                !(referenced->id > 0 && ids.contains(referenced->id))) {
                routes.insert(referenced->routeId());
                if (referenced->id > 0) ids.insert(referenced->id);
                listed << *referenced;
            }
            noteCourse(m.course);
        }
    };
    addReferenced(s.periods, context.maxPeriods, &MaxPeriodModel::period);
    addReferenced(s.exams, context.maxExams, &MaxExamModel::exam);
    // Sorting comes before deduping because dedupe depends on list order, both for the item it
    // keeps and for the order of its result.
    std::stable_sort(s.periods.begin(), s.periods.end(), labelLess<PeriodModel>);
    std::stable_sort(s.exams.begin(), s.exams.end(), labelLess<ExamModel>);
    s.periods = dedupePeriodsFinal(s.periods);
    s.exams = dedupeExamsFinal(s.exams);
    s.schoolYear = context.schoolYear;
    s.studyDomains = context.studyDomains;
    return s;
}

// The "id:" and "ref:" prefixes keep a number from matching a text by chance: id 7 and a ref "7"
// give two separate keys. The number comes first, and lookups try the keys in this order.
QStringList entityLookupKeys(const std::optional<QString>& first, qint64 id, const std::optional<QString>& second,
                             const std::optional<QString>& third, const std::optional<QString>& ref) {
    QStringList keys;
    if (id > 0) keys << QStringLiteral("id:") + QString::number(id);
    for (const auto* text : {&ref, &first, &second, &third}) {
        if (!*text || (*text)->isEmpty()) continue;
        const QString key = QStringLiteral("ref:") + **text;
        if (!keys.contains(key)) keys << key;
    }
    return keys;
}

// The number is also offered as text, so course 7 without any UUID gives "id:7" and "ref:7", and a
// record that names its course by the text "7" still matches.
QStringList courseLookupKeys(const CourseModel& c) {
    const QString idText = QString::number(c.id);
    return entityLookupKeys(c.apiUuid().value_or(c.uuid.value_or(idText)), c.id, c.uuid.value_or(idText), c.uuid);
}

QStringList periodLookupKeys(const PeriodModel& p) {
    return entityLookupKeys(p.apiUuid().value_or(p.routeId()), p.id, p.routeId(), p.uuid);
}

QStringList examLookupKeys(const ExamModel& e) {
    return entityLookupKeys(e.apiUuid().value_or(e.routeId()), e.id, e.routeId(), e.uuid);
}

// Case and outer spaces are ignored in the names; the dates are compared as written, so the same
// day in two notations gives two keys. Periods use this key as well.
QString examDedupKey(const std::optional<QString>& title, const std::optional<QString>& abbreviation,
                     const std::optional<QString>& startDate, const std::optional<QString>& endDate) {
    return trimmed(title).toLower() + QLatin1Char('|') + trimmed(abbreviation).toLower() + QLatin1Char('|') +
           trimmed(startDate) + QLatin1Char('|') + trimmed(endDate);
}

QList<PeriodModel> dedupePeriodsFinal(const QList<PeriodModel>& periods) { return dedupe(periods); }
QList<ExamModel> dedupeExamsFinal(const QList<ExamModel>& exams) { return dedupe(exams); }

QList<MaxCoursesColumn> buildTableColumns(const QList<PeriodModel>& periods, const QList<ExamModel>& exams) {
    std::map<QString, TermGroup> groups;
    group(periods, groups, &TermGroup::periods);
    group(exams, groups, &TermGroup::exams);
    std::vector<std::pair<QString, TermGroup*>> ordered;
    // The pointers stay valid because nothing is added to or removed from the map after this, and
    // only the pointers are sorted.
    for (auto& [key, g] : groups) ordered.emplace_back(key, &g);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        const QString& da = a.second->startDate;
        const QString& db = b.second->startDate;
        // Reached when just one of the two has a date: the dated group goes first.
        if (da.isEmpty() != db.isEmpty()) return db.isEmpty();
        if (da != db) return da < db;
        return a.first < b.first;
    });
    QList<MaxCoursesColumn> columns;
    for (auto& [key, g] : ordered) {
        std::stable_sort(g->periods.begin(), g->periods.end(), labelLess<PeriodModel>);
        std::stable_sort(g->exams.begin(), g->exams.end(), labelLess<ExamModel>);
        for (const PeriodModel& p : g->periods) columns << columnOf(p, MaxColumnType::period, QStringLiteral("P"));
        for (const ExamModel& e : g->exams) columns << columnOf(e, MaxColumnType::exam, QStringLiteral("E"));
    }
    return columns;
}

std::optional<MaxCoursesColumn> firstPeriodColumn(const QList<MaxCoursesColumn>& columns) {
    for (const MaxCoursesColumn& c : columns)
        if (c.type == MaxColumnType::period) return c;
    return std::nullopt;
}

QString cellKey(qint64 courseId, MaxColumnType type, qint64 columnId) {
    return QString::number(courseId) + QLatin1Char('_') +
           (type == MaxColumnType::period ? QStringLiteral("period") : QStringLiteral("exam")) + QLatin1Char('_') +
           QString::number(columnId);
}

QString cellKey(qint64 courseId, const MaxCoursesColumn& column) { return cellKey(courseId, column.type, column.id); }

// The digits are checked by hand so that "12.5", "1 000" and a lone "+" are refused before
// conversion. " -3 " gives -3, while 2147483648 is one above the 32-bit limit and gives none.
std::optional<qint64> parseWholeNumber(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int start = (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (int i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
    // Fails when the digits overflow even 64 bits; the range test then narrows the rest to 32.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return value;
}

}  // namespace MaxCoursesGrid

namespace {

// Collects the names a saved record has for its course and its column, from its own fields and
// from the nested objects. The nested JSON course is parsed here once so that lookups need not
// repeat it. The nested numbers and route names are handed out separately for the slower
// comparison in find; without a nested object they keep the caller's defaults.
template <typename Record, typename Item>
void fillSides(const Record& record, qint64 columnId, const std::optional<QString>& columnRef, const Item* nested,
               QStringList& courseSide, QStringList& columnSide, qint64& nestedCourseId, QString& nestedCourseKey,
               qint64& nestedColumnId, QString& nestedColumnRoute) {
    std::optional<QString> c1, c2, c3;
    if (record.course) {
        const CourseModel c = CourseModel::fromJson(*record.course);
        const QString idText = QString::number(c.id);
        c1 = c.apiUuid().value_or(c.uuid.value_or(idText));
        c2 = c.uuid.value_or(idText);
        c3 = c.uuid;
        nestedCourseId = c.id;
        nestedCourseKey = *c2;
    }
    courseSide = MaxCoursesGrid::entityLookupKeys(c1, record.courseId, c2, c3, record.courseRef);
    std::optional<QString> p1, p2, p3;
    if (nested) {
        p1 = nested->apiUuid().value_or(nested->routeId());
        p2 = nested->routeId();
        p3 = nested->uuid;
        nestedColumnId = nested->id;
        nestedColumnRoute = nested->routeId();
    }
    columnSide = MaxCoursesGrid::entityLookupKeys(p1, columnId, p2, p3, columnRef);
}

bool matchesRef(qint64 idA, const QString& refA, qint64 idB, const std::optional<QString>& refB) {
    if (idA == idB) return true;
    return refB && *refB == refA;
}

// What a saved record names its column by: the period of a maximum per period, the exam of one
// per exam.
template <typename Max>
struct ColumnSide;
// These two specialisations let Saved handle both record types with one body. nested returns null
// when the record carries no period or exam, and ref returns a reference into the record, valid as
// long as the record is.
template <>
struct ColumnSide<MaxPeriodModel> {
    static qint64 id(const MaxPeriodModel& r) { return r.periodId; }
    static const std::optional<QString>& ref(const MaxPeriodModel& r) { return r.periodRef; }
    static const PeriodModel* nested(const MaxPeriodModel& r) { return r.period.get(); }
    static QStringList keys(const PeriodModel& p) { return MaxCoursesGrid::periodLookupKeys(p); }
};
template <>
struct ColumnSide<MaxExamModel> {
    static qint64 id(const MaxExamModel& r) { return r.examId; }
    static const std::optional<QString>& ref(const MaxExamModel& r) { return r.examRef; }
    static const ExamModel* nested(const MaxExamModel& r) { return r.exam.get(); }
    static QStringList keys(const ExamModel& e) { return MaxCoursesGrid::examLookupKeys(e); }
};

}  // namespace

// Expects an empty Saved, which MaxCoursesIndex::rebuild ensures by calling clear first: sides is
// appended to, and position i must mean the same record in records, sides and index.
template <typename Max>
void MaxCoursesIndex::Saved<Max>::rebuild(const QList<Max>& saved) {
    using Side = ColumnSide<Max>;
    records = saved;
    sides.reserve(saved.size());
    for (int i = 0; i < saved.size(); ++i) {
        const Max& r = saved[i];
        Sides s;
        fillSides(r, Side::id(r), Side::ref(r), Side::nested(r), s.course, s.column, s.nestedCourseId,
                  s.nestedCourseKey, s.nestedColumnId, s.nestedColumnRoute);
        // Each course key is paired with each column key, so 2 and 3 keys give 6 entries for one
        // record. When two records share a pair, the later one takes it.
        for (const QString& k1 : s.course)
            for (const QString& k2 : s.column) index.insert(k1 + QLatin1Char('|') + k2, i);
        sides << s;
    }
}

template <typename Max>
void MaxCoursesIndex::Saved<Max>::clear() {
    records.clear();
    sides.clear();
    index.clear();
}

// Returns a pointer into records, which the next rebuild or clear invalidates, or null when
// nothing is saved for the cell. Key pairs are tried first, and a hit ends the search at once.
template <typename Max>
template <typename Column>
const Max* MaxCoursesIndex::Saved<Max>::find(const CourseModel& course, const Column& column) const {
    using Side = ColumnSide<Max>;
    const QStringList courseKeys = MaxCoursesGrid::courseLookupKeys(course);
    const QStringList columnKeys = Side::keys(column);
    for (const QString& k1 : courseKeys)
        for (const QString& k2 : columnKeys)
            if (auto it = index.constFind(k1 + QLatin1Char('|') + k2); it != index.constEnd()) return &records[*it];
    // Without a hit the records are compared one by one, which catches what the keys lack: a
    // nested object's number is not indexed as "id:". A record with courseId 0 and a nested course
    // 7 with UUID u has no key in common with a grid course 7 without UUID, but the nested number
    // matches here. Course and column must both match, and the first such record wins.
    const QString courseRef = course.uuid.value_or(QString::number(course.id));
    for (int i = 0; i < records.size(); ++i) {
        const Max& r = records[i];
        const Sides& s = sides[i];
        const bool courseSide = matchesRef(course.id, courseRef, r.courseId, r.courseRef) ||
                                (r.course && (s.nestedCourseId == course.id || s.nestedCourseKey == courseRef));
        if (!courseSide) continue;
        const bool columnSide =
            matchesRef(column.id, column.routeId(), Side::id(r), Side::ref(r)) ||
            (Side::nested(r) && (s.nestedColumnId == column.id || s.nestedColumnRoute == column.routeId()));
        if (columnSide) return &r;
    }
    return nullptr;
}

void MaxCoursesIndex::clear() {
    m_periods.clear();
    m_exams.clear();
    m_totals.clear();
}

// The order matters: the totals below go through maxPeriod and maxExam, so both record sets must
// be indexed before them.
void MaxCoursesIndex::rebuild(const QList<MaxPeriodModel>& maxPeriods, const QList<MaxExamModel>& maxExams,
                              const QList<CourseModel>& courses, const QList<PeriodModel>& periods,
                              const QList<ExamModel>& exams) {
    clear();
    m_periods.rebuild(maxPeriods);
    m_exams.rebuild(maxExams);
    // A column without a saved maximum adds nothing, so a course with maxima of 20 and 40 and one
    // empty column totals 60. Only the periods and exams passed in count; a record for any other
    // column is left out.
    for (const CourseModel& c : courses) {
        double total = 0;
        for (const PeriodModel& p : periods)
            if (const MaxPeriodModel* m = maxPeriod(c, p)) total += double(m->max);
        for (const ExamModel& e : exams)
            if (const MaxExamModel* m = maxExam(c, e)) total += double(m->max);
        m_totals.insert(c.id, total);
    }
}

const MaxPeriodModel* MaxCoursesIndex::maxPeriod(const CourseModel& course, const PeriodModel& period) const {
    return m_periods.find(course, period);
}

const MaxExamModel* MaxCoursesIndex::maxExam(const CourseModel& course, const ExamModel& exam) const {
    return m_exams.find(course, exam);
}
