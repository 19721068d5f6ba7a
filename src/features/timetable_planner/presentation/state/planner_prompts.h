// The questions the proposal planner asks its user. The screen answers them with window-modal
// dialogs (never a nested event loop); tests answer them from a script.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/data/models/timetable_generation_model.h"
#include "features/timetable/presentation/widgets/timetable_generation_sheet.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

// What the "Autre proposition" dialog answers: every class, or the ticked class local ids.
struct PlannerProposalScope {
    bool allClasses = false;
    QList<qint64> classIds;
};

class PlannerPrompts {
public:
    virtual ~PlannerPrompts() = default;

    // A confirmation with "Annuler" and a filled `acceptLabel`; dismissing it answers false.
    virtual QCoro::Task<bool> confirm(QString title, QString text, QString acceptLabel) = 0;

    // The "Autre proposition" dialog, given the classes that have no placement yet (sorted by
    // display label); none when it is cancelled.
    virtual QCoro::Task<std::optional<PlannerProposalScope>> askProposalScope(
        QList<ClassRoomModel> classesWithoutTimetable) = 0;

    // The generation sheet following a job just started; none when it was closed without an outcome.
    virtual QCoro::Task<std::optional<TimetableGenerationSheetResult>> showGenerationProgress(
        SchedulesRemoteDataSource dataSource, TimetableGenerationStatus status) = 0;
};
