// The route table of the demo back end, by area. Each function adds its routes to the API.
#pragma once

#include <QString>
#include <QtGlobal>

class DemoApi;
class DemoStore;

namespace DemoRoutes {

void registerAll(DemoApi& api);

// By area (demo_routes_*.cpp).
void registerSession(DemoApi& api);    // sign-in, the signed-in user, the school flow
void registerStructure(DemoApi& api);  // schools, years, degrees, levels, options, terms, periods
void registerPeople(DemoApi& api);     // classes, students, staff
void registerTeaching(DemoApi& api);   // courses, holders, maxima, evaluations, scores, results
void registerFinance(DemoApi& api);    // fees, payments, treasury, payroll
void registerTreasury(DemoApi& api);   // registers, accounts, movements, dashboard, cash flow, currencies deleted
void registerPayrollMonth(DemoApi& api);  // a payroll month: calculation, validation, the cashier's payouts
// The seed's last month, calculated and validated by HR: the cashier has it to pay out.
void validateSeedMonth(DemoStore& store, qint64 periodId);
void registerSchedule(DemoApi& api);   // timetables, attendance, communication
void registerPlanning(DemoApi& api);   // teacher priority, common core, weekly check
void registerProposal(DemoApi& api);   // the planner's proposal, analysis, bulk save and generation
void registerCourseSpace(DemoApi& api);  // a course's timetable, materials and AI tutor conversations
void registerDocuments(DemoApi& api);  // report cards, maxima, grading sheets, timetables, payroll documents

// A pay month's or payslip's status in the app's words ("Validée RH" for "validated").
QString runStatusLabel(const QString& status);

// The students a class holds: its registrations that are not inactive (those who left are not
// counted).
qint64 enrolledCount(const DemoStore& store, qint64 classRoomId);

}  // namespace DemoRoutes
