#include "features/home/presentation/utils/student_home_grades.h"

#include <QHash>
#include <QList>

namespace {

// One row of the grade grid: a course, with its maximum in every period and exam.
struct GradeRow {
    qint64 id = 0;
    QString title;
    QHash<qint64, double> periodMaxes;
    QHash<qint64, double> examMaxes;
};

QString titleKey(const QString& title) { return title.trimmed().toLower(); }

// A slot's courses with each course id listed once: duplicates merge into the first (larger
// maximum, both evaluations, proclaimed when either is, the later proclaimed score when given).
QList<HomeGradeCourse> mergedCourses(const QList<HomeGradeCourse>& courses) {
    QList<HomeGradeCourse> out;
    QHash<qint64, qsizetype> at;
    for (const HomeGradeCourse& c : courses) {
        const auto found = at.constFind(c.id);
        if (found == at.cend()) {
            at.insert(c.id, out.size());
            out << c;
            continue;
        }
        HomeGradeCourse& first = out[*found];
        if (c.max > first.max) first.max = c.max;
        first.evaluations << c.evaluations;
        first.proclaimed = first.proclaimed || c.proclaimed;
        if (c.proclaimedScore) first.proclaimedScore = c.proclaimedScore;
    }
    return out;
}

HomeGradeSlot merged(HomeGradeSlot slot) {
    slot.courses = mergedCourses(slot.courses);
    return slot;
}

// The row's entry in a slot: the first course that has the row's id or the row's title.
std::optional<HomeGradeCourse> entryFor(const HomeGradeSlot& slot, const GradeRow& row) {
    const QString key = titleKey(row.title);
    for (const HomeGradeCourse& c : slot.courses)
        if (c.id == row.id || titleKey(c.title) == key) return c;
    return std::nullopt;
}

}  // namespace

std::optional<QString> StudentHomeGrades::overallPercent(const HomeStudentEvaluations& evaluations) {
    QList<HomeGradeTerm> terms;
    for (const HomeGradeTerm& t : evaluations.terms) {
        HomeGradeTerm copy;
        for (const HomeGradeSlot& p : t.periods) copy.periods << merged(p);
        for (const HomeGradeSlot& e : t.exams) copy.exams << merged(e);
        terms << copy;
    }

    // Rows in the order their course ids were first met: periods before exams, term by term.
    QList<GradeRow> rows;
    QHash<qint64, qsizetype> rowAt;
    auto collect = [&](const HomeGradeSlot& slot, bool exam) {
        for (const HomeGradeCourse& c : slot.courses) {
            auto found = rowAt.constFind(c.id);
            if (found == rowAt.cend()) {
                found = rowAt.insert(c.id, rows.size());
                rows << GradeRow{c.id, c.title, {}, {}};
            }
            (exam ? rows[*found].examMaxes : rows[*found].periodMaxes).insert(slot.id, c.max);
        }
    };
    for (const HomeGradeTerm& t : terms) {
        for (const HomeGradeSlot& p : t.periods) collect(p, false);
        for (const HomeGradeSlot& e : t.exams) collect(e, true);
    }

    const bool proclamations = evaluations.usesProclamations;
    double scoreTotal = 0;
    double maxTotal = 0;
    bool counted = false;
    auto add = [&](const HomeGradeSlot& slot, const GradeRow& row, bool exam) {
        if (proclamations && slot.isProclaimed != true) return;
        const std::optional<HomeGradeCourse> entry = entryFor(slot, row);
        std::optional<double> score;
        if (entry && entry->proclaimed && entry->proclaimedScore)
            score = entry->proclaimedScore;
        else if (entry && !entry->evaluations.isEmpty())
            score = entry->totalNormalizedScore();
        if (!score) return;
        scoreTotal += *score;
        maxTotal += (exam ? row.examMaxes : row.periodMaxes).value(slot.id, 0);
        counted = true;
    };
    for (const GradeRow& row : rows) {
        for (const HomeGradeTerm& t : terms) {
            for (const HomeGradeSlot& p : t.periods) add(p, row, false);
            for (const HomeGradeSlot& e : t.exams) add(e, row, true);
        }
    }
    if (!counted || maxTotal <= 0) return std::nullopt;
    return QString::number(scoreTotal / maxTotal * 100, 'f', 1) + QStringLiteral(" %");
}
