/*
 * Turns a course's grading data, the class's own maximum records and the cached scores into the
 * finished cells of a grading table. build takes its column blocks from termGroups and runs
 * columnCalc once per column; that picks the applicable record through gradingRecord and gathers
 * evaluation maxima and embedded scores, so studentValue has only lookups left to do per student.
 * Periods and exams share the same templates, with PeriodSide and ExamSide supplying what differs.
 * No state survives a call. All columns are computed before the first row, because the MAX row and
 * the failure tints need the term and general maxima.
 */
#include "features/class_workspace/domain/class_grading_calculator.h"

#include "features/academic/domain/max_points_choice.h"
#include "features/class_workspace/domain/class_course_columns.h"

#include "core/utils/json_parse.h"

#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace ClassGrading {

namespace {

// Every text under which a record may name the course, without blanks or repeats. The integer id
// as text is among them, so the list is never empty: a course with id 7 and no uuid still answers
// to "7".
QStringList courseKeys(const CourseModel& course) {
    QStringList keys;
    const QString idText = QString::number(course.id);
    const QString routeId = course.uuid.value_or(idText);
    for (const QString& k : {course.uuid.value_or(QString()), routeId, course.apiUuid().value_or(routeId), idText})
        if (!k.isEmpty() && !keys.contains(k)) keys << k;
    return keys;
}

// Tries the identifiers from the cheapest to the deepest and stops at the first that agrees. A
// disagreement never rejects the record by itself: a different integer id still leaves the
// reference text and the nested course to be tried.
template <typename Record>
bool recordMatchesCourse(const Record& record, const CourseModel& course) {
    // 0 stands for an absent id, so it must not count as agreement with a course whose id is 0
    // too.
    if (record.courseId != 0 && record.courseId == course.id) return true;
    const QStringList keys = courseKeys(course);
    const QString text = record.courseRef.value_or(QString()).trimmed();
    if (!text.isEmpty() && keys.contains(text)) return true;
    if (!record.course) return false;
    const JsonObject& nested = *record.course;
    const qint64 nestedId = JsonParse::modelId(JsonParse::field(nested, "id"));
    if (nestedId == course.id) return true;
    const std::optional<QString> nestedUuid = JsonParse::asText(nested, "uuid");
    if (nestedUuid && !nestedUuid->isEmpty() && course.uuid && *nestedUuid == *course.uuid) return true;
    // The nested course is reduced to a route id the way courseKeys does it, uuid first and
    // integer id otherwise, so that the two texts can be compared.
    const QString nestedRoute = nestedUuid && !nestedUuid->isEmpty() ? *nestedUuid : QString::number(nestedId);
    if (keys.contains(nestedRoute)) return true;
    const QString nestedApi = JsonParse::isUuid(nestedUuid) ? *nestedUuid : nestedRoute;
    return keys.contains(nestedApi);
}

// What the two sides differ in.
struct PeriodSide {
    using Column = PeriodModel;
    using Record = MaxPeriodModel;
    // Start of the score keys in ClassGradingInput::scores. It has to equal the prefix used by
    // whoever fills that hash, or the lookups in studentValue find nothing.
    static constexpr const char* prefix = "p_";
    static const std::optional<QList<Column>>& termColumns(const TermModel& t) { return t.periods; }
    static const std::optional<QList<Record>>& records(const Column& c) { return c.maxPeriods; }
    static const std::optional<QList<JsonObject>>& evaluations(const Record& r) { return r.periodEvaluations; }
    static qint64 columnId(const Record& r) { return r.periodId; }
    static const std::optional<QString>& columnRef(const Record& r) { return r.periodRef; }
    // 0 means that no period is nested; findClassRecord skips that value, so a column id of 0
    // cannot match through a missing period.
    static qint64 nestedColumnId(const Record& r) { return r.period ? r.period->id : 0; }
    static bool references(const Record& r, const Column& c) { return r.referencesPeriod(c); }
    static const QList<Record>& classRecords(const ClassGradingInput& in) { return in.classMaxPeriods; }
};

// Has to offer the same member names as PeriodSide, since the templates below are written against
// those names. The different prefix keeps a period evaluation and an exam evaluation with the same
// id from sharing a score.
struct ExamSide {
    using Column = ExamModel;
    using Record = MaxExamModel;
    static constexpr const char* prefix = "e_";
    static const std::optional<QList<Column>>& termColumns(const TermModel& t) { return t.exams; }
    static const std::optional<QList<Record>>& records(const Column& c) { return c.maxExams; }
    static const std::optional<QList<JsonObject>>& evaluations(const Record& r) { return r.examEvaluations; }
    static qint64 columnId(const Record& r) { return r.examId; }
    static const std::optional<QString>& columnRef(const Record& r) { return r.examRef; }
    static qint64 nestedColumnId(const Record& r) { return r.exam ? r.exam->id : 0; }
    static bool references(const Record& r, const Column& c) { return r.referencesExam(c); }
    static const QList<Record>& classRecords(const ClassGradingInput& in) { return in.classMaxExams; }
};

// The first record in list order that names the id in one of three ways: integer id, reference
// text equal to the id's digits, or nested column. The course is not checked here, so the list
// must already belong to one course.
template <typename Side>
std::optional<typename Side::Record> findClassRecord(const QList<typename Side::Record>& list, qint64 id) {
    const QString idText = QString::number(id);
    for (const auto& r : list)
        if (Side::columnId(r) == id || Side::columnRef(r).value_or(QString()) == idText ||
            (Side::nestedColumnId(r) != 0 && Side::nestedColumnId(r) == id))
            return r;
    return std::nullopt;
}

template <typename Side>
bool matches(const typename Side::Record& r, const std::optional<CourseModel>& course) {
    return !course || recordMatchesCourse(r, *course);
}

// Picks one record in falling order of preference. The class list is searched twice in full, first
// by id and then by reference, so a later record that matches by id beats an earlier one that only
// refers to the column.
template <typename Side>
std::optional<typename Side::Record> gradingRecord(const ClassGradingInput& input,
                                                   const typename Side::Column& column) {
    const auto& list = Side::classRecords(input);
    if (auto own = findClassRecord<Side>(list, column.id)) return own;
    for (const auto& r : list)
        if (Side::references(r, column)) return r;
    const auto& nested = Side::records(column);
    // Without this exit the fallback at the end would call first() on an empty list. That fallback
    // also relies on onePerTarget leaving at least one record of a non-empty list.
    if (!nested || nested->isEmpty()) return std::nullopt;
    const QList<typename Side::Record> carried = MaxPointsChoice::onePerTarget(*nested);
    if (input.course)
        for (const auto& r : carried)
            if (recordMatchesCourse(r, *input.course)) return r;
    return carried.first();
}

// One student-independent pass over a column: its evaluations (in term, period, record order),
// their maxima, embedded scores summed per grading student, and the target maximum.
struct EvaluationCalc {
    qint64 id = 0;
    // Decides where studentValue looks: true means sumByStudent alone, false means the score hash
    // of the input.
    bool embedded = false;
    QHash<qint64, double> sumByStudent;  // embedded scores only
};

struct ColumnCalc {
    // False leaves the other fields at 0; the column then shows "-" and adds nothing to the term
    // maximum.
    bool hasRecord = false;
    // Maximum of the record gradingRecord chose. The MAX row, the term maximum and the failure
    // test use it, while scaling uses target.
    qint64 recordMax = 0;
    double evaluationMax = 0.0;  // E
    // Maximum of the record with the same id inside the terms. It stays 0 when the terms hold no
    // such record, and points are then left unscaled.
    double target = 0.0;         // T
    QList<EvaluationCalc> evaluations;
};

// The grading students a score belongs to.
struct StudentIndex {
    QSet<qint64> ids;
    // Keeps the first student listed under a route id; later ones with the same route id appear in
    // allByRoute only.
    QHash<QString, qint64> firstByRoute;
    QMultiHash<QString, qint64> allByRoute;

