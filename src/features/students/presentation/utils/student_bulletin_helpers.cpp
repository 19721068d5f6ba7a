#include "features/students/presentation/utils/student_bulletin_helpers.h"

#include "features/courses/data/models/course_model.h"

#include "core/utils/json_parse.h"

namespace {

// Every id text under which the server may name a class course, in a fixed order (duplicates kept).
QStringList courseIdRefs(const CourseModel& course, const QHash<qint64, QString>& apiUuids) {
    const QString idText = QString::number(course.id);
    const QString uuid = course.uuid.value_or(QString());
    QStringList refs;
    refs << course.apiUuid().value_or(uuid.isEmpty() ? idText : uuid);
    refs << (uuid.isEmpty() ? idText : uuid);
    if (!uuid.isEmpty()) refs << uuid;
    const auto resolved = apiUuids.constFind(course.id);
    if (resolved != apiUuids.cend() && JsonParse::isUuid(*resolved)) refs << *resolved;
    refs << idText;
    return refs;
}

void registerCourseIdAlias(QHash<qint64, qint64>& aliases, const QString& ref, qint64 catalogueId) {
    if (const auto key = UntaughtCoursesContext::integerFormOf(ref)) aliases.insert(*key, catalogueId);
}

void addCourseIdVariant(QSet<qint64>& variants, const QString& ref) {
    if (const auto key = UntaughtCoursesContext::integerFormOf(ref)) variants.insert(*key);
}

}  // namespace

const UntaughtCoursesContext& UntaughtCoursesContext::empty() {
    static const UntaughtCoursesContext context;
    return context;
}

std::optional<qint64> UntaughtCoursesContext::integerFormOf(const QString& idText) {
    const QString text = idText.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (text.contains(u'-')) return JsonParse::derivedId(text);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

qint64 UntaughtCoursesContext::canonicalCourseId(qint64 id, const QString& title,
                                                 const QList<CourseModel>* classCourses) const {
    const auto alias = courseIdAliases.constFind(id);
    if (alias != courseIdAliases.cend()) return *alias;
    if (!classCourses) return id;
    const QString key = normalizedCourseTitle(title);
    for (const CourseModel& course : *classCourses)
        if (normalizedCourseTitle(course.title) == key) return course.id;
    return id;
}

bool UntaughtCoursesContext::isStudied(qint64 id, const QString& title) const {
    if (isEmpty()) return true;
    const qint64 canonical = courseIdAliases.value(id, id);
    if (untaughtCanonicalIds.contains(canonical) || untaughtCanonicalIds.contains(id)) return false;
    if (untaughtIdVariants.contains(id) || untaughtIdVariants.contains(canonical)) return false;
    return !untaughtTitleKeys.contains(normalizedCourseTitle(title));
}

UntaughtCoursesContext buildUntaughtCoursesContext(const QHash<qint64, QString>& apiUuids,
                                                   const QList<CourseModel>& classCourses,
                                                   const QStringList& untaughtIds) {
    QSet<QString> keys;
    for (const QString& id : untaughtIds) {
        const QString key = id.trimmed();
        if (!key.isEmpty()) keys.insert(key);
    }
    if (keys.isEmpty()) return UntaughtCoursesContext::empty();

    UntaughtCoursesContext context;
    QList<QStringList> refsOf;
    refsOf.reserve(classCourses.size());
    for (const CourseModel& course : classCourses) {
        refsOf << courseIdRefs(course, apiUuids);
        context.courseIdAliases.insert(course.id, course.id);
        for (const QString& ref : std::as_const(refsOf.last()))
            registerCourseIdAlias(context.courseIdAliases, ref, course.id);
    }
    for (const QString& key : std::as_const(keys)) addCourseIdVariant(context.untaughtIdVariants, key);

    for (qsizetype i = 0; i < classCourses.size(); ++i) {
        const CourseModel& course = classCourses[i];
        QSet<QString> seen;
        for (const QString& ref : std::as_const(refsOf[i])) {
            if (seen.contains(ref)) continue;
            seen.insert(ref);
            if (!keys.contains(ref)) continue;
            context.untaughtCanonicalIds.insert(course.id);
            context.untaughtIdVariants.insert(course.id);
            for (const QString& each : std::as_const(refsOf[i])) addCourseIdVariant(context.untaughtIdVariants, each);
            break;
        }
    }
    for (const CourseModel& course : classCourses)
        if (context.untaughtCanonicalIds.contains(course.id))
            context.untaughtTitleKeys.insert(UntaughtCoursesContext::normalizedCourseTitle(course.title));
    return context;
}
