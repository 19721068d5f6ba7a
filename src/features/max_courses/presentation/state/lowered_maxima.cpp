/*
 * Counts the marks that stand under maxima about to be lowered and words the question put to the
 * user about them. countMarks starts the reads, marksOfClass goes through the evaluations of one
 * class and course, and loweredOf decides which of them hang on a lowered maximum. The total then
 * goes to question, which turns it into text or into nothing. No state is kept between calls, and
 * a failed read leaves countMarks as an exception, after which question can still be called
 * without a count.
 */
#include "features/max_courses/presentation/state/lowered_maxima.h"

#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"

#include <QSet>

#include <vector>

namespace LoweredMaxima {

namespace {

// The member is chosen at compile time, so one loweredOf serves period records and exam records
// although their column id has a different name.
template <class Record>
qint64 columnOf(const Record& record) {
    if constexpr (requires { record.periodId; })
        return record.periodId;
    else
        return record.examId;
}

// Whether an evaluation hangs on one of the lowered maxima of its course.
template <class Evaluation>
const Lowered* loweredOf(const Evaluation& e, const QList<Lowered>& lowered, MaxColumnType type) {
    for (const Lowered& l : lowered) {
        if (l.type != type) continue;
        // A maxId of 0 counts as no id and is not looked up as the text "0".
        if ((e.maxId != 0 && l.recordKeys.contains(QString::number(e.maxId))) ||
            (e.maxRef && l.recordKeys.contains(e.maxRef->trimmed())))
            return &l;
        if (e.maxRecord) {
            if (e.maxRecord->uuid && l.recordKeys.contains(*e.maxRecord->uuid)) return &l;
            // Last resort when neither id nor uuid is among recordKeys: the record's own column,
            // where 0 again means none.
            const qint64 column = columnOf(*e.maxRecord);
            if (column != 0 && column == l.columnId) return &l;
        }
    }
    return nullptr;
}

// Parameters are taken by value because countMarks stores the tasks and awaits them later, when
// its loop variables are gone.
template <class Evaluations, class Scores>
QCoro::Task<int> marksOfClass(QString classRef, QString courseRef, QString schoolYearRef, QList<Lowered> lowered,
                              MaxColumnType type) {
    const Evaluations evaluations;
    const Scores scores;
    int marks = 0;
    const auto list = co_await evaluations.list(classRef, courseRef, schoolYearRef);
    for (const auto& e : list) {
        if (!loweredOf(e, lowered, type)) continue;
        // The cheapest source wins: a given count, then the scores that came along, and a request
        // of its own when both are missing.
        if (e.scoresCount) {
            marks += int(*e.scoresCount);
        } else if (e.scores) {
            marks += int(e.scores->size());
        } else {
            const std::optional<QString> room = classRef;
            const std::optional<QString> evaluation = e.routeId();
            const auto typed = co_await scores.list(room, evaluation);
            marks += int(typed.size());
        }
    }
    co_return marks;
}

}  // namespace

QCoro::Task<int> countMarks(QList<Lowered> lowered, QStringList classRefs, QString schoolYearRef) {
    // One task per class, course and kind, all started before the first is awaited.
    std::vector<QCoro::Task<int>> reads;
    QSet<QString> asked;
    for (const Lowered& l : std::as_const(lowered)) {
        // The suffix keeps periods and exams apart. Two lowered periods and one lowered exam of
        // course "C1" give the keys "C1|p" and "C1|e", so three classes lead to six reads, not
        // nine.
        const QString key =
            l.courseRef + (l.type == MaxColumnType::period ? QStringLiteral("|p") : QStringLiteral("|e"));
        if (asked.contains(key)) continue;
        asked.insert(key);
        for (const QString& room : std::as_const(classRefs)) {
            if (l.type == MaxColumnType::period)
                reads.push_back(marksOfClass<PeriodEvaluationsRemoteDataSource, PeriodEvaluationScoresRemoteDataSource>(
                    room, l.courseRef, schoolYearRef, lowered, l.type));
            else
                reads.push_back(marksOfClass<ExamEvaluationsRemoteDataSource, ExamEvaluationScoresRemoteDataSource>(
                    room, l.courseRef, schoolYearRef, lowered, l.type));
        }
    }
    int marks = 0;
    for (auto& read : reads) marks += co_await std::move(read);
    co_return marks;
}

std::optional<QString> question(const QList<Lowered>& lowered, std::optional<int> marks) {
    // A count of 0 and a missing count differ: the first ends without a question, the second still
    // asks, under a heading that says the marks could not be counted.
    if (lowered.isEmpty() || (marks && *marks == 0)) return std::nullopt;
    QStringList lines;
    // Both titles go in through a single arg call, so a course title that contains "%2" is not
    // itself replaced. A line reads "• Maths, P1 : 20 → 10".
    for (const Lowered& l : lowered)
        lines << QStringLiteral("• %1, %2 : %3 → %4").arg(l.courseTitle, l.columnTitle).arg(l.from).arg(l.to);
    const QString head =
        marks ? QStringLiteral("%1 cote(s) déjà saisie(s) seront rapportées au nouveau maximum :").arg(*marks)
              : QStringLiteral(
                    "Les cotes déjà saisies n'ont pas pu être comptées ; elles seront rapportées au "
                    "nouveau maximum :");
    return head + u'\n' + lines.join(u'\n') + QStringLiteral("\n\nEnregistrer quand même ?");
}

}  // namespace LoweredMaxima