    explicit StudentIndex(const QList<GradingStudent>& students) {
        for (const GradingStudent& s : students) {
            ids.insert(s.id);
            if (!s.routeId.isEmpty()) {
                if (!firstByRoute.contains(s.routeId)) firstByRoute.insert(s.routeId, s.id);
                allByRoute.insert(s.routeId, s.id);
            }
        }
    }
    // Students that a score names by integer id or by text. A set is returned so that a student
    // matched both ways receives the score once.
    QSet<qint64> owners(qint64 studentId, const QString& text) const {
        QSet<qint64> out;
        if (ids.contains(studentId)) out.insert(studentId);
        // Entries with an equal key lie next to each other in a QMultiHash, so the walk can stop
        // at the first other key.
        if (!text.isEmpty())
            for (auto it = allByRoute.constFind(text); it != allByRoute.cend() && it.key() == text; ++it)
                out.insert(it.value());
        const qint64 resolved = text.isEmpty() ? studentId : firstByRoute.value(text, studentId);
        if (ids.contains(resolved)) out.insert(resolved);
        return out;
    }
};

// Does the work of a column that does not depend on the student. The record's maximum comes from
// gradingRecord, but evaluations are gathered from input.terms, from every record of this column
// that belongs to the course, not just from the chosen one.
template <typename Side>
ColumnCalc columnCalc(const ClassGradingInput& input, const typename Side::Column& column, const StudentIndex& index) {
    ColumnCalc calc;
    const auto record = gradingRecord<Side>(input, column);
    if (!record) return calc;
    calc.hasRecord = true;
    calc.recordMax = record->max;
    // A flag rather than a test on target, because a record found with maximum 0 is also a valid
    // find and must not be replaced by a later one.
    bool targetFound = false;
    for (const TermModel& term : input.terms) {
        const auto& columns = Side::termColumns(term);
        if (!columns) continue;
        for (const auto& c : *columns) {
            // Compared by id because the column may be the class's own copy, while the records and
            // evaluations are read from the copies in the terms.
            if (c.id != column.id) continue;
            const auto& records = Side::records(c);
            if (!records) continue;
            for (const auto& r : *records) {
                if (!matches<Side>(r, input.course)) continue;
                if (!targetFound && r.id == record->id) {
                    calc.target = double(r.max);
                    targetFound = true;
                }
                const auto& evaluations = Side::evaluations(r);
                if (!evaluations) continue;
                for (const JsonObject& json : *evaluations) {
                    const GradingEvaluation evaluation = readEvaluation(json);
                    // Counts whether or not anyone has a score, which is what makes a missing
                    // score weigh as 0 points.
                    calc.evaluationMax += evaluation.max;
                    EvaluationCalc e;
                    e.id = evaluation.id;
                    // One embedded score is enough to make the evaluation embedded for the whole
                    // class; a student absent from it is then not looked up in input.scores.
                    e.embedded = !evaluation.scores.isEmpty();
                    // Points are added, not replaced: two scores of one student in the same
                    // evaluation, 4 and 3, give 7.
                    for (const GradingEvaluation::Score& score : evaluation.scores)
                        for (const QSet<qint64> owners = index.owners(score.studentId, score.studentRef);
                             qint64 owner : owners)
                            e.sumByStudent[owner] += score.obtained;
                    calc.evaluations << e;
                }
            }
        }
    }
    return calc;
}

// Scales a student's points to the column's maximum. With 12 of 20 and 9 of 10 and a target of 10,
// the result is 21 / 30 × 10 = 7; if the second score is missing, it is 12 / 30 × 10 = 4. None
// means that nothing can be shown, which differs from a score of 0.
std::optional<double> studentValue(const ColumnCalc& calc, qint64 studentId, const char* prefix,
                                   const QHash<QString, double>& scores) {
    if (!calc.hasRecord) return std::nullopt;
    bool found = false;
    double obtained = 0.0;
    // The separator after the student id keeps keys apart: student 1 with evaluation 23 gives
    // "1_23", student 12 with evaluation 3 gives "12_3".
    const QString keyStart = QLatin1String(prefix) + QString::number(studentId) + QLatin1Char('_');
    for (const EvaluationCalc& e : calc.evaluations) {
        if (e.embedded) {
            const auto it = e.sumByStudent.constFind(studentId);
            if (it != e.sumByStudent.cend()) {
                found = true;
                obtained += it.value();
            }
        } else {
            const auto it = scores.constFind(keyStart + QString::number(e.id));
            if (it != scores.cend()) {
                found = true;
                obtained += it.value();
            }
        }
    }
    // A student without any score gets none instead of 0, so the cell reads "-" and is not tinted
    // as a failure. The test on evaluationMax also guards the division below.
    if (!found || calc.evaluationMax <= 0) return std::nullopt;
    // The clamp holds bonus points at the target: 22 of 20 with a target of 10 gives 10, not 11.
    if (calc.target > 0) return std::clamp(obtained / calc.evaluationMax * calc.target, 0.0, calc.target);
    return obtained;
}

// The first item stays when a later one shares its id or route id, so the order of the calls
// decides which copy is shown.
template <typename T>
void addOnce(QList<T>& list, const T& item) {
    for (const T& existing : list)
        if (existing.id == item.id || existing.routeId() == item.routeId()) return;
    list.append(item);
}

QString periodHeading(const PeriodModel& p) {
    if (p.abbreviation) return *p.abbreviation;
    if (p.title) return *p.title;
    return QStringLiteral("Période ") + QString::number(p.id);
}

QString examHeading(const ExamModel& e) {
    if (e.abbreviation) return *e.abbreviation;
    if (e.title) return *e.title;
    return QStringLiteral("EXAM");
}

}  // namespace

