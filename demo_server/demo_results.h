// A class's results over a school year, as its report cards and grading sheets print them: the
// courses of the class with their maxima per period and exam, and each student's points, summed
// per term and over the year, with the percentages and the places in the class.
//
// The rules are the teaching routes' own (DemoTeaching), so a report card adds up to what the
// grades and the deliberation show: a student's points in a course for one period (or exam) are
// the scores entered for him in the class's evaluations of that course and period brought to the
// section's maximum, Σ scores / Σ maxima of those evaluations × maximum, as the score grid totals
// them (a mark not entered counts neither way; without any, his cell stays empty). A period counts
// for a course once the class has an evaluation of it and the course a maximum there; until then
// its cells stay empty and its maximum is left out of the totals. A student's percentage is taken
// over the maxima of the cells he has points in, and his place in the class from that percentage.
// A course the class does not take is listed without points and out of the totals; one hidden from
// the report cards is not listed at all.
//
// The report cards read a class's results as proclaimed: a period or exam the class has a current
// proclamation of is taken from its snapshot (the scores, maxima and evaluations it froze), so a
// score changed since changes nothing until the class is proclaimed again; the others come from the
// current scores and are marked provisional.
#pragma once

#include "core/utils/json.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class DemoStore;

class DemoResults {
public:
    // A period or an exam, in the order of the report card (each term's periods, then its exam).
    struct Unit {
        qint64 id = 0;
        bool exam = false;
        int term = 0;  // 0-based
        QString label;  // "P1", "Ex. 1"
        bool proclaimed = false;  // read from the class's current proclamation
    };
    // The columns of the report card: each unit, each term's total and the year's total.
    struct Column {
        QString label;
        std::vector<int> units;
        bool total = false;
    };
    struct Course {
        qint64 id = 0;
        QString uuid;
        QString title;
        QString domain;
        int weeklyHours = 0;
        bool taught = true;                      // false: the class does not take it
        std::vector<std::optional<double>> max;  // per unit: the section's maximum
        std::vector<bool> counts;                // per unit: it counts in the class's totals
        // per unit: the class's evaluations (id, title, maximum), in date order
        struct Evaluation {
            qint64 id = 0;  // an exam's negated, so the two kinds never meet
            QString title;
            double max = 0;
        };
        std::vector<std::vector<Evaluation>> evaluations;
    };
    struct Student {
        qint64 id = 0;
        QString uuid;
        QString name;       // "Mbuyi Kalala Grâce"
        QString matricule;
        QString gender;     // "F" or "M"
        QString birth;      // "12/03/2018 à Kinshasa"
        std::vector<std::vector<std::optional<double>>> points;  // [course][unit]
        QHash<qint64, double> scores;                            // evaluation id (as above) -> score
    };

    enum class Source { live, proclaimed };
    // The results of `classRoomId` in `schoolYearId` (0: the class's own year): from the current
    // scores, or as proclaimed where the class has a current proclamation.
    static DemoResults of(const DemoStore& store, qint64 classRoomId, qint64 schoolYearId = 0, Source source = Source::live);
    // The courses of a level and option with the maxima a section uses, without a class (nothing
    // counts).
    static DemoResults catalogue(const DemoStore& store, qint64 degreeSchoolId, qint64 levelId, qint64 optionId,
                                 qint64 schoolYearId);

    JsonObject classRoom;
    QString schoolYear;  // "2025-2026"
    std::vector<Unit> units;
    std::vector<Column> columns;
    std::vector<Course> courses;
    std::vector<Student> students;  // the class's enrolled students, by name

    // Points and maxima of one course in one column; none while the student has points in no unit
    // of the column that counts (the maxima: while no unit of it counts).
    std::optional<double> points(const Student& s, size_t course, const Column& column) const;
    std::optional<double> maximum(size_t course, const Column& column) const;
    // Over every course of the class.
    std::optional<double> total(const Student& s, const Column& column) const;
    std::optional<double> totalMaximum(const Column& column) const;
    // The maxima of the cells of the column the student has points in.
    std::optional<double> maximumOf(const Student& s, const Column& column) const;
    std::optional<double> percentage(const Student& s, const Column& column) const;
    // 1 for the best percentage of the class in that column (equal ones share a place).
    std::optional<int> place(const Student& s, size_t column) const;
    // Some points of the column come from a period or exam not proclaimed yet.
    bool provisional(const Column& column) const;

    const Student* student(const QString& idOrUuid) const;
    int unitOf(qint64 id, bool exam) const;  // -1 when none
    int courseOf(qint64 id) const;            // -1 when none

private:
    std::vector<std::vector<std::optional<double>>> m_percentages;  // [column][student], for the places
};
