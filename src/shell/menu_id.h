// The pages of the home shell's menus by name. The value is the menu index the menus, the stored
// selection and the navigation requests use (0 to 43); 16 and 17 show nothing.
#pragma once

#include <optional>

enum class MenuId : int {
    home = 0,  // dashboard, student home or teacher home
    profile = 1,
    levels = 2,
    options = 3,
    classes = 4,
    courses = 5,
    studyHours = 6,
    timetable = 7,
    calendar = 8,
    students = 9,
    agents = 10,
    currencies = 11,
    payments = 12,
    schoolFees = 13,
    announcements = 14,
    profileShortcut = 15,  // the profile page again, as the student's menus reach it
    unused16 = 16,
    unused17 = 17,
    mySchedule = 18,
    myGradeSheet = 19,
    schoolYears = 20,
    sections = 21,
    allStudyDays = 22,  // the super admin's catalogue of study days
    terms = 23,
    periods = 24,
    exams = 25,
    maxCoursePoints = 26,
    schools = 27,
    cities = 28,
    studyDomains = 29,
    mySituation = 30,
    treasury = 31,
    levelClassOptions = 32,
    regimes = 33,
    schoolYearEvents = 34,
    customerService = 35,
    customerServiceSettings = 36,
    deliberation = 37,
    proclamations = 38,
    appUpdates = 39,
    studyDays = 40,  // the school's own study days
    timetableRules = 41,
    humanResources = 42,
    treasurySettings = 43,
};

namespace MenuIds {
constexpr int kLastIndex = 43;

constexpr int index(MenuId id) { return static_cast<int>(id); }
// The page of a menu index; nothing outside 0 to 43.
constexpr std::optional<MenuId> fromIndex(int menuIndex) {
    if (menuIndex < 0 || menuIndex > kLastIndex) return std::nullopt;
    return static_cast<MenuId>(menuIndex);
}
}  // namespace MenuIds
