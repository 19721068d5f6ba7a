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
QStringList accountLines();

// Counts the seed gives, which the dashboard shows.
constexpr int kClassCount = 12;
constexpr int kStudentsPerClass = 25;
constexpr int kStudentCount = kClassCount * kStudentsPerClass;
constexpr int kAgentCount = 25;

void fill(DemoStore& store);

}  // namespace DemoSeed
