/*
 * Turns a student's terms, with their periods and exams, into a grid of text cells that each carry
 * a display role, in two forms. GridComputation serves build(): it flattens the course rows,
 * decides which columns count in totals, then emits the header, banners, MAX rows, course rows and
 * summary rows. buildOwnSheet() instead collects its courses from the periods and exams themselves
 * and groups them by maximum. Both lay out a row as number, title, each term's periods, exams and
 * total, then the year's total, and the cells are matched to the columns by position alone. A
 * change to that order must therefore be made in the column list, the header and every row builder
 * together.
 */
#include "features/grades/domain/student_grading_grid.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Layout = StudentGradingLayout;

// One value of a period or exam cell, with the maximum its failing test uses.
struct CellValue {
    // None means hidden or nothing entered; a 0 coming from an evaluation is a real score and
    // makes its column count.
    std::optional<double> score;
    double max = 0;
};

// The maximum is set even for a hidden entry, but its score stays empty.
template <typename Entry>
CellValue cellValue(const Entry& entry, double plainMax, bool visible) {
    CellValue v;
    // The proclaimed maximum replaces the plain one only when the entry is proclaimed and that
    // maximum is above 0. With a plain maximum of 20, a proclaimed 40 gives 40, while a proclaimed
    // 0 leaves 20.
    v.max = entry.proclaimed && entry.proclaimedMax && *entry.proclaimedMax > 0 ? *entry.proclaimedMax : plainMax;
    if (!visible) return v;
    // A proclaimed score wins over the evaluations. An entry proclaimed without a score still
    // falls through to them, and one with no evaluations stays empty instead of reading as 0.
    if (entry.proclaimed && entry.proclaimedScore)
        v.score = entry.proclaimedScore;
    else if (!entry.evaluations.isEmpty())
        v.score = entry.getTotalNormalizedScore();
    return v;
}

// Without proclamations every period is visible; with them, only one whose flag equals true.
bool periodVisible(const StudentPeriodModel& p, bool usesProclamations) {
    return !usesProclamations || p.isProclaimed == true;
}
bool examVisible(const StudentExamModel& e, bool usesProclamations) {
    return !usesProclamations || e.isProclaimed == true;
}

// A total of a MAX row or of the own sheet's rows (a term's or the whole year's), in bold.
GradingCell totalCell(double value, GradingCellRole role) {
    return GradingCell{Layout::formatGradingNumber(value), role, true};
}

// Which periods and exams the totals count. A period or exam counts once it holds a score: until
// then (nothing entered yet) it adds neither to what was obtained nor to the maximum of a term or
// of the year, so a year with only its first term scored reads that term's total out of that
// term's maximum. A term with nothing scored still shows its whole maximum in its own total. One
// not proclaimed yet counts (its maxima stand, what was obtained waits for the proclamation).
class CountedColumns {
public:
    // Counts nothing, so inTermTotal and inGrandTotal both answer true for everything. The own
    // sheet's MAX rows rely on this default to sum all their columns.
    CountedColumns() = default;
    CountedColumns(QSet<QString> counted, const QList<StudentTermEvaluationModel>& terms)
        : m_counted(std::move(counted)) {
        // Needs m_counted already filled, since termCounts looks it up; the initializer above has
        // done so by now.
        for (const StudentTermEvaluationModel& term : terms) m_anyCounted = m_anyCounted || termCounts(term);
    }

