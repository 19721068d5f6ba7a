// The student's footer below the support entry: the logo and name of the student's section (or
// school) and the sign-out control, compact in the collapsed rail.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class HomeStudentSidebarFooter : public QWidget {
    Q_OBJECT
public:
    explicit HomeStudentSidebarFooter(bool compact, QWidget* parent = nullptr);
};

// The section's logo (else the school icon) and, in the full form, its name.
class StudentSchoolLogo : public QWidget {
    Q_OBJECT
public:
    explicit StudentSchoolLogo(bool compact, QWidget* parent = nullptr);

    // The name shown (empty in the compact form or when there is none).
    QString name() const;
    // Whether the logo image (not the school icon) is shown.
    bool showsLogo() const { return m_showsLogo; }

    // Reads the school and degree school again and asks for the logo.
    void refresh();

private:
    void showLogo(const QByteArray& bytes);
    void showIcon();

    bool m_compact;
    bool m_showsLogo = false;
    int m_request = 0;
    QLabel* m_logo;
    QWidget* m_gap = nullptr;
    QLabel* m_name = nullptr;
};
