/*
 * Fixes the view to its staff mode and passes each new student on to setStudentToShow().
 */
#include "features/fees/presentation/widgets/student_payments_tab.h"

StudentPaymentsTab::StudentPaymentsTab(StudentModel student, QWidget* parent)
    : StudentPaymentsView(Kind::staffTab, std::move(student), parent) {
    setObjectName(QStringLiteral("studentPaymentsTab"));
}

void StudentPaymentsTab::setStudent(StudentModel student) { setStudentToShow(std::move(student)); }
