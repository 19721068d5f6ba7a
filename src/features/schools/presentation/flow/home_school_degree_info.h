// The block at the top of the sidebar, drawer and expanded tablet navigation: the working school
// and the working section (degree school) from the app-wide holders. For users allowed to, a tap
// on the section opens "Sections de l'école" to switch to, create or edit a section. A working
// section that arrived without its degree is completed in the background for its label.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class DegreeSchoolCubit;
class SchoolCubit;

class HomeSchoolDegreeInfo : public QWidget {
    Q_OBJECT
public:
    explicit HomeSchoolDegreeInfo(QWidget* parent = nullptr);

    struct Access {
        bool canOpen = false;
        bool canManage = false;
        QList<DegreeSchoolModel> degreeSchools;
    };

    bool isCompact() const { return m_compact; }
    const QList<DegreeModel>& degreesCatalog() const { return m_catalog; }
    // The degree schools of that school assigned to the signed-in user, one per id (a later
    // entry replaces an earlier one in place), from the profile, else the assignments, else the
    // cached user.
    static QCoro::Task<QList<DegreeSchoolModel>> assignedDegreeSchoolsForSchool(qint64 schoolId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadDegreesCatalog();
    void rebuild();
    QCoro::Task<Access> selectorAccess(std::optional<qint64> schoolId);
    QCoro::Task<> refreshAccess(qint64 schoolId);
    std::optional<Access> accessForSchool(std::optional<qint64> schoolId);
    void dropAccess();
    QCoro::Task<> ensureDegreeLoaded(DegreeSchoolModel degreeSchool, qint64 schoolId);
    QCoro::Task<> showDegreeSchoolSelector(qint64 schoolId, DegreeSchoolModel current, bool canManage,
                                           QList<DegreeSchoolModel> offered);
    void selectDegreeSchool(QDialog* dialog, const DegreeSchoolModel& degreeSchool, const SchoolModel& school);
    QCoro::Task<> openDegreeSchoolForm(QList<DegreeSchoolModel> offered, std::optional<SchoolModel> school,
                                       qint64 schoolId, std::optional<DegreeSchoolModel> edited);
    QString schoolRef(const std::optional<SchoolModel>& school, qint64 schoolId) const;

    QPointer<SchoolCubit> m_school;
    QPointer<DegreeSchoolCubit> m_degreeSchool;
    QVBoxLayout* m_layout;
    QWidget* m_rows = nullptr;
    bool m_compact = false;
    QList<DegreeModel> m_catalog;
    std::optional<qint64> m_accessSchoolId;
    std::optional<Access> m_access;
    bool m_accessPending = false;
    quint64 m_accessGeneration = 0;
    bool m_completingDegree = false;
};
