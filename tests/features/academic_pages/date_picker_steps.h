// Picking a day as a user does: the button that opens the calendar dialog, the day, "OK", and the
// wait for the dialog to close.
#pragma once

#include "academic_pages_test_support.h"

#include <QCalendarWidget>

namespace AcademicPages {

inline void pickDay(QWidget* button, const QDate& day) {
    click(button);
    QDialog* picker = dialog(QStringLiteral("datePickerDialog"));
    ASSERT_TRUE(picker);
    auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    ASSERT_TRUE(calendar);
    calendar->setSelectedDate(day);
    click(picker->findChild<QPushButton*>(QStringLiteral("datePickerOk")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !picker->isVisible(); }));
}

}  // namespace AcademicPages