    // Periods and exams share one set, so the prefix keeps equal ids apart: period 7 is "p7" and
    // exam 7 is "e7".
    static QString key(qint64 id, bool exam) {
        return (exam ? QStringLiteral("e") : QStringLiteral("p")) + QString::number(id);
    }
    bool counts(qint64 id, bool exam) const { return m_counted.contains(key(id, exam)); }
    bool termCounts(const StudentTermEvaluationModel& term) const {
        for (const StudentPeriodModel& p : term.periods)
            if (counts(p.id, false)) return true;
        for (const StudentExamModel& e : term.exams)
            if (counts(e.id, true)) return true;
        return false;
    }
    // A column's maximum in its term's total: all of them while the term has nothing scored.
    bool inTermTotal(const StudentTermEvaluationModel& term, qint64 id, bool exam) const {
        // Example: with only the first of two periods scored, the first is in the term's total and
        // the second is not; with neither scored, both are.
        return !termCounts(term) || counts(id, exam);
    }
    // A term's total in the year's: all of them while the year has nothing scored.
    bool inGrandTotal(const StudentTermEvaluationModel& term) const { return !m_anyCounted || termCounts(term); }

private:
    QSet<QString> m_counted;
    bool m_anyCounted = false;
};

// The MAX row heading a group of courses (any rows with period and exam maxima): for each period
// and exam the largest maximum among them, then each term's sum of those, then the year's (the
// totals by the counted columns' rule).
template <typename Course>
GradingRow groupMaxRow(const QList<StudentTermEvaluationModel>& terms, const QList<Course>& courses,
                       const CountedColumns& counted = {}) {
    GradingRow row{GradingRow::Kind::max, {}};
    row.cells << GradingCell{QString(), GradingCellRole::maxLabel}
              << GradingCell{QStringLiteral("MAX"), GradingCellRole::maxLabel, true};
    double grand = 0;
    for (const StudentTermEvaluationModel& term : terms) {
        double termSum = 0;
        // The cell is added whether or not the column counts, or later cells would shift left;
        // only the sum depends on counting. With maxima 10 and 20 in the group the cell reads 20,
        // and a course without a maximum for this id is taken as 0.
        auto add = [&](qint64 id, bool exam) {
            double best = 0;
            for (const Course& c : courses) best = std::max(best, (exam ? c.examMaxes : c.periodMaxes).value(id, 0));
            if (counted.inTermTotal(term, id, exam)) termSum += best;
            row.cells << GradingCell{Layout::formatGradingNumber(best), GradingCellRole::maxValue, true};
        };
        for (const StudentPeriodModel& p : term.periods) add(p.id, false);
        for (const StudentExamModel& e : term.exams) add(e.id, true);
        if (counted.inGrandTotal(term)) grand += termSum;
        row.cells << totalCell(termSum, GradingCellRole::termTotal);
    }
    row.cells << totalCell(grand, GradingCellRole::grandTotal);
    return row;
}

// The computed values of one course row, column by column, kept as numbers for the summary rows.
struct CourseValues {
    QList<CellValue> perTermCells;  // periods then exams, term after term
};

// Holds one run's state for the class data form. It keeps a reference to the data and a pointer
// into it, so the data must outlive the object. Call run() once per object, because it appends to
// m_allRows without clearing it.
class GridComputation {
public:
    GridComputation(const StudentGradingTableData& data, bool usesProclamations)
        : m_data(data),
          m_proclamations(usesProclamations),
          m_courses(data.classCourses ? &*data.classCourses : nullptr) {}