// Reads one evaluation without failing on gaps: a missing maximum becomes 0. When scores is not a
// list, the scores stay empty, and columnCalc then treats the evaluation as not embedded.
GradingEvaluation readEvaluation(const JsonObject& json) {
    GradingEvaluation e;
    const Json& id = JsonParse::field(json, "id");
    const std::optional<QString> uuid = JsonParse::asText(json, "uuid");
    e.id = JsonParse::modelId(id);
    // The uuid field may itself hold the number, so it is tried when id gives 0. The id matters
    // because the keys of input.scores end in it.
    if (e.id == 0 && uuid) e.id = JsonParse::modelId(JsonParse::field(json, "uuid"));
    const QString routeId = uuid && !uuid->isEmpty() ? *uuid : QString::number(e.id);
    e.ref = JsonParse::isUuid(uuid) ? *uuid : routeId;
    e.max = JsonParse::asDoubleOr(JsonParse::field(json, "max"), 0.0);
    if (const JsonArray* scores = JsonParse::asListOrNull(JsonParse::field(json, "scores")))
        for (const Json& item : *scores) {
            const JsonObject* score = item.if_object();
            if (!score) continue;
            // The same field is kept both as number and as text, since it may hold either an
            // integer id or a route id; StudentIndex::owners tries both.
            const Json& student = JsonParse::field(*score, "student_id");
            e.scores << GradingEvaluation::Score{
                JsonParse::modelId(student), JsonParse::asText(student).value_or(QString()).trimmed(),
                JsonParse::asDoubleOr(JsonParse::field(*score, "score_obtained"), 0.0)};
        }
    return e;
}

