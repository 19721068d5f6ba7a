// Maxima that a save lowers while marks stand under them: every total of those marks is read
// against the new, smaller maximum, so the user is told how many marks that concerns and asked
// before anything is sent.
#pragma once

#include "features/max_courses/domain/max_courses_grid.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace LoweredMaxima {

// One saved maximum that a pending value lowers.
struct Lowered {
    MaxColumnType type = MaxColumnType::period;
    QString courseRef;  // what the evaluations of the course are asked by
    QString courseTitle;
    QString columnTitle;  // the period's or exam's title
    qint64 columnId = 0;
    qint64 from = 0;
    qint64 to = 0;
    QStringList recordKeys;  // ids and uuids of the course's maximum records for that column
};

// The marks of the classes (`classRefs`, the year `schoolYearRef`) typed in evaluations under the
// lowered maxima: one read of the evaluations per class and course, one of the marks per
// evaluation that does not say how many it holds. Throws when a read fails.
QCoro::Task<int> countMarks(QList<Lowered> lowered, QStringList classRefs, QString schoolYearRef);

// The question, or nothing when no mark is concerned; `marks` none when they could not be counted.
std::optional<QString> question(const QList<Lowered>& lowered, std::optional<int> marks);

}  // namespace LoweredMaxima
