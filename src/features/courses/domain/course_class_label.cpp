#include "features/courses/domain/course_class_label.h"

#include "features/courses/data/models/course_model.h"

namespace {

template <typename Record>
QString partOf(const std::optional<Record>& record) {
    if (!record) return {};
    const QString abbreviation = record->abbreviation.value_or(QString()).trimmed();
    if (!abbreviation.isEmpty()) return abbreviation;
    return record->title.trimmed();
}

// The nested record, else the first listed one with the numeric id, or whose uuid (else id in
// decimal), or whose apiUuid (else routeId), equals the reference.
template <typename Record>
std::optional<Record> find(const std::optional<Record>& nested, qint64 id, const std::optional<QString>& ref,
                           const QList<Record>& list) {
    if (nested) return nested;
    for (const Record& r : list) {
        if (r.id == id) return r;
        if (ref) {
            if (r.uuid.value_or(QString::number(r.id)) == *ref) return r;
            if (r.apiUuid().value_or(r.routeId()) == *ref) return r;
        }
    }
    return std::nullopt;
}

}  // namespace

QString CourseClassLabel::fromLevelOption(const std::optional<LevelModel>& level,
                                          const std::optional<OptionModel>& option) {
    const QString l = partOf(level);
    const QString o = partOf(option);
    if (l.isEmpty() && o.isEmpty()) return QStringLiteral("—");
    if (l.isEmpty()) return o;
    if (o.isEmpty()) return l;
    return l + u' ' + o;
}

QString CourseClassLabel::fromCourse(const CourseModel& course, const QList<LevelModel>& levels,
                                     const QList<OptionModel>& options) {
    return fromLevelOption(find(course.level, course.levelId, course.levelRef, levels),
                           find(course.option, course.optionId, course.optionRef, options));
}