bool maxPeriodMatchesCourse(const MaxPeriodModel& record, const CourseModel& course) {
    return recordMatchesCourse(record, course);
}

bool maxExamMatchesCourse(const MaxExamModel& record, const CourseModel& course) {
    return recordMatchesCourse(record, course);
}

std::optional<MaxPeriodModel> findClassMaxPeriod(const QList<MaxPeriodModel>& classRecords, qint64 periodId) {
    return findClassRecord<PeriodSide>(classRecords, periodId);
}

std::optional<MaxExamModel> findClassMaxExam(const QList<MaxExamModel>& classRecords, qint64 examId) {
    return findClassRecord<ExamSide>(classRecords, examId);
}

std::optional<MaxPeriodModel> gradingMaxPeriod(const ClassGradingInput& input, const PeriodModel& period) {
    return gradingRecord<PeriodSide>(input, period);
}

std::optional<MaxExamModel> gradingMaxExam(const ClassGradingInput& input, const ExamModel& exam) {
    return gradingRecord<ExamSide>(input, exam);
}

// Merges the class's columns with those of the terms and groups them by term key. Terms set the
// block order; keys met only on periods, then only on exams, follow in the order first seen.
QList<GradingTermGroup> termGroups(const QList<TermModel>& terms, const QList<PeriodModel>& classPeriods,
                                   const QList<ExamModel>& classExams) {
    QHash<QString, QList<PeriodModel>> periods;
    QHash<QString, QList<ExamModel>> exams;
    QStringList periodKeys;
    QStringList examKeys;
    auto addPeriod = [&](const PeriodModel& p) {
        const QString key = ClassCourseColumns::termKeyOf(p);
        if (!periods.contains(key)) periodKeys << key;
        addOnce(periods[key], p);
    };
    auto addExam = [&](const ExamModel& e) {
        const QString key = ClassCourseColumns::termKeyOf(e);
        if (!exams.contains(key)) examKeys << key;
        addOnce(exams[key], e);
    };
    // Class columns go in before those of the terms, so addOnce keeps the class's copy of a column
    // present in both.
    for (const PeriodModel& p : classPeriods) addPeriod(p);
    for (const ExamModel& e : classExams) addExam(e);
    for (const TermModel& t : terms) {
        if (t.periods)
            for (const PeriodModel& p : *t.periods) addPeriod(p);
        if (t.exams)
            for (const ExamModel& e : *t.exams) addExam(e);
    }
    for (auto& list : periods) ClassCourseColumns::sortPeriods(list);
    for (auto& list : exams) ClassCourseColumns::sortExams(list);
    QStringList order;
    for (const TermModel& t : terms) {
        // Has to be built the same way as the keys from termKeyOf, or a term's columns end up in a
        // separate block after the listed terms.
        const QString key = t.apiUuid().value_or(t.routeId());
        if (!order.contains(key)) order << key;
    }
    for (const QString& k : periodKeys)
        if (!order.contains(k)) order << k;
    for (const QString& k : examKeys)
        if (!order.contains(k)) order << k;
    QList<GradingTermGroup> groups;
    for (const QString& key : order) {
        GradingTermGroup g;
        g.periods = periods.value(key);
        g.exams = exams.value(key);
        if (g.periods.isEmpty() && g.exams.isEmpty()) continue;
        // Numbered after the empty blocks are skipped: if the first of three terms has no columns,
        // the second becomes "TOT 1".
        g.number = int(groups.size()) + 1;
        groups << g;
    }
    return groups;
}

