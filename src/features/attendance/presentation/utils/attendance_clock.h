// Today's local date as the attendance tabs see it; tests fix it to walk weeks around a given day.
#pragma once

#include <QDate>

#include <functional>

namespace AttendanceClock {
QDate today();
// An empty function gives the real date back.
void setForTests(std::function<QDate()> today);
}  // namespace AttendanceClock
