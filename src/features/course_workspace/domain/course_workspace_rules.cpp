/*
 * Holds the rules of the grading sheet and of course holders as functions without widgets or
 * network calls. Typed text is normalized, checked and read as a mark; planScoreSave turns the
 * cells into rows to send, errors and missing marks, and checkWithServer then sorts those rows
 * against what the server now holds. Both steps depend on the keys built by scoreMapKey, so cells,
 * stored marks and server marks must all use that format. Other functions match holders to classes
 * and users to decide who may grade, and word the labels and messages.
 */
#include "features/course_workspace/domain/course_workspace_rules.h"

#include "features/academic/data/models/school_year_model.h"

#include "core/utils/json_parse.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace CourseWorkspaceRules {

namespace {

// Accepts the French decimal comma: " 12,5 " becomes "12.5". Both validate and readScore start
// here, so they judge the same text.
QString normalized(const QString& text) { return text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')); }

bool wellFormed(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return pattern.match(text).hasMatch();
}

QString ddmmyyyy(const std::optional<QString>& text) {
    const auto date = parseApiDate(text);
    return date ? date->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// One validation walk; `longText` picks the save-time sentences.
std::optional<QString> validate(const QString& raw, double max, bool longText) {
    const QString text = normalized(raw);
    // A blank cell is not an error; planScoreSave reports it as missing instead.
    if (text.isEmpty()) return std::nullopt;
    if (!wellFormed(text))
        return longText ? QStringLiteral("Entrez un nombre (pas de lettres)") : QStringLiteral("Nombre");
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return longText ? QStringLiteral("Cote invalide") : QStringLiteral("Invalide");
    if (value < 0) return longText ? QStringLiteral("La cote ne peut pas être négative") : QStringLiteral("≥ 0");
    if (value > max) {
        if (longText) return QStringLiteral("La cote ne peut pas dépasser ") + formatNumber(max);
        // Shows a whole maximum without decimals: 20 gives "≤ 20" and 12.5 gives "≤ 12.5".
        const std::optional<qint64> whole = JsonParse::truncate(max);
        return QStringLiteral("≤ ") +
               (whole && double(*whole) == max ? QString::number(*whole) : QString::number(max, 'f', 1));
    }
    return std::nullopt;
}

}  // namespace

// The student comes first in the text although it is the last parameter: evaluation 42, exam, tab
// 3, student 7 gives "7_42_3_exam". The suffix keeps an exam and a period evaluation with equal
// ids apart.
QString scoreMapKey(qint64 evaluationId, bool isExam, qint64 tabKey, qint64 studentId) {
    return QStringLiteral("%1_%2_%3_%4")
        .arg(studentId)
        .arg(evaluationId)
        .arg(tabKey)
        .arg(isExam ? QStringLiteral("exam") : QStringLiteral("period"));
}

// Gives a text a numeric key by dropping the sign of its model id, so ids 12 and -12 both give 12.
qint64 textKey(const QString& text) {
    const qint64 id = JsonParse::modelId(Json(text.toStdString()));
    return id < 0 ? -id : id;
}

std::optional<QDateTime> parseApiDate(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return SchoolYearModel::parseIsoDateTime(text->trimmed());
}

// Missing dates sort after all known ones, and two missing dates count as equal, which keeps the
// ordering consistent for a sort.
int compareDatesAsc(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a && !b) return 0;
    if (!a) return 1;
    if (!b) return -1;
    if (*a < *b) return -1;
    return *b < *a ? 1 : 0;
}

QList<WorkspaceEvaluationRow> sortOldestFirst(QList<WorkspaceEvaluationRow> rows) {
    // The stable sort keeps rows with the same date, or with none, in the order they arrived.
    std::stable_sort(rows.begin(), rows.end(), [](const WorkspaceEvaluationRow& a, const WorkspaceEvaluationRow& b) {
        return compareDatesAsc(parseApiDate(a.heldOn()), parseApiDate(b.heldOn())) < 0;
    });
    return rows;
}

std::optional<QString> validateRaw(const QString& text, double max) { return validate(text, max, false); }
std::optional<QString> scoreInputError(const QString& text, double max) { return validate(text, max, true); }

QString formatNumber(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return QStringLiteral("-");
    const double rounded = std::round(*value * 10.0) / 10.0;  // halves away from zero
    if (const std::optional<qint64> whole = JsonParse::truncate(rounded); whole && double(*whole) == rounded)
        return QString::number(*whole);
    return QString::number(rounded, 'f', 1);
}

// Keeps at least one decimal and does not round: 20 gives "20.0", 12.25 stays "12.25".
QString formatMaxHeader(double value) {
    if (const std::optional<qint64> whole = JsonParse::truncate(value); whole && double(*whole) == value)
        return QString::number(*whole) + QStringLiteral(".0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Keeps the full precision, unlike formatNumber. A stored 12.25 rounded to "12.3" would read back
// as another mark, and planScoreSave would take it for a change.
QString storedScoreText(std::optional<double> value) {
    if (!value) return {};
    // The bound also keeps NaN and infinity away from the truncation, since both fail the
    // comparison.
    if (std::abs(*value) < 1e15)
        if (const std::optional<qint64> whole = JsonParse::truncate(*value); whole && double(*whole) == *value)
            return QString::number(*whole);
    return QString::number(*value, 'g', QLocale::FloatingPointShortest);
}

// Checks the form only, not the range: "-3" is read as -3. Callers that need 0 to max must run
// scoreInputError first.
std::optional<double> readScore(const QString& text) {
    const QString n = normalized(text);
    if (n.isEmpty() || !wellFormed(n)) return std::nullopt;
    bool ok = false;
    const double v = n.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString dateRangeLabel(const std::optional<QString>& start, const std::optional<QString>& end) {
    const QString s = ddmmyyyy(start);
    const QString e = ddmmyyyy(end);
    if (!s.isEmpty() && !e.isEmpty()) return s + QStringLiteral(" - ") + e;
    if (!s.isEmpty()) return QStringLiteral("Dès ") + s;
    if (!e.isEmpty()) return QStringLiteral("Jusqu'au ") + e;
    return {};
}

// A slash becomes a dash so that "3/4" stays readable; the other characters forbidden in file
// names are dropped. "Maths 3/4: Algèbre" gives "Fiche cotation Maths 3-4 Algèbre.pdf".
QString gradingSheetFileName(const QString& courseTitle, bool isExam) {
    QString title = courseTitle;
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    static const QString forbidden = QStringLiteral("<>:\"\\|?*");
    QString cleaned;
    for (QChar c : title)
        if (!forbidden.contains(c)) cleaned.append(c);
    return (isExam ? QStringLiteral("Fiche cotation examen ") : QStringLiteral("Fiche cotation ")) + cleaned +
           QStringLiteral(".pdf");
}

// Route ids decide whenever both sides have one, even if the numeric ids agree. Otherwise the
// numeric ids are compared, where 0 means no id and never matches.
bool sameClassRoom(const ClassRoomModel& a, const ClassRoomModel& b) {
    const QString ia = a.apiRouteId();
    const QString ib = b.apiRouteId();
    if (!ia.isEmpty() && !ib.isEmpty()) return ia == ib;
    return a.id != 0 && b.id != 0 && a.id == b.id;
}

QString formatClassRoomDisplay(const ClassRoomModel& classRoom) {
    const QString label = classRoom.classTitleLabel();
    if (!label.isEmpty() && label != QStringLiteral("-")) return label;
    const QString title = classRoom.title.trimmed();
    return title.isEmpty() ? QStringLiteral("-") : title;
}

bool holderHasClassRoom(const CourseHolderModel& holder) {
    return (holder.classRoomRef && !holder.classRoomRef->trimmed().isEmpty()) || holder.classRoom.has_value();
}

// One shared reference is enough, whatever its kind, because a holder may name its class by route
// id, UUID or number. Comparison ignores case and outer spaces.
bool holderMatchesClassRoom(const CourseHolderModel& holder, const ClassRoomModel& classRoom) {
    QStringList refs{classRoom.apiRouteId(), classRoom.routeId()};
    if (classRoom.uuid && !classRoom.uuid->isEmpty()) refs << *classRoom.uuid;
    if (classRoom.id > 0) refs << QString::number(classRoom.id);
    QStringList holderRefs;
    if (holder.classRoomRef) holderRefs << *holder.classRoomRef;
    if (holder.classRoom) {
        const ClassRoomModel& c = *holder.classRoom;
        holderRefs << c.apiRouteId() << c.routeId();
        if (c.uuid) holderRefs << *c.uuid;
        if (c.id >= 1) holderRefs << QString::number(c.id);
    }
    for (const QString& ref : refs) {
        const QString r = ref.trimmed().toLower();
        // Without this skip, two empty references would match and tie a holder to an unrelated
        // class.
        if (r.isEmpty()) continue;
        for (const QString& h : holderRefs)
            if (h.trimmed().toLower() == r) return true;
    }
    return false;
}

// A holder with no status counts as active.
bool holderIsActive(const CourseHolderModel& holder) {
    const QString status = holder.status.trimmed().toLower();
    return status.isEmpty() || status == QStringLiteral("active");
}

QList<CourseHolderModel> holdersOfClass(const QList<CourseHolderModel>& all,
                                        const std::optional<ClassRoomModel>& classRoom) {
    QList<CourseHolderModel> out;
    // A holder tied to no class is kept for every class, and with no class selected nobody is
    // filtered out.
    for (const CourseHolderModel& h : all)
        if (!classRoom || !holderHasClassRoom(h) || holderMatchesClassRoom(h, *classRoom)) out.append(h);
    std::stable_sort(out.begin(), out.end(), [](const CourseHolderModel& a, const CourseHolderModel& b) {
        const bool aa = holderIsActive(a), ba = holderIsActive(b);
        if (aa != ba) return aa;
        // Newest first among holders of equal activity. The dates are compared as text, which
        // follows time only while they share one ISO layout; a missing date goes last.
        return a.updatedAt.value_or(QString()) > b.updatedAt.value_or(QString());
    });
    return out;
}

// Collects whichever of the three identifiers the user has, since holders may refer to a user by
// any of them. No user gives an empty set, which matchesCurrentUser never matches.
QSet<QString> currentUserKeys(const std::optional<JsonObject>& user) {
    QSet<QString> keys;
    if (!user) return keys;
    for (const char* name : {"uuid", "id", "email"}) {
        const Json& value = JsonParse::field(*user, name);
        if (value.is_null()) continue;
        const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
        if (!text.isEmpty()) keys.insert(text);
    }
    return keys;
}

bool matchesCurrentUser(const QSet<QString>& userKeys, const QList<std::optional<QString>>& identifiers) {
    if (userKeys.isEmpty()) return false;
    QSet<QString> lower;
    for (const QString& k : userKeys) lower.insert(k.toLower());
    for (const auto& id : identifiers) {
        if (!id) continue;
        const QString t = id->trimmed();
        if (t.isEmpty()) continue;
        if (userKeys.contains(t) || lower.contains(t.toLower())) return true;
    }
    return false;
}

// True when an active holder of the course is the current user and is tied either to the selected
// class or to no class. Without a selected class nobody may grade.
bool canGradeCourse(const std::optional<ClassRoomModel>& selected, const QList<CourseHolderModel>& allHolders,
                    const QList<CourseHolderModel>& classHolders, const QSet<QString>& userKeys) {
    if (!selected) return false;
    // The class list is only a fallback for an empty full list; the two are never merged.
    const QList<CourseHolderModel>& holders = allHolders.isEmpty() ? classHolders : allHolders;
    for (const CourseHolderModel& h : holders) {
        if (!holderIsActive(h)) continue;
        if (holderHasClassRoom(h) && !holderMatchesClassRoom(h, *selected)) continue;
        QList<std::optional<QString>> ids{h.userRef, h.userApiId()};
        if (h.userId > 0) ids << QString::number(h.userId);
        if (h.teacher) {
            for (const char* key : {"uuid", "id", "email"}) {
                const Json& v = JsonParse::field(*h.teacher, key);
                if (!v.is_null()) ids << JsonParse::asText(v);
            }
        }
        if (matchesCurrentUser(userKeys, ids)) return true;
    }
    return false;
}

// Goes through each student and evaluation, and puts a cell in at most one of three outcomes: an
// error, a missing mark or a row to send. Locked cells the user may not touch and unchanged marks
// are left out. Nothing is sent here.
ScoreSavePlan planScoreSave(const ScoreSaveInput& input) {
    ScoreSavePlan plan;
    const QString idKey = input.isExam ? QStringLiteral("exam_evaluation_id") : QStringLiteral("period_evaluation_id");
    for (const WorkspaceStudentRow& student : input.students) {
        const QString name = student.name.isEmpty() ? QStringLiteral("Élève") : student.name;
        QStringList missingTitles;
        for (const WorkspaceEvaluationRow& evaluation : input.evaluations) {
            if (!evaluation.id) continue;
            const QString title = evaluation.title ? *evaluation.title : QStringLiteral("Évaluation");
            // Without a maximum the limit is 0, so any mark above 0 is reported as an error.
            const double max = evaluation.max.value_or(0.0);
            const QString key = scoreMapKey(*evaluation.id, input.isExam, input.tabKey, student.id);
            const bool saved = input.lockedKeys.contains(key);
            const auto typed = input.bases.constFind(key);
            // A mark typed before someone else saved the cell still goes to the check with the
            // server, which tells the user; a saved cell nobody typed in is not the user's.
            if (saved && !input.canModifyLocked && typed == input.bases.constEnd()) continue;
            const QString text = input.cellText ? input.cellText(key) : QString();
            if (const auto error = scoreInputError(text, max)) {
                plan.errors << name + QStringLiteral(" — ") + title + QStringLiteral(" : ") + *error;
                continue;
            }
            // Must follow the error check, which lets blanks through, and precede readScore, which
            // gives nothing for them.
            if (text.trimmed().isEmpty()) {
                missingTitles << title;
                if (saved) plan.emptiedSaved << key;
                continue;
            }
            // The dereference relies on the checks above: text that is not blank and has no error
            // has already passed the same parsing.
            const double score = *readScore(text);
            // The base is the mark the user started from: the one recorded when typing began,
            // otherwise the stored one. It travels with the row so that checkWithServer can tell
            // whether someone else changed the cell.
            const std::optional<double> base = typed != input.bases.constEnd() ? *typed : input.storedScores.value(key);
            // Compared as numbers, so "12,0" typed over a stored 12 sends nothing.
            if (base && sameScore(*base, score)) continue;
            ScoreRow row;
            row.scoreKey = key;
            row.score = score;
            row.base = base;
            row.body[idKey.toStdString()] =
                (evaluation.apiRouteId.isEmpty() ? QString::number(*evaluation.id) : evaluation.apiRouteId)
                    .toStdString();
            row.body["student_id"] =
                (student.routeId.isEmpty() ? QString::number(student.id) : student.routeId).toStdString();
            row.body["score"] = score;
            plan.rows.append(std::move(row));
        }
        if (!missingTitles.isEmpty())
            plan.missing << name + QStringLiteral(" (") + missingTitles.join(QStringLiteral(", ")) +
                                QStringLiteral(")");
    }
    return plan;
}

// Two missing marks are equal, but a missing mark differs from 0. The tolerance absorbs
// floating-point noise.
bool sameScore(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return !a && !b;
    return std::abs(*a - *b) < 1e-9;
}

// Compares three values per cell. With base 10 and typed 12, a server mark of 12 is already saved,
// 10 is sent, and 14 or no mark is a conflict. A row without a base is sent only if the server has
// no mark either.
ScoreServerCheck checkWithServer(const QList<ScoreRow>& rows, const QHash<QString, double>& server) {
    ScoreServerCheck check;
    for (const ScoreRow& row : rows) {
        const auto held = server.constFind(row.scoreKey);
        const std::optional<double> theirs = held == server.constEnd() ? std::nullopt : std::optional<double>(*held);
        if (sameScore(theirs, row.score))
            check.alreadySaved.append(row);
        else if (sameScore(theirs, row.base))
            check.send.append(row);
        else
            check.conflicts.append({row.scoreKey, row.score, theirs});
    }
    return check;
}

namespace {
// Shows at most cap lines, then an ellipsis: 14 errors with a cap of 12 give 12 bullets and "…".
QString bulletList(const QStringList& lines, int cap) {
    QStringList out;
    for (int i = 0; i < std::min<int>(cap, lines.size()); ++i) out << QStringLiteral("• ") + lines[i];
    if (lines.size() > cap) out << QStringLiteral("…");
    return out.join(QLatin1Char('\n'));
}
}  // namespace

QString invalidScoresMessage(const QStringList& errors) {
    return QStringLiteral("Corrigez d'abord ces cotes :\n\n") + bulletList(errors, 12);
}

QString missingScoresMessage(const QStringList& missing, const QStringList& emptiedSaved) {
    QString text = QStringLiteral("Les élèves suivants n'ont pas été évalués (cellule vide) :\n\n") +
                   bulletList(missing, 15) + QStringLiteral("\n\n");
    // An emptied cell never deletes a mark the server holds: say so rather than let it look erased.
    if (!emptiedSaved.isEmpty())
        text += QStringLiteral("Une cote déjà enregistrée reste enregistrée même si sa cellule est vidée.\n\n");
    return text + QStringLiteral("Voulez-vous continuer sans les coter ?");
}

QString definitiveSaveMessage() {
    return QStringLiteral(
        "Après l'enregistrement, vous ne pourrez plus modifier les cotes de ces élèves. Seul le proviseur, le préfet "
        "ou un administrateur pourra les corriger.\n\nVoulez-vous vraiment continuer ?");
}

QString conflictsMessage(int count) {
    const bool many = count >= 2;
    return (many ? QString::number(count) + QStringLiteral(" cotes modifiées") : QStringLiteral("1 cote modifiée")) +
           QStringLiteral(" par une autre personne depuis l'ouverture de la fiche : ") +
           (many ? QStringLiteral("elles n'ont pas été enregistrées. Choisissez dans chaque case orange.")
                 : QStringLiteral("elle n'a pas été enregistrée. Choisissez dans sa case orange."));
}

// French keeps the singular for 0 and 1, so the plural starts at 2.
QString savedCountMessage(int count) {
    const QString s = count >= 2 ? QStringLiteral("s") : QString();
    return QString::number(count) + QStringLiteral(" cote") + s + QStringLiteral(" enregistrée") + s +
           QStringLiteral(".");
}

}  // namespace CourseWorkspaceRules
