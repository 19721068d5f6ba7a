// The dashboard's counts of the working degree school: one holder per home page, so the last
// counts survive while the user moves between menus. A load shows the spinner rather than the
// old counts; loads are not serialised, but a newer load makes an older one's outcome stale (a
// load started before the section was chosen must not show its error over the real one).
#pragma once

#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/state/cubit.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

struct DashboardStats {
    qint64 students = 0;
    qint64 teachers = 0;
    qint64 classes = 0;
    qint64 courses = 0;
    qint64 organizedOptions = 0;
    bool operator==(const DashboardStats&) const = default;
};

struct DashboardStatsState {
    std::optional<DashboardStats> stats;
    bool loading = false;
    std::optional<QString> error;

    // A missing `stats` keeps the old counts; a missing `error` clears it.
    DashboardStatsState copyWith(bool isLoading, std::optional<DashboardStats> newStats = std::nullopt,
                                 std::optional<QString> newError = std::nullopt) const;
    bool operator==(const DashboardStatsState&) const = default;
};

class DashboardStatsCubit : public Cubit<DashboardStatsState> {
    Q_OBJECT
public:
    explicit DashboardStatsCubit(QObject* parent = nullptr);
    explicit DashboardStatsCubit(ApiClient client, QObject* parent = nullptr);

    // Loads the counts of degree school `degreeSchoolId` (must be a UUID: "Section scolaire
    // invalide" otherwise, without a request) in school year `schoolYearId` (else the current
    // year, else none).
    QCoro::Task<> loadStats(std::optional<QString> degreeSchoolId, std::optional<QString> schoolYearId);
    QCoro::Task<> refresh(std::optional<QString> degreeSchoolId, std::optional<QString> schoolYearId);

    // Where the current school year comes from when the caller names none; tests replace it.
    using CurrentSchoolYear = std::function<QCoro::Task<std::optional<QString>>()>;
    void setCurrentSchoolYearSource(CurrentSchoolYear source) { m_currentSchoolYear = std::move(source); }

    static inline const QString kInvalidSection = QStringLiteral("Section scolaire invalide");

private:
    AcademicStructureRemoteDataSource m_remote;
    CurrentSchoolYear m_currentSchoolYear;
    quint64 m_loadCounter = 0;
};