    // The order matters: m_allRows must be complete before countedColumns() scans it, and
    // m_counted must be set before any MAX, course or summary row is built, since their totals
    // consult it.
    StudentGradingGrid run() {
        StudentGradingGrid grid;
        grid.columns = columns();
        grid.rows << headerRow();
        for (const StudentGradingDomainGroup& domain : m_data.groups)
            for (const StudentGradingMaxGroup& group : domain.maxGroups) m_allRows << group.courses;
        m_counted = countedColumns();
        // Numbering runs on across groups and domains and does not restart under a new banner.
        int number = 0;
        for (const StudentGradingDomainGroup& domain : m_data.groups) {
            if (domain.isEmpty()) continue;
            grid.hasCourses = true;
            grid.rows << GradingRow{GradingRow::Kind::banner,
                                    {GradingCell{domain.title, GradingCellRole::banner, true, false, true}}};
            for (const StudentGradingMaxGroup& group : domain.maxGroups) {
                if (group.courses.isEmpty()) continue;
                grid.rows << groupMaxRow(m_data.terms, group.courses, m_counted);
                for (const StudentGradingCourseData& course : group.courses) grid.rows << courseRow(course, ++number);
            }
        }
        // Without a single course the header is dropped too, so the grid has no rows at all,
        // though its columns remain filled.
        if (!grid.hasCourses) {
            grid.rows.clear();
            return grid;
        }
        grid.rows << summaryRows();
        return grid;
    }

private:
    // A course row's entry in a period (or an exam) of the payload.
    auto periodEntry() const {
        // The lambda captures this, so it must not outlive the computation. Because the return
        // type is deduced, this definition has to stay above the members that call it.
        return [this](const StudentPeriodModel& p, const StudentGradingCourseData& c) {
            return Layout::findPeriodCourseOrEmpty(p, c, m_courses, m_data.untaughtContext);
        };
    }
    auto examEntry() const {
        return [this](const StudentExamModel& e, const StudentGradingCourseData& c) {
            return Layout::findExamCourseOrEmpty(e, c, m_courses, m_data.untaughtContext);
        };
    }

    // The periods and exams in which at least one course row has a score, and those not shown yet
    // (not proclaimed): these count in the maxima while what was obtained waits for them.
    CountedColumns countedColumns() const {
        QSet<QString> counted;
        // A hidden slot counts at once and skips the search. For a visible one the first row with
        // a score settles it. The maximum passed is 0 and visibility is forced to true because
        // only the presence of a score is read here.
        const auto note = [&](const auto& slot, bool visible, bool exam, const auto& find) {
            bool counts = !visible;
            for (qsizetype i = 0; !counts && i < m_allRows.size(); ++i)
                counts = cellValue(find(slot, m_allRows[i]), 0, true).score.has_value();
            if (counts) counted.insert(CountedColumns::key(slot.id, exam));
        };
        for (const StudentTermEvaluationModel& term : m_data.terms) {
            for (const StudentPeriodModel& p : term.periods)
                note(p, periodVisible(p, m_proclamations), false, periodEntry());
            for (const StudentExamModel& e : term.exams)
                note(e, examVisible(e, m_proclamations), true, examEntry());
        }
        return CountedColumns(std::move(counted), m_data.terms);
    }

    // Sets the sequence that headerRow, groupMaxRow, courseRow and summaryRows must follow, cell
    // for cell.
    QList<GradingColumnKind> columns() const {
        QList<GradingColumnKind> out{GradingColumnKind::number, GradingColumnKind::title};
        for (const StudentTermEvaluationModel& term : m_data.terms) {
            for (qsizetype i = 0; i < term.periods.size() + term.exams.size(); ++i) out << GradingColumnKind::score;
            out << GradingColumnKind::termTotal;
        }
        out << GradingColumnKind::grandTotal;
        return out;
    }

    GradingRow headerRow() const {
        GradingRow row{GradingRow::Kind::header, {}};
        row.cells << GradingCell{QStringLiteral("Nº"), GradingCellRole::headerCell, true}
                  << GradingCell{QStringLiteral("COURS"), GradingCellRole::headerCell, true};
        for (const StudentTermEvaluationModel& term : m_data.terms) {
            for (const StudentPeriodModel& p : term.periods)
                row.cells << GradingCell{p.shortLabel(), GradingCellRole::headerGroup, true};
            for (const StudentExamModel& e : term.exams)
                row.cells << GradingCell{e.shortLabel(), GradingCellRole::headerGroup, true};
            row.cells << GradingCell{QStringLiteral("TOT"), GradingCellRole::headerTerm, true};
        }
        row.cells << GradingCell{QStringLiteral("TOT GEN"), GradingCellRole::headerCell, true};
        return row;
    }

