// The timetable page's slots: the last list loaded with its section and teacher, or the error of
// the last load.
#pragma once

#include "features/timetable/data/models/schedule_model.h"

#include "core/state/cubit.h"

#include <QList>
#include <QString>

#include <optional>

struct SchedulesState {
    QList<ScheduleModel> schedules;
    std::optional<QString> errorMessage;
    std::optional<QString> degreeSchoolId;
    std::optional<QString> teacherId;

    // The error is always the one given (none clears it); the other values replace the old ones
    // only when given, so a load without a teacher keeps the previous teacher.
    SchedulesState copyWith(std::optional<QString> error, std::optional<QList<ScheduleModel>> schedules = std::nullopt,
                            std::optional<QString> degreeSchoolId = std::nullopt,
                            std::optional<QString> teacherId = std::nullopt) const;
};

class SchedulesCubit : public Cubit<SchedulesState> {
    Q_OBJECT
public:
    explicit SchedulesCubit(QObject* parent = nullptr) : Cubit(SchedulesState{}, parent) {}

    void loadSchedulesFromList(std::optional<QString> degreeSchoolId, QList<ScheduleModel> schedules,
                               std::optional<QString> teacherId = std::nullopt);
    void endLoadingWithError(QString message);
};
