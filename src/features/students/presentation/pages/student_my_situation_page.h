// The signed-in student's own page (home menu 30, "Ma situation"): the student's record read from
// the server and shown in the student detail, read-only and without back button. The home shell
// may ask for a tab once (the attendance shortcut of the student's home).
//
// Children: "situationLoading", "situationError" / "situationErrorText" / "situationRetryButton",
// "situationNotFound", the detail.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <optional>

class StudentDetailContent;

class StudentMySituationPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentMySituationPage(QWidget* parent = nullptr);

    // The tab the next page opens on; taken (and forgotten) by that page when it is made.
    static void setPendingInitialTab(std::optional<QString> tab);
    static std::optional<QString> pendingInitialTab();

    QCoro::Task<> load();

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> initialTab() const { return m_initialTab; }
    StudentDetailContent* detail() const { return m_detail; }

private:
    void refresh();

    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<StudentModel> m_student;
    std::optional<QString> m_initialTab;
    QString m_detailKey;

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    StudentDetailContent* m_detail = nullptr;
};