    // Totals are optional: they start at 0 and, once reset, stay empty for the rest of the row,
    // because later scores are added only to a total that still exists.
    GradingRow courseRow(const StudentGradingCourseData& course, int number) const {
        GradingRow row{GradingRow::Kind::course, {}};
        row.cells << GradingCell{StudentGradingGridBuilder::courseNumber(number), GradingCellRole::row}
                  << GradingCell{course.title, GradingCellRole::row, false, false, true};
        std::optional<double> grand = 0.0;
        double grandMax = 0;
        for (const StudentTermEvaluationModel& term : m_data.terms) {
            std::optional<double> total = 0.0;
            double termMax = 0;  // the course's maxima of the columns its term total counts
            auto addCell = [&](const CellValue& v, double plainMax, bool visible, qint64 id, bool exam) {
                row.cells << GradingCell{Layout::formatOptionalScore(v.score), GradingCellRole::row, false,
                                         Layout::isFailingScore(v.score, v.max)};
                // The term's maximum grows by the plain maximum, whereas the cell's own failing
                // test above uses v.max, which may be the proclaimed one.
                if (m_counted.inTermTotal(term, id, exam)) termMax += plainMax;
                // A missing score in a visible column leaves the total standing, and only a hidden
                // column empties it. With 12 out of 20 in one period and no score in a second
                // counted one, also out of 20, the total is 12 and is tested against 40.
                if (v.score) {
                    if (total) *total += *v.score;
                } else if (!visible) {
                    total.reset();
                }
            };
            for (const StudentPeriodModel& p : term.periods) {
                const bool visible = periodVisible(p, m_proclamations);
                const auto entry = Layout::findPeriodCourseOrEmpty(p, course, m_courses, m_data.untaughtContext);
                addCell(cellValue(entry, entry.maxPeriod, visible), entry.maxPeriod, visible, p.id, false);
            }
            for (const StudentExamModel& e : term.exams) {
                const bool visible = examVisible(e, m_proclamations);
                const auto entry = Layout::findExamCourseOrEmpty(e, course, m_courses, m_data.untaughtContext);
                addCell(cellValue(entry, entry.maxExam, visible), entry.maxExam, visible, e.id, true);
            }
            // Runs after all the term's cells, so a term not fully proclaimed shows no total even
            // if each column read so far had a score.
            if (!Layout::isTermFullyProclaimed(term, m_proclamations)) total.reset();
            row.cells << GradingCell{Layout::formatOptionalScore(total), GradingCellRole::termTotal, true,
                                     Layout::isFailingScore(total, termMax)};
            // The term's cell is already in the row, so skipping here affects only the year. With
            // 45 out of 60 in the first term and nothing scored in the second, the year is tested
            // as 45 out of 60, not against both terms' maxima.
            if (!m_counted.inGrandTotal(term)) continue;  // nothing scored in it yet
            if (total && grand)
                *grand += *total;
            else
                grand.reset();
            grandMax += termMax;
        }
        if (!Layout::areAllTermsFullyProclaimed(m_data.terms, m_proclamations)) grand.reset();
        row.cells << GradingCell{Layout::formatOptionalScore(grand), GradingCellRole::grandTotal, true,
                                 Layout::isFailingScore(grand, grandMax)};
        return row;
    }

    // The obtained sum of one period or exam over every row; none when it is hidden or a row has no score.
    template <typename Slot, typename Finder>
    std::optional<double> slotScoreSum(const Slot& slot, bool visible, Finder find) const {
        // Stricter than a course row's total: a single course without a score voids the whole sum,
        // so OBTENU is never a partial figure set against the full maximum.
        if (!visible) return std::nullopt;
        double sum = 0;
        for (const StudentGradingCourseData& course : m_allRows) {
            const auto entry = find(slot, course);
            const CellValue v = cellValue(entry, 0, true);
            if (!v.score) return std::nullopt;
            sum += *v.score;
        }
        return sum;
    }

