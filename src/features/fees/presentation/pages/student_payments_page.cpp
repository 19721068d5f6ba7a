/*
 * Binds the shared payments view to its own-page kind, without a student.
 */
#include "features/fees/presentation/pages/student_payments_page.h"

StudentPaymentsPage::StudentPaymentsPage(QWidget* parent) : StudentPaymentsView(Kind::ownPage, std::nullopt, parent) {
    setObjectName(QStringLiteral("studentPaymentsPage"));
}
