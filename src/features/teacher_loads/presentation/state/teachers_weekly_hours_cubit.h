// The teachers' weekly loads of the working degree school, shared by the dashboard chart and the
// weekly hours view: the home page provides one holder to every page below it. Loads may
// overlap (start-up, a section change, a class filter, a pull to refresh); only the latest call
// publishes its outcome, and a failure keeps the data already shown.
#pragma once

#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/teacher_loads/data/models/teachers_weekly_hours_response.h"

#include "core/network/api_client.h"
#include "core/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TeachersWeeklyHoursState {
    QList<TeacherWeeklyHoursModel> teachers;
    QList<WeeklyHoursClassFilter> classFilters;
    QList<WeeklyHoursClassStat> classes;
    QList<WeeklyHoursCourseRow> courses;
    TeachersWeeklyHoursSummary summary;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    // Takes the new flag and message (no message clears it); the lists and the summary only
    // where given.
    struct Changes {
        std::optional<QList<TeacherWeeklyHoursModel>> teachers;
        std::optional<QList<WeeklyHoursClassFilter>> classFilters;
        std::optional<QList<WeeklyHoursClassStat>> classes;
        std::optional<QList<WeeklyHoursCourseRow>> courses;
        std::optional<TeachersWeeklyHoursSummary> summary;
    };
    TeachersWeeklyHoursState copyWith(bool loading, std::optional<QString> message = std::nullopt,
                                      Changes changes = {}) const;
};

class TeachersWeeklyHoursCubit : public Cubit<TeachersWeeklyHoursState> {
    Q_OBJECT
public:
    explicit TeachersWeeklyHoursCubit(QObject* parent = nullptr);
    explicit TeachersWeeklyHoursCubit(ApiClient client, QObject* parent = nullptr);

    // Loads the section `sectionId` (must be a UUID: "Section scolaire invalide" otherwise,
    // without a request) in school year `schoolYearId` (else the current one, else the server's
    // choice), limited to `classRoomIds` when given. Completes once the outcome is published;
    // never throws.
    QCoro::Task<> load(std::optional<QString> sectionId, std::optional<QString> schoolYearId,
                       QStringList classRoomIds = {});
    // `load` without class filter (the dashboard's pull to refresh).
    QCoro::Task<> refresh(std::optional<QString> sectionId, std::optional<QString> schoolYearId);

    int requestCounter() const { return m_requestCounter; }

    static inline const QString kInvalidSection = QStringLiteral("Section scolaire invalide");

private:
    ApiClient m_client;
    int m_requestCounter = 0;
};