    // Works in two passes: first one Column per score, term total and year total, then the same
    // list rendered three times as maximum, obtained and percentage. The three rows thus agree on
    // which columns were counted.
    QList<GradingRow> summaryRows() const {
        struct Column {
            double max = 0;
            std::optional<double> obtained;
            GradingCellRole role = GradingCellRole::summaryMax;  // summary roles stand for "tinted"
        };
        QList<Column> values;
        std::optional<double> grandObtained = 0.0;
        double grandMax = 0;
        const auto periodFinder = periodEntry();
        const auto examFinder = examEntry();
        bool anyTermCounted = false;
        for (const StudentTermEvaluationModel& term : m_data.terms) {
            double termMax = 0;
            // None while nothing of the term is scored: there is no total to show yet.
            std::optional<double> termObtained;
            if (m_counted.termCounts(term)) termObtained = 0.0;
            // The column is recorded before the counting test, so an uncounted slot still shows
            // its own figures but neither adds to the term's total nor empties it.
            auto addSlot = [&](double max, std::optional<double> obtained, qint64 id, bool exam) {
                values << Column{max, obtained};
                if (!m_counted.inTermTotal(term, id, exam)) return;
                termMax += max;
                // A counted slot without an obtained sum empties the term's total for good, since
                // later slots find termObtained unset.
                if (obtained && termObtained)
                    *termObtained += *obtained;
                else
                    termObtained.reset();
            };
            for (const StudentPeriodModel& p : term.periods) {
                // Summed over every course, unlike a MAX row, which takes the largest: maxima of
                // 10, 10 and 20 give 40 here.
                double max = 0;
                for (const StudentGradingCourseData& c : m_allRows) max += c.periodMaxes.value(p.id, 0);
                addSlot(max, slotScoreSum(p, periodVisible(p, m_proclamations), periodFinder), p.id, false);
            }
            for (const StudentExamModel& e : term.exams) {
                double max = 0;
                for (const StudentGradingCourseData& c : m_allRows) max += c.examMaxes.value(e.id, 0);
                addSlot(max, slotScoreSum(e, examVisible(e, m_proclamations), examFinder), e.id, true);
            }
            if (!Layout::isTermFullyProclaimed(term, m_proclamations)) termObtained.reset();
            // Must follow the term's slots and precede the skip below, so that the total column
            // exists even for a term left out of the year.
            values << Column{termMax, termObtained, GradingCellRole::termTotal};
            if (!m_counted.inGrandTotal(term)) continue;
            anyTermCounted = anyTermCounted || m_counted.termCounts(term);
            grandMax += termMax;
            if (termObtained && grandObtained)
                *grandObtained += *termObtained;
            else
                grandObtained.reset();
        }
        // With no terms at all the loop never runs and grandObtained is still 0; the
        // anyTermCounted test is what empties it then.
        if (!anyTermCounted || !Layout::areAllTermsFullyProclaimed(m_data.terms, m_proclamations))
            grandObtained.reset();
        values << Column{grandMax, grandObtained, GradingCellRole::grandTotal};

        const struct {
            const char* label;
            GradingCellRole tint;
        } kinds[] = {{"MAX GÉN", GradingCellRole::summaryMax},
                     {"OBTENU", GradingCellRole::summaryObtained},
                     {"%", GradingCellRole::summaryPercent}};
        QList<GradingRow> rows;
        for (int k = 0; k < 3; ++k) {
            GradingRow row{GradingRow::Kind::summary, {}};
            row.cells << GradingCell{QString(), kinds[k].tint, true}
                      << GradingCell{QString::fromUtf8(kinds[k].label), kinds[k].tint, true};
            for (const Column& c : values) {
                // summaryMax acts as a placeholder that takes the tint of the row being built;
                // term and year totals keep their own role in all three rows.
                const GradingCellRole role = c.role == GradingCellRole::summaryMax ? kinds[k].tint : c.role;
                QString text;
                if (k == 0)
                    text = Layout::formatGradingNumber(c.max);
                else if (k == 1)
                    text = Layout::formatOptionalScore(c.obtained);
                else
                    text = StudentGradingGridBuilder::formatPercent(c.obtained, c.max);
                row.cells << GradingCell{text, role, true};
            }
            rows << row;
        }
        return rows;
    }

