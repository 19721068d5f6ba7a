// The study hours of one degree school, one server page at a time, each page sorted by start
// time. Only the answer to the latest load is published: a slow earlier search or page never
// replaces a later one.
#pragma once

#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/state/cubit.h"
#include "core/utils/pagination_meta.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct StudyHoursState {
    QList<StudyHourModel> studyHours;
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<QString> degreeSchoolId;
    std::optional<PaginationMeta> pagination;
    int currentPage = 1;
    int perPage = 15;

    bool operator==(const StudyHoursState&) const = default;
};

class StudyHoursCubit : public Cubit<StudyHoursState> {
    Q_OBJECT
public:
    explicit StudyHoursCubit(QObject* parent = nullptr);
    StudyHoursCubit(ApiClient client, QObject* parent);

    // A value left out keeps the state's (the search is none then).
    QCoro::Task<> loadStudyHours(std::optional<QString> degreeSchoolId = std::nullopt,
                                 std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt,
                                 std::optional<QString> search = std::nullopt);
    // The state's page, section and size again, with `search` (the page passes what its box shows).
    QCoro::Task<> refresh(std::optional<QString> search = std::nullopt);
    // Removes the hour on the server and from the list (the paging block stays); rethrows a failure
    // after publishing its message.
    QCoro::Task<> deleteStudyHour(QString id);

private:
    StudyHoursRemoteDataSource m_remote;
    int m_loadCounter = 0;
};
