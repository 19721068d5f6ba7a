// The "Scolarité" tab of a student's detail: the student's registrations as the server reports
// them, the current school year's first (highlighted), then the past ones, each as a tile with its
// class, school year, school, status and, for a deactivated one, the reason. Fetched when first
// shown and again for another student; an older answer never replaces a newer one.
//
// Children: "schoolingLoading", "schoolingError" / "schoolingRetry", "schoolingEmpty",
// "schoolingList" holding "sectionCurrent" / "sectionPast" and tiles "registrationTile".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/models/student_model.h"
#include "features/students/data/models/student_schooling_response_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class RefreshScrollArea;

class StudentSchoolingTab : public QWidget {
    Q_OBJECT
public:
    explicit StudentSchoolingTab(StudentModel student, QWidget* parent = nullptr);
    StudentSchoolingTab(StudentModel student, StudentsRemoteDataSource source, QWidget* parent = nullptr);

    // Another route id fetches again (when shown).
    void setStudent(StudentModel student);
    QCoro::Task<> load();

    struct Split {
        QList<RegistrationModel> current;
        QList<RegistrationModel> past;
    };
    // The current year's registrations, else the first one alone; the others are past.
    static Split split(const StudentSchoolingResponseModel& schooling);
    // The status shown on a tile: "Désactivée", "En cours" or "Passée".
    static QString statusText(const RegistrationModel& registration, bool highlighted);
    static QString classLabel(const RegistrationModel& registration);
    static QString schoolYearLabel(const RegistrationModel& registration);

    bool isLoading() const { return m_loading; }
    const std::optional<StudentSchoolingResponseModel>& schooling() const { return m_schooling; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QWidget* tile(const RegistrationModel& registration, bool highlighted);
    QWidget* sectionLabel(const QString& label, int count, const QString& name);

    StudentModel m_student;
    StudentsRemoteDataSource m_source;
    QString m_loadedRoute;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<StudentSchoolingResponseModel> m_schooling;
    int m_requestCounter = 0;

    QStackedWidget* m_states;
    QLabel* m_errorText;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    RefreshScrollArea* m_scroll;
};
