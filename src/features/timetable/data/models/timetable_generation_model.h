// A timetable search or a weekly proposal running on the server as a job: its status as the
// status route gives it, and the solutions of a finished search.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct TimetableGenerationStatus {
    QString generationId;
    QString status = QStringLiteral("pending");  // pending, running, completed, failed, cancelled
    int progress = 0;                            // percent
    std::optional<QString> step;
    int solutionsFound = 0;
    JsonObject diagnostics;
    std::optional<QString> errorMessage;
    QString kind = QStringLiteral("generate");

    static TimetableGenerationStatus fromJson(const JsonObject& json);

    bool isPending() const { return status == QLatin1String("pending"); }
    bool isRunning() const { return status == QLatin1String("running"); }
    bool isActive() const { return isPending() || isRunning(); }
    bool isCompleted() const { return status == QLatin1String("completed"); }
    bool isFailed() const { return status == QLatin1String("failed"); }
    bool isCancelled() const { return status == QLatin1String("cancelled"); }
    bool isTerminal() const { return isCompleted() || isFailed() || isCancelled(); }
    bool isRecoveryCheck() const;
    // The French label of the search step.
    QString stepLabel() const;
    // A diagnostics member as text, none when absent or null.
    std::optional<QString> diagnosticText(std::string_view key) const;
};

struct TimetableSolutionPlacement {
    QString courseId;
    QString studyDayId;
    QString studyHourId;
    static TimetableSolutionPlacement fromJson(const JsonObject& json);
};

struct TimetableSolutionView {
    QString id;
    int rank = 0;
    int score = 0;
    bool valid = false;
    QString engine;
    QMap<QString, QList<TimetableSolutionPlacement>> placementsByClass;

    static TimetableSolutionView fromJson(const JsonObject& json);
};
