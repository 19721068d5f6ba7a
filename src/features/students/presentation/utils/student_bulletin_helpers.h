// Which courses a class does not study, and under which ids a course of the class may appear in
// a student's grades (its catalogue id, its UUID's hash, …).
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct CourseModel;

struct UntaughtCoursesContext {
    QSet<qint64> untaughtCanonicalIds;      // catalogue ids of the untaught courses
    QSet<qint64> untaughtIdVariants;        // every integer form under which one of them may appear
    QSet<QString> untaughtTitleKeys;        // their titles, trimmed and lower-cased
    QHash<qint64, qint64> courseIdAliases;  // any integer form of a class course's id -> its catalogue id

    // The shared empty context: every course is studied.
    static const UntaughtCoursesContext& empty();

    // The catalogue id that `id` is an alias of; else, given the class's courses, the id of the
    // first one of the same title (trimmed, any case); else `id` itself.
    qint64 canonicalCourseId(qint64 id, const QString& title, const QList<CourseModel>* classCourses = nullptr) const;
    bool isStudied(qint64 id, const QString& title) const;
    bool isEmpty() const { return untaughtCanonicalIds.isEmpty() && untaughtIdVariants.isEmpty(); }

    static QString normalizedCourseTitle(const QString& title) { return title.trimmed().toLower(); }
    // The integer under which an id text appears in a payload: a text with a dash gives its
    // derived id (as JsonParse::modelId does), a decimal text its value, anything else none.
    static std::optional<qint64> integerFormOf(const QString& idText);
};

// The context of one class: `apiUuids` maps catalogue course ids to the UUIDs resolved so far,
// `classCourses` are the class's programme courses and `untaughtIds` the ids the class's
// untaught-courses call returned (numbers or UUIDs, as sent).
UntaughtCoursesContext buildUntaughtCoursesContext(const QHash<qint64, QString>& apiUuids,
                                                   const QList<CourseModel>& classCourses,
                                                   const QStringList& untaughtIds);
