// The loaded activity log: the list, whether a load runs, and the error of the last load.
#pragma once

#include "features/communication/data/datasources/activities_remote_datasource.h"
#include "features/communication/data/models/activity_model.h"

#include "core/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct ActivitiesState {
    QList<ActivityModel> activities;
    bool isLoading = false;
    std::optional<QString> error;

    // The list stays when none is given; the error is always replaced (none when not given).
    ActivitiesState copyWith(std::optional<QList<ActivityModel>> activities = std::nullopt,
                             std::optional<bool> isLoading = std::nullopt,
                             std::optional<QString> error = std::nullopt) const;

    bool operator==(const ActivitiesState&) const = default;
};

class ActivitiesCubit : public Cubit<ActivitiesState> {
    Q_OBJECT
public:
    explicit ActivitiesCubit(QObject* parent = nullptr);
    explicit ActivitiesCubit(ActivitiesRemoteDataSource dataSource, QObject* parent = nullptr);

    // Loads the entries of the last `days` days, of one degree school when an id is given, else
    // of all. Publishes loading (list kept), then the new list or the error (list kept). Never
    // fails. When loads overlap, only the latest one publishes its answer.
    QCoro::Task<> loadRecentActivities(int days, std::optional<QString> degreeSchoolId = std::nullopt);

private:
    ActivitiesRemoteDataSource m_dataSource;
    quint64 m_loadCounter = 0;
};
