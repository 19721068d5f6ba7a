// The rules of the course workspace that need no screen: the keys that tie a typed mark to one
// student, one evaluation and one max period (or exam), the validation and number format of a
// mark, who may grade, which holders belong to a class, and which marks a save sends.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"

#include "core/utils/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A student of the selected class as the grids show it.
struct WorkspaceStudentRow {
    qint64 id = 0;
    QString routeId;
    QString name = QStringLiteral("N/A");
    QString registrationNumber = QStringLiteral("N/A");
    bool operator==(const WorkspaceStudentRow&) const = default;
};

// An evaluation as the grids show it, under the key of its max period (or max exam).
struct WorkspaceEvaluationRow {
    std::optional<qint64> id;
    QString apiRouteId;
    std::optional<QString> title;
    std::optional<double> max;
    std::optional<QString> createdAt;
    bool isExam = false;
    std::optional<QString> date;  // the day the test is held, when the evaluation keeps one
    bool operator==(const WorkspaceEvaluationRow&) const = default;
    // The date the grid shows and sorts by: the test's own, else the day it was entered.
    const std::optional<QString>& heldOn() const { return date ? date : createdAt; }
};

namespace CourseWorkspaceRules {

// "<student>_<evaluation>_<tab key>_period|exam".
QString scoreMapKey(qint64 evaluationId, bool isExam, qint64 tabKey, qint64 studentId);
// The integer a UUID text maps to for a bucket key (the hash behind derived record ids), positive.
qint64 textKey(const QString& text);

std::optional<QDateTime> parseApiDate(const std::optional<QString>& text);
// Negative, 0 or positive; dates absent sort last.
int compareDatesAsc(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);
QList<WorkspaceEvaluationRow> sortOldestFirst(QList<WorkspaceEvaluationRow> rows);

// The short text a cell shows ("Nombre", "Invalide", "≥ 0", "≤ 20"), none when valid or empty.
std::optional<QString> validateRaw(const QString& text, double max);
// The sentence a save refuses a cell with, none when valid or empty.
std::optional<QString> scoreInputError(const QString& text, double max);
// One decimal at most, never ".0"; "-" without a value.
QString formatNumber(std::optional<double> value);
// The shortest decimal form with at least one decimal ("20.0", "12.5").
QString formatMaxHeader(double value);
// The text a new cell starts with for a stored score; reads back as exactly that score.
QString storedScoreText(std::optional<double> value);
// The number a valid cell text holds (a decimal comma accepted).
std::optional<double> readScore(const QString& text);

// "dd/MM/yyyy - dd/MM/yyyy", "Dès …", "Jusqu'au …" or "".
QString dateRangeLabel(const std::optional<QString>& start, const std::optional<QString>& end);
QString gradingSheetFileName(const QString& courseTitle, bool isExam);

bool sameClassRoom(const ClassRoomModel& a, const ClassRoomModel& b);
QString formatClassRoomDisplay(const ClassRoomModel& classRoom);
bool holderHasClassRoom(const CourseHolderModel& holder);
bool holderMatchesClassRoom(const CourseHolderModel& holder, const ClassRoomModel& classRoom);
// A holder counts as active unless its status says otherwise (any letter case; empty = active).
bool holderIsActive(const CourseHolderModel& holder);
// The holders of `classRoom` (those naming no class included), active first, then newest first.
QList<CourseHolderModel> holdersOfClass(const QList<CourseHolderModel>& all,
                                        const std::optional<ClassRoomModel>& classRoom);

// The signed-in user's uuid, id and e-mail as texts, trimmed, empty ones left out.
QSet<QString> currentUserKeys(const std::optional<JsonObject>& user);
bool matchesCurrentUser(const QSet<QString>& userKeys, const QList<std::optional<QString>>& identifiers);
bool canGradeCourse(const std::optional<ClassRoomModel>& selected, const QList<CourseHolderModel>& allHolders,
                    const QList<CourseHolderModel>& classHolders, const QSet<QString>& userKeys);

// What one sub-tab's save would send and what it must first tell the user.
struct ScoreSaveInput {
    QList<WorkspaceStudentRow> students;
    QList<WorkspaceEvaluationRow> evaluations;  // oldest first
    bool isExam = false;
    qint64 tabKey = 0;
    bool canModifyLocked = false;
    QSet<QString> lockedKeys;
    QHash<QString, std::optional<double>> storedScores;
    // The typed cells, each with the stored score it was typed over (what the user saw); a cell
    // not here was not typed in and is never sent.
    QHash<QString, std::optional<double>> bases;
    std::function<QString(const QString& key)> cellText;
};
struct ScoreRow {
    QString scoreKey;
    JsonObject body;  // "period_evaluation_id" | "exam_evaluation_id", "student_id", "score"
    double score = 0;
    std::optional<double> base;  // the stored score the mark was typed over
};
struct ScoreSavePlan {
    QList<ScoreRow> rows;
    QStringList errors;
    QStringList missing;
    QStringList emptiedSaved;  // saved marks whose cell was emptied: they stay as saved
};
ScoreSavePlan planScoreSave(const ScoreSaveInput& input);

// A typed mark whose cell another person saved meanwhile: not sent until the user chooses.
struct ScoreConflict {
    QString scoreKey;
    double mine = 0;
    std::optional<double> theirs;  // none: the other person's save removed it
    bool operator==(const ScoreConflict&) const = default;
};
// The rows of a save checked against the server's scores read just before sending (by score key):
// a cell still holding what the user typed over is sent, one already holding the user's mark is
// saved as it is, any other was changed by someone else.
struct ScoreServerCheck {
    QList<ScoreRow> send;
    QList<ScoreRow> alreadySaved;
    QList<ScoreConflict> conflicts;
};
ScoreServerCheck checkWithServer(const QList<ScoreRow>& rows, const QHash<QString, double>& server);
bool sameScore(std::optional<double> a, std::optional<double> b);

QString invalidScoresMessage(const QStringList& errors);
QString missingScoresMessage(const QStringList& missing, const QStringList& emptiedSaved = {});
QString definitiveSaveMessage();
QString savedCountMessage(int count);
// "1 cote modifiée par une autre personne depuis l'ouverture de la fiche : …".
QString conflictsMessage(int count);

}  // namespace CourseWorkspaceRules
