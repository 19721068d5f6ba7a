// One student's fees and payments, read-only: the summary header over two tabs, "Tranches" (a tile
// per tranche) and "Historique" (a row per payment, each with its receipt). The signed-in student's
// own page and the staff's tab of a student's record are the two forms of this view; they differ
// in the request, where loading and errors show, a few texts and the receipt's file name.
#pragma once

#include "features/fees/data/models/student_payment_context_model.h"
#include "features/fees/presentation/utils/student_payment_currency_totals.h"

#include "features/students/data/models/student_model.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class StudentPaymentsView : public QWidget {
    Q_OBJECT
public:
    // One tranche of the context as the "Tranches" tab shows it; money in cents.
    struct InstallmentEntry {
        qint64 id = 0;
        QString title;
        std::optional<QString> feeTitle;
        qint64 amountCents = 0;
        qint64 paidCents = 0;
        qint64 remainingCents = 0;  // floored at 0
        std::optional<QString> dueDate;
        QString currencyLabel;
        ClassInstallmentModel classInstallment;
    };

    ~StudentPaymentsView() override;

    // Loads the context again (the "Réessayer" button and a pull on either list).
    QCoro::Task<> load();

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<InstallmentEntry>& installments() const { return m_installments; }
    const QList<PaymentModel>& payments() const { return m_payments; }

    // Builds the payment's receipt and shows it in the preview.
    QCoro::Task<> printReceipt(PaymentModel payment);

protected:
    enum class Kind { ownPage, staffTab };
    StudentPaymentsView(Kind kind, std::optional<StudentModel> student, QWidget* parent);

    void setStudentToShow(StudentModel student);

private:
    QCoro::Task<StudentPaymentContextModel> fetch() const;
    void refresh();
    void rebuildHeader();
    void fillLists();
    QWidget* buildTabPage(bool installmentsTab);
    QString currencyLabel(const std::optional<JsonObject>& currency) const;
    QString paymentCurrencyLabel(const PaymentModel& payment) const;
    const InstallmentEntry* entryForPayment(const PaymentModel& payment) const;
    QList<InstallmentEntry> entriesOf(const StudentPaymentContextModel& context) const;

    struct TabPage {
        QStackedWidget* stack = nullptr;
        QLabel* errorText = nullptr;
        QVBoxLayout* rows = nullptr;
    };

    Kind m_kind;
    std::optional<StudentModel> m_student;
    int m_generation = 0;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    std::optional<StudentPaymentContextModel> m_paymentContext;
    StudentPaymentCurrencyTotals m_totals;
    QList<InstallmentEntry> m_installments;
    QList<PaymentModel> m_payments;

    QStackedWidget* m_outer = nullptr;
    QLabel* m_outerError = nullptr;
    QWidget* m_headerHolder = nullptr;
    QWidget* m_header = nullptr;
    QTabWidget* m_tabs = nullptr;
    TabPage m_tranchesPage;
    TabPage m_historyPage;
};
