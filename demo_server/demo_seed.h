// The demo school written into an empty store: deterministic (a fixed random seed), with the
// current school year computed from today's date so that the demo is always "this year".
#pragma once

#include <QString>
#include <QStringList>

class DemoStore;

namespace DemoSeed {

struct Account {
    const char* role;      // as printed
    const char* login;     // e-mail or matricule
    const char* password;  // empty for the matricule sign-in
};
// The demo accounts: administrator, teacher, cashier, and a student signing in by matricule.
const QList<Account>& accounts();
// One account for each other family of the role rights (direction, treasury approval, finance,
// HR, recovery, enrolment, secretariat, discipline, the read-only promoter and visitor), each
// with that one role in both sections.
struct RoleAccount {
    Account account;
    const char* roleName;  // as the role rights name it
    const char* title;     // the assignment's title
    const char* firstName;
    const char* lastName;
    bool female;
};
const QList<RoleAccount>& roleAccounts();
QStringList accountLines();

// Counts the seed gives, which the dashboard shows.
constexpr int kClassCount = 12;
constexpr int kStudentsPerClass = 25;
constexpr int kStudentCount = kClassCount * kStudentsPerClass;
// The school's staff drawn with the school, then the accounts of the role families added after.
constexpr int kDrawnAgentCount = 25;
constexpr int kNewRoleAccountCount = 9;  // the accountant of the families is one of the drawn staff
constexpr int kAgentCount = kDrawnAgentCount + kNewRoleAccountCount;
// The pupils a class holds when nothing else is said.
constexpr int kClassCapacity = 40;

void fill(DemoStore& store);

}  // namespace DemoSeed
