// The signed-in student's own fees and payments (the payments menu of a student).
#pragma once

#include "features/fees/presentation/widgets/student_payments_view.h"

class StudentPaymentsPage : public StudentPaymentsView {
    Q_OBJECT
public:
    explicit StudentPaymentsPage(QWidget* parent = nullptr);
};
