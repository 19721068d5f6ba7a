// One tranche of a student's fees: its fee and title, a status badge ("Payé", "Partiel",
// "À payer", "En retard"), the due date, the share paid and the columns "Total", "Payé" and
// "Reste".
//
// Children: "installmentFeeTitle" (only with a fee title), "installmentTitle",
// "installmentStatusBadge", "installmentDueDate" (only with a date), "installmentProgress",
// "installmentCol_total", "installmentCol_paid", "installmentCol_remaining" (values named with
// "Value").
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

enum class StudentInstallmentStatus { paid, partial, due, overdue };

class StudentInstallmentTile : public QWidget {
    Q_OBJECT
public:
    StudentInstallmentTile(QString title, std::optional<QString> feeTitle, double amount, double paid,
                           double remaining, QString currencyLabel, std::optional<QDateTime> dueDate,
                           QWidget* parent = nullptr);

    // Settled, then overdue (due before a day ago), then partly paid, else due.
    StudentInstallmentStatus status(const QDateTime& now = QDateTime::currentDateTime()) const;
    // Paid over the amount, 0..1; without an amount, 1 when nothing remains, else 0.
    double progress() const;

    // The display order of installment entries ("title", "remaining", "dueDate" or "due_date"):
    // open tranches first, then by due date (dated ones first, earliest first), then by title.
    // Negative when `a` comes first.
    static int compareForDisplay(const QVariantMap& a, const QVariantMap& b);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QString m_title;
    std::optional<QString> m_feeTitle;
    double m_amount;
    double m_paid;
    double m_remaining;
    QString m_currencyLabel;
    std::optional<QDateTime> m_dueDate;
    QWidget* m_body = nullptr;
};
