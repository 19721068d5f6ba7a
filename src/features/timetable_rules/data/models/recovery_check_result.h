// What the weekly availability check answers: whether a conflict-free timetable of the section is
// possible with the teachers' current weeks, and when it is not, the small tested changes that
// would make it possible. Read from the check's answer or from a finished background job.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

// One change inside a suggestion. Day and period ids are the server's study day and study hour
// ids (UUID or number), kept as text.
struct RecoveryChangeView {
    QString action;  // "ADD_AVAILABILITY", "MOVE_AVAILABILITY", "RELAX_SEVENTH_HOUR", … (others kept)
    QString teacherId;
    std::optional<QString> dayId;
    std::optional<QString> periodId;
    std::optional<QString> fromDayId;
    std::optional<QString> fromPeriodId;

    static RecoveryChangeView fromJson(const JsonObject& json);
    // The six texts joined with "|", absent ones empty.
    QString key() const;
    bool operator==(const RecoveryChangeView&) const = default;
};

// One numbered set of changes the server has tested.
struct RecoverySuggestionView {
    qint64 rank = 0;
    qint64 cost = 0;
    QString message;
    QList<RecoveryChangeView> changes;
    bool tested = true;  // false only for the boolean false or the number 0

    static RecoverySuggestionView fromJson(const JsonObject& json);
    // The change keys sorted and joined with ";": equal for the same changes in any order. The
    // screen drops suggestions it already shows by it and sends it back as a key to exclude.
    QString fingerprint() const;
    bool operator==(const RecoverySuggestionView&) const = default;
};

struct RecoveryCheckResult {
    static constexpr int kMaxSuggestions = 10;
    static constexpr int kMaxErrors = 8;

    bool feasible = false;
    QString message;
    QList<RecoverySuggestionView> suggestions;  // tested ones with changes, at most 10
    QStringList errors;                         // at most 8
    std::optional<QString> generationId;        // a server job still computing
    bool isPending = false;                     // only for `pending`

    // `json` must be an object (JsonParse::asObjectMap's error otherwise).
    static RecoveryCheckResult fromJson(const Json& json);
    // From a finished job: its id, its diagnostics object and its error message.
    static RecoveryCheckResult fromGeneration(const QString& generationId, const JsonObject& diagnostics,
                                              const std::optional<QString>& errorMessage);
    // A job the server is still running: not feasible, nothing to show but the message.
    static RecoveryCheckResult pending(const QString& generationId, const QString& message);

    bool operator==(const RecoveryCheckResult&) const = default;
};
