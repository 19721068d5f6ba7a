/*
 * Puts a header with a back button and the class's name above the attendance tab, which takes all
 * the remaining height. The page holds no attendance data itself: it passes the host on to the tab
 * and turns a click on the back button into a signal.
 */
#include "features/attendance/presentation/pages/class_attendance_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClassAttendancePage::ClassAttendancePage(AttendanceTabHost host, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("classAttendancePage"));
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("‹ Retour"), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Retour aux classes"));
    connect(back, &QPushButton::clicked, this, &ClassAttendancePage::backRequested);
    // The label is read here, before the host is moved into the tab below.
    auto* title = new QLabel(host.classLabel, this);
    title->setObjectName(QStringLiteral("classTitle"));
    // Plain text, so that a class name with markup characters shows as typed.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(back);
    header->addWidget(title, 1);
    column->addLayout(header);
    m_tab = new AttendanceSessionTab(std::move(host), this);
    column->addWidget(m_tab, 1);
}
