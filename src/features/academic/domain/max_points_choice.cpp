#include "features/academic/domain/max_points_choice.h"

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/period_model.h"

#include "core/utils/json_parse.h"

#include <QHash>
#include <QString>

namespace MaxPointsChoice {

namespace {

// One numeric form per reference, whatever shape the server used: a number as is, a UUID text
// by the app's derived id (the one a nested record without a number gets too).
qint64 numericRef(qint64 id, const std::optional<QString>& ref) {
    if (id != 0) return id;
    const QString text = ref.value_or(QString()).trimmed();
    return text.isEmpty() ? 0 : JsonParse::modelId(Json(JsonValue::fromQString(text)));
}

template <typename Max>
qint64 courseOf(const Max& r) {
    if (const qint64 id = numericRef(r.courseId, r.courseRef)) return id;
    return r.course ? JsonParse::modelId(JsonParse::field(*r.course, "id")) : 0;
}

qint64 targetOf(const MaxPeriodModel& r) {
    if (const qint64 id = numericRef(r.periodId, r.periodRef)) return id;
    return r.period ? r.period->id : 0;
}
qint64 targetOf(const MaxExamModel& r) {
    if (const qint64 id = numericRef(r.examId, r.examRef)) return id;
    return r.exam ? r.exam->id : 0;
}

// "<course>|<period or exam>|<year>", empty when the record names no period (exam). A record
// that names no course belongs to the course whose own list holds it.
template <typename Max>
QString groupKey(const Max& r) {
    const qint64 course = courseOf(r);
    const qint64 target = targetOf(r);
    if (target == 0) return {};
    return QString::number(course) + u'|' + QString::number(target) + u'|' +
           QString::number(numericRef(r.schoolYearId, r.schoolYearRef));
}

template <typename Max>
bool ownRecord(const Max& r) {
    const QString ds = r.degreeSchoolId.value_or(QString()).trimmed();
    return !ds.isEmpty() && ds != QLatin1String("0");
}

template <typename Max>
QList<Max> onePer(const QList<Max>& records, QList<Replaced<Max>>* replaced) {
    QList<Max> out;
    out.reserve(records.size());
    QHash<QString, qsizetype> at;
    QList<std::pair<Max, qsizetype>> left;  // a record left out, and the place of its group
    for (const Max& r : records) {
        const QString key = groupKey(r);
        if (key.isEmpty()) {
            out.append(r);
            continue;
        }
        const auto held = at.constFind(key);
        if (held == at.cend()) {
            at.insert(key, out.size());
            out.append(r);
        } else if (ownRecord(r) || !ownRecord(out[*held])) {
            left.append({out[*held], *held});
            out[*held] = r;
        } else {
            left.append({r, *held});
        }
    }
    if (replaced)
        for (const auto& [record, place] : left) replaced->append({record, out[place]});
    return out;
}

template <typename Max>
std::optional<Max> standInFor(const Max& record, const QList<Max>& chosen) {
    const QString key = groupKey(record);
    if (key.isEmpty()) return std::nullopt;
    for (const Max& r : chosen)
        if (groupKey(r) == key) return r;
    return std::nullopt;
}

}  // namespace

bool isSchoolOwn(const MaxPeriodModel& record) { return ownRecord(record); }
bool isSchoolOwn(const MaxExamModel& record) { return ownRecord(record); }

QList<MaxPeriodModel> onePerTarget(const QList<MaxPeriodModel>& records, QList<Replaced<MaxPeriodModel>>* replaced) {
    return onePer(records, replaced);
}
QList<MaxExamModel> onePerTarget(const QList<MaxExamModel>& records, QList<Replaced<MaxExamModel>>* replaced) {
    return onePer(records, replaced);
}

std::optional<MaxPeriodModel> standIn(const MaxPeriodModel& record, const QList<MaxPeriodModel>& chosen) {
    return standInFor(record, chosen);
}
std::optional<MaxExamModel> standIn(const MaxExamModel& record, const QList<MaxExamModel>& chosen) {
    return standInFor(record, chosen);
}

}  // namespace MaxPointsChoice
