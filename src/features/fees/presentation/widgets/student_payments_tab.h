// The "Paiements" tab of a student's record for the staff: the student's fees and payments.
#pragma once

#include "features/fees/presentation/widgets/student_payments_view.h"

class StudentPaymentsTab : public StudentPaymentsView {
    Q_OBJECT
public:
    explicit StudentPaymentsTab(StudentModel student, QWidget* parent = nullptr);

    // Another student (by route id) loads again; answers for the previous one are dropped.
    void setStudent(StudentModel student);
};
