// A student's grade grid as texts and cell roles, computed once from the grades payload: the staff
// tab's grid and its PDF both draw it, so the screen and the paper always show the same values.
#pragma once

#include "features/students/presentation/utils/student_grading_layout.h"

#include <QList>
#include <QString>

#include <optional>

// What a cell is; each drawing maps it to its own colours.
enum class GradingCellRole {
    headerCell,       // "Nº", "COURS", "TOT GEN" in the header row
    headerGroup,      // a period's or an exam's header
    headerTerm,       // a term's "TOT" header
    banner,           // a study domain's title across the table
    maxLabel,         // the first two cells of a MAX row
    maxValue,         // a period or exam maximum of a MAX row
    row,              // number, title, period and exam cells of a course row
    termTotal,        // a term's total (course, MAX and summary rows)
    grandTotal,       // the last column (course, MAX and summary rows)
    summaryMax,       // label, period and exam cells of "MAX GÉN"
    summaryObtained,  // … of "OBTENU"
    summaryPercent,   // … of "%"
};

enum class GradingColumnKind { number, title, score, termTotal, grandTotal };

struct GradingCell {
    QString text;
    GradingCellRole role = GradingCellRole::row;
    bool bold = false;
    bool failing = false;  // under half of its maximum: drawn bold in the failing colour
    bool leftAligned = false;
};

struct GradingRow {
    enum class Kind { header, banner, max, course, summary };
    Kind kind = Kind::course;
    QList<GradingCell> cells;  // one per column; a banner has one cell spanning them all
};

struct StudentGradingGrid {
    QList<GradingColumnKind> columns;
    QList<GradingRow> rows;
    bool hasCourses = false;         // false: "Aucun cours disponible" in place of the table
    bool failingBackground = false;  // failing cells also take the failing background (own sheet)
};

class StudentGradingGridBuilder {
public:
    StudentGradingGridBuilder() = delete;

    // The staff grid: domain banners, MAX rows, course rows, "MAX GÉN", "OBTENU" and "%"; with
    // proclamations in use a period, exam or term shows nothing before it is proclaimed.
    static StudentGradingGrid build(const StudentGradingTableData& data, bool usesProclamations);

    // The student's own grid over the terms shown: live totals, payload ids, no domains, no
    // summary rows, MAX groups by the first period's maximum.
    static StudentGradingGrid buildOwnSheet(const QList<StudentTermEvaluationModel>& shownTerms);

    // "01.", "02.", …, "123.".
    static QString courseNumber(int number);
    // Obtained over maximum as "56.3%"; "-" without a value, a positive maximum or a finite result.
    static QString formatPercent(std::optional<double> obtained, double max);
};
