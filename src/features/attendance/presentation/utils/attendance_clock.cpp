/*
 * Answers today's date from one replaceable function shared by the whole program, or from the
 * system clock when none is set.
 */
#include "features/attendance/presentation/utils/attendance_clock.h"

namespace {
std::function<QDate()>& override() {
    static std::function<QDate()> fn;
    return fn;
}
}  // namespace

QDate AttendanceClock::today() { return override() ? override()() : QDate::currentDate(); }

void AttendanceClock::setForTests(std::function<QDate()> today) { override() = std::move(today); }