    const StudentGradingTableData& m_data;
    const bool m_proclamations;
    // Points into m_data, or is null when the data carries no class courses; it is handed as such
    // to the Layout lookups.
    const QList<CourseModel>* m_courses;
    // Every course row in display order, across domains and groups; the counting and the summary
    // sums run over it.
    QList<StudentGradingCourseData> m_allRows;
    CountedColumns m_counted;
};

// A row of the student's own sheet: the payload course id and its maxima.
struct OwnCourse {
    qint64 id = 0;
    QString title;
    QHash<qint64, double> periodMaxes;
    QHash<qint64, double> examMaxes;
};

// Only an unset abbreviation falls back to the title; one that is set but empty is used as it is.
QString ownHeaderLabel(const std::optional<QString>& abbreviation, const QString& title) {
    return abbreviation ? *abbreviation : title;
}

// The course `id` among the courses of one period or exam, a blank one (no score, maximum 0)
// when that period or exam does not list it.
template <typename Entry>
Entry ownCourseEntry(const QList<Entry>& courses, qint64 id) {
    const auto it = std::find_if(courses.cbegin(), courses.cend(), [id](const Entry& e) { return e.id == id; });
    return it != courses.cend() ? *it : Entry{};
}

}  // namespace

QString StudentGradingGridBuilder::courseNumber(int number) {
    // Pads to two digits: 7 gives "07." and 123 gives "123.".
    return QStringLiteral("%1.").arg(number, 2, 10, QLatin1Char('0'));
}

QString StudentGradingGridBuilder::formatPercent(std::optional<double> obtained, double max) {
    // Written as a negated comparison so that a NaN maximum gives a dash too. An obtained 0 is not
    // missing: 0 out of 20 reads "0.0%", and 45 out of 60 reads "75.0%".
    if (!obtained || !(max > 0)) return QStringLiteral("-");
    const double percent = *obtained / max * 100;
    if (!std::isfinite(percent)) return QStringLiteral("-");
    return QString::number(percent, 'f', 1) + QLatin1Char('%');
}

StudentGradingGrid StudentGradingGridBuilder::build(const StudentGradingTableData& data, bool usesProclamations) {
    return GridComputation(data, usesProclamations).run();
}

