// A student's detail: the name and matricule over the tabs that gather what the system knows of
// the student — the information sheet and the schooling of this feature, the tabs other features
// register through the shell (payments, grades, attendance, ...), and two tabs announcing
// features to come. Shown in place of the students list, as the student's own situation page,
// and wherever a student of a class is opened.
//
// The student is read again from the server once when the detail opens; a failure leaves the
// opener's record shown. Another feature's tab is made (and asks its data) when it is first
// shown; a tab tied to the student is made anew when the student's route id changes (a list
// record without UUID whose refreshed detail has one).
//
// Children: "detailBackButton", "detailStudentName", "detailMatricule", "studentDetailTabs".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class StudentInfoTab;
class StudentSchoolingTab;

class StudentDetailContent : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onBack;
        bool showBackButton = true;
        bool readOnly = false;
        std::optional<QString> initialTab;
    };

    static inline const QString kDetailRelations = QStringLiteral(
        "user,person.birth,studentID,address,registrations,registrations.classRoom,registrations.classRoom.level,"
        "registrations.classRoom.level.degree,registrations.classRoom.option");

    StudentDetailContent(StudentModel student, Options options, QWidget* parent = nullptr);

    const StudentModel& student() const { return m_student; }
    QTabWidget* tabs() const { return m_tabs; }
    StudentInfoTab* infoTab() const { return m_infoTab; }
    // The titles of the tabs, in order.
    QStringList tabTitles() const;
    QString currentTabKey() const;
    // The index of the tab an opener asks for by key; the information tab for any other key.
    int tabIndexFor(const std::optional<QString>& key) const;
    bool mayEdit() const { return m_mayEdit; }
    bool isDetailLoaded() const { return m_detailLoaded; }

private:
    struct Tab {
        QString key;
        QString title;
        bool keyed = true;  // made anew for another route id
        std::function<QWidget*(const StudentModel& student)> create;
        QWidget* widget = nullptr;  // an empty page until a tab made when shown is shown
        bool made = false;
        bool whenShown = false;  // made when first shown (the other features' tabs)
    };

    QCoro::Task<> loadStudentDetail();
    void onStudentUpdated(const StudentModel& student);
    void setStudent(StudentModel student);
    QWidget* makeTab(Tab& tab);
    void replaceTab(int index, QWidget* widget);
    void ensureTabMade(int index);
    void rebuildKeyedTabs();
    void refreshHeader();
    bool readOnly() const;

    StudentModel m_student;
    Options m_options;
    bool m_mayEdit = false;
    bool m_detailLoaded = false;
    QList<Tab> m_tabList;
    StudentInfoTab* m_infoTab = nullptr;
    StudentSchoolingTab* m_schoolingTab = nullptr;

    QToolButton* m_back;
    QLabel* m_name;
    QLabel* m_matricule;
    QTabWidget* m_tabs;
};