// Exactly half passes: of 20, 9.9 fails and 10 does not. Without a positive maximum nothing fails.
bool isFailure(double value, double max) { return max > 0 && value < max * 0.5; }

QString formatScore(std::optional<double> value) {
    if (!value) return QStringLiteral("-");
    // Tested before rounding, so 12 prints as "12", 12.25 as "12.3" and 12.96 as "13.0" with its
    // decimal kept.
    if (*value == std::trunc(*value)) return QString::number(qint64(*value));
    // One decimal, a half going up as the decimal text of the value reads.
    const double rounded = std::floor(*value * 10.0 + 0.5) / 10.0;
    return QString::number(rounded, 'f', 1);
}

QString formatNumber(double value) { return value == 0 ? QStringLiteral("-") : formatScore(value); }

// Every row must follow the order of the headers: number, name, then for each block its periods,
// exams and total, and last the general total. A column added in one place has to be added in the
// header loop, the MAX row and the student rows alike.
ClassGradingTable build(const ClassGradingInput& input) {
    ClassGradingTable table;
    if (input.students.isEmpty()) {
        table.emptyText = QStringLiteral("Aucun élève inscrit dans cette classe");
        return table;
    }
    const QList<GradingTermGroup> groups = termGroups(input.terms, input.classPeriods, input.classExams);
    if (groups.isEmpty()) {
        table.emptyText = QStringLiteral("Aucune période ou examen configuré pour ce cours");
        return table;
    }
    const StudentIndex index(input.students);
    struct GroupCalc {
        QList<ColumnCalc> periods;
        QList<ColumnCalc> exams;
        double max = 0.0;
    };
    QList<GroupCalc> calcs;
    double generalMax = 0.0;
    table.headers << QStringLiteral("Nº") << QStringLiteral("NOM, POST-NOM ET PRENOM");
    table.widths << 50 << 240;
    for (const GradingTermGroup& g : groups) {
        GroupCalc gc;
        for (const PeriodModel& p : g.periods) {
            gc.periods << columnCalc<PeriodSide>(input, p, index);
            if (gc.periods.last().hasRecord) gc.max += double(gc.periods.last().recordMax);
            table.headers << periodHeading(p);
            table.widths << 70;
        }
        for (const ExamModel& e : g.exams) {
            gc.exams << columnCalc<ExamSide>(input, e, index);
            if (gc.exams.last().hasRecord) gc.max += double(gc.exams.last().recordMax);
            table.headers << examHeading(e);
            table.widths << 70;
        }
        table.headers << QStringLiteral("TOT ") + QString::number(g.number);
        table.widths << 70;
        generalMax += gc.max;
        calcs << gc;
    }
    table.headers << QStringLiteral("T.G");
    table.widths << 70;

    auto maxCell = [](const ColumnCalc& c) {
        return ClassGradingCell{c.hasRecord && c.recordMax >= 1 ? QString::number(c.recordMax) : QStringLiteral("-")};
    };
    // The flags after the text are header, alignStart and tint, in that order.
    QList<ClassGradingCell> maxRow{ClassGradingCell{}, ClassGradingCell{QStringLiteral("MAX"), true, true, GradingTint::shaded}};
    for (const GroupCalc& gc : calcs) {
        for (const ColumnCalc& c : gc.periods) maxRow << maxCell(c);
        for (const ColumnCalc& c : gc.exams) maxRow << maxCell(c);
        maxRow << ClassGradingCell{formatNumber(gc.max), true, false, GradingTint::shaded};
    }
    maxRow << ClassGradingCell{formatNumber(generalMax), true, false, GradingTint::shaded};
    table.rows << maxRow;

    int number = 0;
    for (const GradingStudent& s : input.students) {
        QList<ClassGradingCell> row{ClassGradingCell{QString::number(++number)},
                               ClassGradingCell{s.name.isEmpty() ? QStringLiteral("N/A") : s.name, false, true}};
        std::optional<double> general;
        auto valueCell = [&](const ColumnCalc& c, const char* prefix, std::optional<double>& termTotal) {
            const std::optional<double> v = studentValue(c, s.id, prefix, input.scores);
            // The total stays none until a first value arrives, so a term without any score shows
            // "-" instead of 0.
            if (v) termTotal = termTotal.value_or(0.0) + *v;
            const bool failing = v && isFailure(*v, double(c.recordMax));
            row << ClassGradingCell{formatScore(v), false, false, failing ? GradingTint::failing : GradingTint::none};
        };
        for (const GroupCalc& gc : calcs) {
            std::optional<double> termTotal;
            for (const ColumnCalc& c : gc.periods) valueCell(c, PeriodSide::prefix, termTotal);
            for (const ColumnCalc& c : gc.exams) valueCell(c, ExamSide::prefix, termTotal);
            if (termTotal) general = general.value_or(0.0) + *termTotal;
            // Measured against the whole block, columns without a value included: 8 of 10 in one
            // period and nothing in another of 10 gives 8 of 20, a failure.
            const bool failing = termTotal && isFailure(*termTotal, gc.max);
            row << ClassGradingCell{formatScore(termTotal), true, false,
                               failing ? GradingTint::failing : GradingTint::termTotal};
        }
        const bool failing = general && isFailure(*general, generalMax);
        row << ClassGradingCell{formatScore(general), true, false,
                           failing ? GradingTint::grandFailing : GradingTint::grandTotal};
        table.rows << row;
    }
    return table;
}

}  // namespace ClassGrading
