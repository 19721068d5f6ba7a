// Which courses a class does not study, and under which ids a course of the class may appear in
// a student's grades (its catalogue id, its UUID's hash, …).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

struct UntaughtCoursesContext {
    QSet<qint64> untaughtCanonicalIds;  // catalogue ids of the untaught courses
    QSet<qint64> untaughtIdVariants;    // every integer form under which one of them may appear
    QSet<QString> untaughtTitleKeys;    // their titles, trimmed and lower-cased
    QHash<qint64, qint64> courseIdAliases;  // any integer form of a class course's id -> its catalogue id

    // The shared empty context: every course is studied.
    static const UntaughtCoursesContext& empty();

    // The catalogue id that `id` is an alias of, else `id` itself.
    qint64 canonicalCourseId(qint64 id, const QString& title) const;
    bool isStudied(qint64 id, const QString& title) const;
    bool isEmpty() const { return untaughtCanonicalIds.isEmpty() && untaughtIdVariants.isEmpty(); }

    static QString normalizedCourseTitle(const QString& title) { return title.trimmed().toLower(); }
};
