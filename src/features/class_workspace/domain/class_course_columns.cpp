/*
 * Turns a class's periods and exams into one ordered list of columns. Each item gets a term key,
 * items are gathered under their keys in order of first appearance, and each group is sorted
 * before its items become columns. A period and an exam fall in the same term only when termKey
 * yields the same text for both.
 */
#include "features/class_workspace/domain/class_course_columns.h"

#include "features/academic/data/models/term_model.h"

#include <QHash>

#include <algorithm>

namespace ClassCourseColumns {

namespace {

// An abbreviation that is present but blank still wins over the title here, whereas headingOf
// moves on to the title. Such a record is headed by its title yet sorts as an empty label, ahead
// of the named ones.
QString labelOf(const std::optional<QString>& title, const std::optional<QString>& abbreviation) {
    if (abbreviation) return abbreviation->trimmed().toLower();
    return title.value_or(QString()).trimmed().toLower();
}

// The last resort is the prefix and the id, so a nameless period with id 7 is headed "P7".
QString headingOf(const std::optional<QString>& title, const std::optional<QString>& abbreviation, QChar prefix,
                  qint64 id) {
    const QString a = abbreviation.value_or(QString()).trimmed();
    if (!a.isEmpty()) return a;
    const QString t = title.value_or(QString()).trimmed();
    if (!t.isEmpty()) return t;
    return QString(prefix) + QString::number(id);
}

template <typename T>
void groupByTerm(const QList<T>& items, QStringList& order, QHash<QString, QList<T>>& groups) {
    // The hash has no usable order, so `order` records the sequence in which the keys were first
    // met.
    for (const T& item : items) {
        const QString key = termKeyOf(item);
        if (!groups.contains(key) && !order.contains(key)) order << key;
        groups[key].append(item);
    }
}

// The column of a period or an exam; `prefix` heads it, with its id, when it has no name.
template <typename T>
MaxCoursesColumn columnOf(const T& item, MaxColumnType type, QChar prefix) {
    MaxCoursesColumn c;
    c.type = type;
    c.id = item.id;
    c.routeId = item.routeId();
    // The API reference prefers the UUID and falls back to the route id, so it is filled even for
    // records without a UUID.
    c.apiRef = item.apiUuid().value_or(item.routeId());
    c.title = headingOf(item.title, item.abbreviation, prefix, item.id);
    c.startDate = item.startDate;
    c.endDate = item.endDate;
    return c;
}

}  // namespace

// Labels compare as text, so "P10" comes before "P2". "P1" with id 9 and "p1 " with id 4 both
// reduce to "p1", and the id then puts the second one first.
int compareLabel(const std::optional<QString>& titleA, const std::optional<QString>& abbreviationA, qint64 idA,
                 const std::optional<QString>& titleB, const std::optional<QString>& abbreviationB, qint64 idB) {
    const int byLabel = labelOf(titleA, abbreviationA).compare(labelOf(titleB, abbreviationB));
    if (byLabel != 0) return byLabel;
    // Compared rather than subtracted, since the difference of two 64-bit ids may not fit the int
    // returned.
    return idA < idB ? -1 : (idA > idB ? 1 : 0);
}

void sortPeriods(QList<PeriodModel>& periods) {
    std::stable_sort(periods.begin(), periods.end(), [](const PeriodModel& a, const PeriodModel& b) {
        return compareLabel(a.title, a.abbreviation, a.id, b.title, b.abbreviation, b.id) < 0;
    });
}

void sortExams(QList<ExamModel>& exams) {
    std::stable_sort(exams.begin(), exams.end(), [](const ExamModel& a, const ExamModel& b) {
        return compareLabel(a.title, a.abbreviation, a.id, b.title, b.abbreviation, b.id) < 0;
    });
}

// Sources are tried from the most specific down, and a blank one falls through to the next. An id
// of 0 counts as none. The "id:" prefix keeps the number 12 apart from a text reference "12".
QString termKey(const TermModel* nested, std::optional<qint64> termId, const std::optional<QString>& termRef) {
    if (nested) {
        const QString key = nested->apiUuid().value_or(nested->routeId()).trimmed();
        if (!key.isEmpty()) return key;
    }
    const QString text = termRef.value_or(QString()).trimmed();
    if (!text.isEmpty()) return text;
    if (termId && *termId != 0) return QStringLiteral("id:") + QString::number(*termId);
    return QStringLiteral("__none__");
}

QString termKeyOf(const PeriodModel& period) { return termKey(period.term.get(), period.termId, period.termRef); }

QString termKeyOf(const ExamModel& exam) { return termKey(exam.term.get(), exam.termId, exam.termRef); }

QList<MaxCoursesColumn> build(const QList<PeriodModel>& periods, const QList<ExamModel>& exams) {
    QStringList order;
    QHash<QString, QList<PeriodModel>> periodGroups;
    QHash<QString, QList<ExamModel>> examGroups;
    groupByTerm(periods, order, periodGroups);
    QStringList examOrder;
    groupByTerm(exams, examOrder, examGroups);
    // Exam terms come after the period terms: periods in A, B and exams in B, C give A, B, C.
    for (const QString& key : examOrder)
        if (!order.contains(key)) order << key;
    QList<MaxCoursesColumn> columns;
    for (const QString& key : order) {
        // value() gives a copy, or an empty list when the term has no periods, so the sort leaves
        // the groups alone and exam-only terms need no special case.
        QList<PeriodModel> ps = periodGroups.value(key);
        QList<ExamModel> es = examGroups.value(key);
        sortPeriods(ps);
        sortExams(es);
        for (const PeriodModel& p : ps) columns << columnOf(p, MaxColumnType::period, QLatin1Char('P'));
        for (const ExamModel& e : es) columns << columnOf(e, MaxColumnType::exam, QLatin1Char('E'));
    }
    return columns;
}

}  // namespace ClassCourseColumns