// No proclamation test is made in this form: totals are plain sums over all columns, and a missing
// score adds 0 instead of emptying them.
StudentGradingGrid StudentGradingGridBuilder::buildOwnSheet(const QList<StudentTermEvaluationModel>& shownTerms) {
    // Header, grouping and rows must all walk this preprocessed list and not the argument, so that
    // their columns line up.
    const QList<StudentTermEvaluationModel> terms = StudentGradingLayout::preprocessTerms(shownTerms);
    StudentGradingGrid grid;
    grid.failingBackground = true;
    grid.columns = {GradingColumnKind::number, GradingColumnKind::title};
    GradingRow header{GradingRow::Kind::header, {}};
    header.cells << GradingCell{QStringLiteral("Nº"), GradingCellRole::headerCell, true}
                 << GradingCell{QStringLiteral("COURS"), GradingCellRole::headerCell, true};
    QList<OwnCourse> courses;
    QHash<qint64, qsizetype> at;
    // Finds or creates the course's row; the first occurrence fixes its title. The map holds an
    // index because the list may move its elements as it grows. For the same reason the returned
    // reference is good only until the next call, and the callers use it within one statement.
    auto rowFor = [&](qint64 id, const QString& title) -> OwnCourse& {
        auto found = at.find(id);
        if (found == at.end()) {
            found = at.insert(id, courses.size());
            courses << OwnCourse{id, title, {}, {}};
        }
        return courses[*found];
    };
    for (const StudentTermEvaluationModel& term : terms) {
        for (const StudentPeriodModel& p : term.periods) {
            header.cells << GradingCell{ownHeaderLabel(p.abbreviation, p.title), GradingCellRole::headerGroup, true};
            grid.columns << GradingColumnKind::score;
            for (const StudentPeriodCourseModel& c : p.courses)
                rowFor(c.id, c.title).periodMaxes.insert(p.id, c.maxPeriod);
        }
        for (const StudentExamModel& e : term.exams) {
            header.cells << GradingCell{ownHeaderLabel(e.abbreviation, e.title), GradingCellRole::headerGroup, true};
            grid.columns << GradingColumnKind::score;
            for (const StudentExamCourseModel& c : e.courses) rowFor(c.id, c.title).examMaxes.insert(e.id, c.maxExam);
        }
        header.cells << GradingCell{QStringLiteral("TOT ") + term.title, GradingCellRole::headerTerm, true};
        grid.columns << GradingColumnKind::termTotal;
    }
    header.cells << GradingCell{QStringLiteral("TOT GEN"), GradingCellRole::headerCell, true};
    grid.columns << GradingColumnKind::grandTotal;
    // The columns are filled by now, but the header has not been added, so a sheet without courses
    // has no rows.
    if (courses.isEmpty()) return grid;
    grid.hasCourses = true;
    grid.rows << header;

    // Groups by the maximum in the first period of the first shown term that has periods.
    auto primaryMax = [&terms](const OwnCourse& c) -> double {
        for (const StudentTermEvaluationModel& term : terms)
            if (!term.periods.isEmpty()) return c.periodMaxes.value(term.periods.first().id, 0);
        return 0;
    };
    // Distinct values in ascending order: courses with 20, 10 and 20 give the groups 10 and 20,
    // and any group at 0 comes first. Exact comparison of doubles works because primaryMax returns
    // the same stored value each time, here and when the group is filled.
    QList<double> maxima;
    for (const OwnCourse& c : courses)
        if (!maxima.contains(primaryMax(c))) maxima << primaryMax(c);
    std::sort(maxima.begin(), maxima.end());

    int number = 0;
    for (double groupMax : maxima) {
        QList<OwnCourse> group;
        for (const OwnCourse& c : courses)
            if (primaryMax(c) == groupMax) group << c;
        // Titles compare by character code, so capitals sort before lower case and accented
        // letters after plain ones. Being stable, the sort keeps courses with equal titles in the
        // order they were first met.
        std::stable_sort(group.begin(), group.end(),
                         [](const OwnCourse& a, const OwnCourse& b) { return a.title < b.title; });

        grid.rows << groupMaxRow(terms, group);

        for (const OwnCourse& c : group) {
            GradingRow row{GradingRow::Kind::course, {}};
            row.cells << GradingCell{courseNumber(++number), GradingCellRole::row}
                      << GradingCell{c.title, GradingCellRole::row, false, false, true};
            double grand = 0;
            for (const StudentTermEvaluationModel& term : terms) {
                double total = 0;
                auto add = [&](double score, double courseMax) {
                    // Below 50 percent is failing: 9 out of 20 is 45 and is marked, 10 out of 20
                    // is not. A maximum of 0 avoids the division and counts as 0 percent, so a
                    // course this period or exam does not list is marked as well.
                    const double percent = courseMax > 0 ? score / courseMax * 100 : 0;
                    row.cells << GradingCell{StudentGradingLayout::formatGradingNumber(score), GradingCellRole::row,
                                             false, percent < 50};
                    total += score;
                };
                for (const StudentPeriodModel& p : term.periods) {
                    const StudentPeriodCourseModel entry = ownCourseEntry(p.courses, c.id);
                    add(entry.getTotalNormalizedScore(), entry.maxPeriod);
                }
                for (const StudentExamModel& e : term.exams) {
                    const StudentExamCourseModel entry = ownCourseEntry(e.courses, c.id);
                    add(entry.getTotalNormalizedScore(), entry.maxExam);
                }
                grand += total;
                row.cells << totalCell(total, GradingCellRole::termTotal);
            }
            row.cells << totalCell(grand, GradingCellRole::grandTotal);
            grid.rows << row;
        }
    }
    return grid;
}
