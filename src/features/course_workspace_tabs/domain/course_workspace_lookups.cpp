/*
 * Names records and matches them to each other when ids, UUIDs and nested records may be partly
 * absent. The period and exam functions are thin wrappers over shared templates, so both kinds
 * follow the same rules. names() decides whether an evaluation belongs to a maximum; the lookups
 * and the retargeting both go through it, so a change there alters them together. Nothing is kept
 * between calls: lists go in, and copies or an empty optional come out.
 */
#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"

#include "features/academic/data/models/term_model.h"

#include "core/utils/json_parse.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace CourseWorkspaceLookups {

namespace {

// Reads a reference held as text through the JSON id parser, so that it can be compared with a
// numeric id.
qint64 numericForm(const QString& text) { return JsonParse::modelId(Json(JsonValue::fromQString(text))); }

QString trimmedOr(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

// With the term "Trimestre 1" and the title "P1" the label is "Trimestre 1 - P1"; the abbreviation
// serves only when the title is empty.
template <typename Record>
QString labelOf(const Record& record, const QString& fallbackWord) {
    const QString name = record.title.value_or(QString());
    const QString shortName = record.abbreviation.value_or(QString());
    QString label;
    if (!record.term) {
        label = !name.isEmpty() ? name : shortName;
    } else {
        label = record.term->title;
        if (!name.isEmpty())
            label += QStringLiteral(" - ") + name;
        else if (!shortName.isEmpty())
            label += QStringLiteral(" - ") + shortName;
    }
    if (label.isEmpty() && !record.abbreviation) return fallbackWord + QString::number(record.id);
    return label;
}

template <typename Max>
QString apiKey(const Max& max) {
    return max.apiUuid().value_or(max.routeId());
}

template <typename Max>
bool sameMax(const Max& a, const Max& b) {
    // Ids decide only when both records have one; a 0 on either side means the API UUIDs, or
    // failing them the route ids, are compared instead.
    if (a.id != 0 && b.id != 0) return a.id == b.id;
    return apiKey(a) == apiKey(b);
}

template <typename Max, typename Evaluation>
bool names(const Evaluation& evaluation, const Max& max) {
    // An id of 0 stands for none: without this guard an evaluation and a maximum that both lack an
    // id would match.
    if (evaluation.maxId != 0 && evaluation.maxId == max.id) return true;
    // The reference may be the maximum's API key, its UUID or its id as text. An empty one is
    // ruled out first, since a maximum without a UUID also yields an empty string in this
    // comparison.
    const QString ref = evaluation.maxRef.value_or(QString());
    if (!ref.isEmpty() && (ref == apiKey(max) || ref == max.uuid.value_or(QString()) || numericForm(ref) == max.id))
        return true;
    return evaluation.maxRecord && sameMax(*evaluation.maxRecord, max);
}

template <typename Max, typename Evaluation>
std::optional<Max> maxForEvaluation(const Evaluation& evaluation, const QList<Max>& maxima) {
    // The first listed match wins over the evaluation's nested record, which is returned only when
    // the list holds none.
    for (const Max& max : maxima)
        if (names(evaluation, max)) return max;
    return evaluation.maxRecord;
}

template <typename Evaluation, typename Max>
QList<Evaluation> retarget(QList<Evaluation> evaluations, const QList<MaxPointsChoice::Replaced<Max>>& replaced) {
    if (replaced.isEmpty()) return evaluations;
    for (Evaluation& e : evaluations) {
        for (const MaxPointsChoice::Replaced<Max>& r : replaced) {
            if (!names(e, r.record)) continue;
            // Id, reference and nested record change together because names() accepts any one of
            // them: a value left behind would still tie the evaluation to the replaced maximum.
            e.maxId = r.standIn.id;
            e.maxRef = apiKey(r.standIn);
            e.maxRecord = r.standIn;
            e.maxRecordJson.reset();
            // One replacement per evaluation, with no chaining: if A is replaced by B and B by C,
            // an evaluation on A ends on B.
            break;
        }
    }
    return evaluations;
}

bool refEquals(const QString& ref, const QString& other) {
    // Two empty references are not equal; otherwise records that both lack one would match.
    const QString a = ref.trimmed().toLower();
    return !a.isEmpty() && a == other.trimmed().toLower();
}

}  // namespace

QString periodOrExamLabel(const PeriodModel& period) { return labelOf(period, QStringLiteral("Période ")); }

QString examLabel(const ExamModel& exam) { return labelOf(exam, QStringLiteral("Examen ")); }

QString formatClassRoomDisplay(const ClassRoomModel& classRoom) {
    const QString label = classRoom.classTitleLabel().trimmed();
    if (!label.isEmpty() && label != QLatin1String("-")) return label;
    const QString title = classRoom.title.trimmed();
    return title.isEmpty() ? QStringLiteral("-") : title;
}

namespace {

// The maximum of the column (period or exam) `columnId`: the one that references it when the
// column is known, else one that names it by its own column id or its nested column.
template <typename Column, typename Max>
std::optional<Max> findMaxForColumn(qint64 columnId, const QList<Column>& columns, const QList<Max>& maxima,
                                    bool (Max::*references)(const Column&) const, qint64 Max::*ownId,
                                    RecordBox<Column> Max::*nested) {
    for (const Column& column : columns) {
        if (column.id != columnId) continue;
        for (const Max& max : maxima)
            if ((max.*references)(column)) return max;
        // A listed column settles the answer: when no maximum references it, the match by bare id
        // below is not tried.
        return std::nullopt;
    }
    for (const Max& max : maxima) {
        const RecordBox<Column>& inner = max.*nested;
        // A maximum whose own column id is 0 can match only through its nested column.
        if ((max.*ownId != 0 && max.*ownId == columnId) || (inner && inner->id == columnId)) return max;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MaxPeriodModel> findMaxPeriodForPeriodId(qint64 periodId, const QList<PeriodModel>& allPeriods,
                                                       const QList<MaxPeriodModel>& maxPeriods) {
    // The member pointers tell the shared search which test, id field and nested record to use;
    // the exam variant passes its own three.
    return findMaxForColumn(periodId, allPeriods, maxPeriods, &MaxPeriodModel::referencesPeriod,
                            &MaxPeriodModel::periodId, &MaxPeriodModel::period);
}

std::optional<MaxExamModel> findMaxExamForExamId(qint64 examId, const QList<ExamModel>& allExams,
                                                 const QList<MaxExamModel>& maxExams) {
    return findMaxForColumn(examId, allExams, maxExams, &MaxExamModel::referencesExam, &MaxExamModel::examId,
                            &MaxExamModel::exam);
}

std::optional<MaxPeriodModel> maxPeriodForEvaluation(const PeriodEvaluationModel& evaluation,
                                                     const QList<MaxPeriodModel>& maxPeriods) {
    return maxForEvaluation(evaluation, maxPeriods);
}

std::optional<MaxExamModel> maxExamForEvaluation(const ExamEvaluationModel& evaluation,
                                                 const QList<MaxExamModel>& maxExams) {
    return maxForEvaluation(evaluation, maxExams);
}

bool evaluationNames(const PeriodEvaluationModel& evaluation, const MaxPeriodModel& max) {
    return names(evaluation, max);
}
bool evaluationNames(const ExamEvaluationModel& evaluation, const MaxExamModel& max) { return names(evaluation, max); }

QList<PeriodEvaluationModel> retargetEvaluations(QList<PeriodEvaluationModel> evaluations,
                                                 const QList<MaxPointsChoice::Replaced<MaxPeriodModel>>& replaced) {
    return retarget(std::move(evaluations), replaced);
}
QList<ExamEvaluationModel> retargetEvaluations(QList<ExamEvaluationModel> evaluations,
                                               const QList<MaxPointsChoice::Replaced<MaxExamModel>>& replaced) {
    return retarget(std::move(evaluations), replaced);
}

bool holderIsActive(const CourseHolderModel& holder) {
    const QString status = holder.status.trimmed();
    return status.isEmpty() || status.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0;
}

// A blank reference does not count, while a nested class counts whatever its fields hold.
bool holderHasClassRoom(const CourseHolderModel& holder) {
    return !trimmedOr(holder.classRoomRef).isEmpty() || holder.classRoom.has_value();
}

bool holderMatchesClassRoom(const CourseHolderModel& holder, const ClassRoomModel& classRoom) {
    // Both sides list every form in which the class may be named, and one common entry is enough.
    // A holder whose reference is " 12 " matches the class of id 12, because refEquals() trims
    // both texts and ignores case.
    QStringList refs{classRoom.apiUuid().value_or(classRoom.routeId()), classRoom.routeId()};
    if (classRoom.uuid && !classRoom.uuid->isEmpty()) refs << *classRoom.uuid;
    // Only positive ids are listed, here and for the holder: a 0 on both sides could make
    // unrelated classes match.
    if (classRoom.id > 0) refs << QString::number(classRoom.id);

    QStringList holderRefs;
    if (holder.classRoomRef) holderRefs << *holder.classRoomRef;
    if (const auto& nested = holder.classRoom) {
        holderRefs << nested->apiUuid().value_or(nested->routeId()) << nested->routeId();
        if (nested->uuid) holderRefs << *nested->uuid;
        if (nested->id >= 1) holderRefs << QString::number(nested->id);
    }
    for (const QString& ref : refs)
        for (const QString& other : holderRefs)
            if (refEquals(ref, other)) return true;
    return false;
}

QString resolveHolderTeacherName(const CourseHolderModel& holder) {
    const QString none = QStringLiteral("Non renseigné");
    if (!holder.teacher) return none;
    const JsonObject& teacher = *holder.teacher;
    const auto text = [](const JsonObject& o, const char* key) {
        return JsonParse::asText(o, key).value_or(QString()).trimmed();
    };
    // The sources are tried in order, and a blank one counts as missing: name, the person's full
    // name, the first and last names joined, then the e-mail.
    if (const QString name = text(teacher, "name"); !name.isEmpty()) return name;
    if (const Json* person = teacher.if_contains("person"); person && person->is_object()) {
        const JsonObject& p = person->as_object();
        if (const QString full = text(p, "full_name"); !full.isEmpty()) return full;
        // The outer trim removes the space left over when one of the two names is missing; with
        // both missing the result is empty and the e-mail is tried.
        const QString joined = (text(p, "first_name") + u' ' + text(p, "last_name")).trimmed();
        if (!joined.isEmpty()) return joined;
    }
    if (const QString email = text(teacher, "email"); !email.isEmpty()) return email;
    return none;
}

std::optional<QDateTime> parseApiDate(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    // The space at index 10 of "2025-01-12 08:00:00" becomes the "T" of the ISO form before
    // parsing.
    if (t.size() > 10 && t[10] == u' ') t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    // A bare date of ten characters that is still unread stands for the start of that day in local
    // time.
    if (!dt.isValid() && t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) dt = d.startOfDay();
    }
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

QString formatDecimal(double value) {
    // Up to 15 significant digits are kept, without trailing zeros, so 20 gives "20" and then
    // "20.0". A number in exponent form, such as "1e+20", is left alone, since ".0" after the
    // exponent would spoil it.
    QString s = QString::number(value, 'g', 15);
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}

QString formatPoints(double value) {
    // The value is whole when truncating it changes nothing: 20.0 gives 20 and prints "20", while
    // 12.5 gives 12, differs, and prints with one decimal. A value that cannot be truncated also
    // takes the decimal form.
    if (const std::optional<qint64> whole = JsonParse::truncate(value); whole && double(*whole) == value)
        return QString::number(*whole);
    return QString::number(value, 'f', 1);
}

}  // namespace CourseWorkspaceLookups
