// One class's draft in the proposal planner, and the mark a cell of its grid carries after an
// analysis. Shared by the planner's state holder, which owns the drafts, and the class grid,
// which draws them.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"

#include <QList>

struct ClassProposalState {
    ClassRoomModel classRoom;
    QList<ScheduleProposalPlacement> placements;
    ScheduleProposalResult result;
    // The draft equals what the server holds, as far as the planner knows.
    bool saved = false;
};

// Order of precedence when several anomalies mark one cell: unavailable > troncSolo > troncCommun.
enum class SlotTint { none, unavailable, troncSolo, troncCommun };
