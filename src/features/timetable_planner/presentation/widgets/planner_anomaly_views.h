// The planner's anomaly views: the sheet listing every error and alert with the resolution notes
// of the last generation, and the dialog of one placed lesson. Both offer to resolve the problems,
// by moving a lesson of a split common-core group or by asking the server for a new grid.
//
// Sheet children ("plannerAnomaliesSheet"): "anomaliesHeader", "anomaliesResolveAll", one
// "anomalyRow" per anomaly with "anomalyResolve" on error rows. Slot dialog ("slotAnomalyDialog"):
// "slotAnomalyTitle", "slotAnomalySlot", "slotAnomalyReason" rows, "slotAnomalyClose",
// "slotAnomalyResolve".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>

class ScheduleProposalPlannerState;

namespace PlannerAnomalyViews {

// The look-up tables the sheet takes when it opens.
struct Lookups {
    QHash<qint64, StudyDayModel> days;
    QHash<qint64, StudyHourModel> hours;
    QHash<qint64, ClassRoomModel> classes;
    static Lookups of(const ScheduleProposalPlannerState& state);
};

// "Lun · H1", or "Créneau" when nothing is known of the slot.
QString whenOf(const Lookups& lookups, const ScheduleProposalAnomaly& anomaly);
// The displayed classes' labels joined with " / ", or "Classe".
QString classOf(const Lookups& lookups, const ScheduleProposalAnomaly& anomaly);
// The slot label of the lesson dialog: day, hour and the French time range when both times are known.
QString slotLabel(const StudyDayModel* day, const StudyHourModel* hour);
// The weekly-availability lines of an "unavailable" anomaly, added to `column`'s layout.
void addHebdoWidgets(QWidget* column, const ScheduleProposalAnomaly& anomaly);

QCoro::Task<> showAnomaliesSheet(QWidget* context, ScheduleProposalPlannerState* state);
QCoro::Task<> showSlotAnomaly(QWidget* context, ScheduleProposalPlannerState* state, ClassRoomModel classRoom,
                              qint64 studyDayId, qint64 studyHourId, ScheduleProposalPlacement placement);

}  // namespace PlannerAnomalyViews
