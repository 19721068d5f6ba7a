// The recovery list of one class installment: per student, what was paid on it, what remains and a
// status ("paid", "in_progress", "not_yet"), then the rows that pass the search, gender and status
// filters. Money in whole cents.
#pragma once

#include "features/class_workspace/domain/class_payments_index.h"
#include "features/students/data/models/student_model.h"

#include "core/utils/money_cents.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

struct RecoveryRow {
    StudentModel student;
    MoneyCents totalPaid;
    MoneyCents remaining;  // the amount less what was paid, never below 0
    bool isPaid = false;
    QString paymentStatus;  // "paid", "in_progress", "not_yet"
    QList<PaymentModel> payments;
};

struct RecoveryFilters {
    QString search;                 // as typed
    std::optional<QString> status;  // "all", "paid", "in_progress", "not_yet"
    std::optional<QString> gender;  // "male", "female"

    bool passes(const RecoveryRow& row) const;
    QList<RecoveryRow> apply(const QList<RecoveryRow>& rows) const;
    // "Tous", "Payé", … followed by " · Garçons" or " · Filles"; the search is not part of it.
    QString printLabel() const;
};

namespace RecoveryRows {

// One row per student, in the students' order. `payments` are those of the installment.
QList<RecoveryRow> build(const QList<StudentModel>& students, const ClassPaymentsIndex& payments, MoneyCents amount);

QString statusLabel(const QString& status);
QColor statusColour(const QString& status);     // on screen (grey for an unknown status)
QColor statusPdfColour(const QString& status);  // in the PDF (black for an unknown status)
bool matchesGender(const std::optional<QString>& gender, const std::optional<QString>& filter);

struct Counts {
    int paid = 0;
    int inProgress = 0;
    int notYet = 0;
    int total = 0;
};
Counts count(const QList<RecoveryRow>& rows);

}  // namespace RecoveryRows
