// The grade table the server computes for one class and one period or exam: one column per course
// with its maximum, one row per student with a cell per course, then total, percentage, place and
// status. The client shows every number and label as sent; it computes nothing.
//
// A missing key or a null gives the default. A key read as a list must hold a list (its members
// that are not objects are skipped) and a key read as a number must hold a number: any other type
// makes the whole matrix unreadable (std::invalid_argument with a French description).
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct DeliberationMatrixCell {
    QString courseId;
    QString status = QStringLiteral("ok");
    bool isFailing = false;
    bool isModifiedAfterProclamation = false;
    std::optional<double> display;
    std::optional<QString> message;

    static DeliberationMatrixCell fromJson(const JsonObject& json);

    // A status that signals a missing or incomplete grade.
    bool hasIssue() const;
    // Only cells with something to explain open the detail dialog.
    bool isInteractive() const;
    QString displayText() const;
    // The title of the cell's detail dialog.
    QString detailTitle() const;
};

struct DeliberationMatrixCourse {
    QString id;
    QString title;
    std::optional<double> max;

    static DeliberationMatrixCourse fromJson(const JsonObject& json);
};

struct DeliberationMatrixStudent {
    QString studentId;
    QString studentName;
    QList<DeliberationMatrixCell> cells;
    std::optional<QString> obtainedTotalDisplay;
    std::optional<QString> percentageDisplay;
    std::optional<qint64> place;
    QString status = QStringLiteral("pending");
    QString statusLabel = QStringLiteral("En attente");

    static DeliberationMatrixStudent fromJson(const JsonObject& json);

    // The first cell of that course (exact match), or nullptr.
    const DeliberationMatrixCell* cellForCourse(const QString& courseId) const;
};

struct DeliberationMatrixModel {
    QList<DeliberationMatrixCourse> courses;
    QList<DeliberationMatrixStudent> students;
    std::optional<double> coursesMaxSum;
    std::optional<QString> coursesMaxSumDisplay;

    static DeliberationMatrixModel fromJson(const JsonObject& json);

    bool isEmpty() const { return courses.isEmpty() || students.isEmpty(); }
    bool isNotEmpty() const { return !isEmpty(); }

    // Grades and maxima: a whole value without decimals, any other with one decimal and a point.
    static QString formatNumber(double value);
};
