// The "Élèves" tab of the payments page: the degree school's students, 15 a page, with a search
// (after a 400 ms pause) and a level, option and class filter. Opening a student shows each of
// the student's tranches for the year with its amount, what was paid and what is left, its status
// ("Soldé", "Partiel", "Impayé"), and, for users who may record payments, "Encaisser". A failed
// load of a student's tranches shows the error with "Réessayer", never "no tranche".
//
// Children: "paymentsStudentsSearch", "paymentsStudentsLoading", "paymentsStudentsEmpty",
// "paymentsStudentsPaging"; per student a "studentPaymentCard" ("studentCardToggle",
// "studentCardTitle", "studentCardClass", "studentCardCount", "studentCardLoading", "studentCardError",
// "studentCardRetry", "studentCardEmpty") holding an "installmentCard" per tranche
// ("installmentCardTitle", "installmentCardStatus", "installmentCardAmount", "installmentCardPaid",
// "installmentCardRemaining", "installmentCollectButton").
#pragma once

#include "features/fees/presentation/utils/payment_filter_data.h"
#include "features/fees/presentation/utils/payment_installment_entries.h"

#include "features/students/data/models/student_model.h"

#include "core/utils/number_input.h"
#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "core/widgets/list_notice.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class CustomSearchBar;
class StudentsPagination;

class PaymentsStudentsTab : public QWidget {
public:
    static constexpr int kPerPage = 15;
    static constexpr int kSearchPauseMs = 400;

    PaymentsStudentsTab(const PaymentsPageScope& scope, QWidget* parent = nullptr);
    ~PaymentsStudentsTab() override;

    // After a payment was collected here: the page reloads its list and this student's tranches.
    std::function<void(StudentModel)> onPaymentRecorded;

    QCoro::Task<> loadStudents(std::optional<int> page = std::nullopt);
    // A new degree school: search, filters and every student's tranches are dropped, page 1 loads.
    void resetForSection();
    QCoro::Task<> loadInstallments(StudentModel student);
    void setExpanded(qint64 studentId, bool expanded);

    const QList<StudentModel>& students() const { return m_students; }
    bool isLoading() const { return m_loading; }
    // The tranches shown for that student; none until loaded.
    std::optional<QList<PaymentInstallmentEntry>> installmentsOf(qint64 studentId) const;

    // "Soldé", "Partiel" or "Impayé".
    static QString statusLabel(const PaymentInstallmentEntry& entry);
    // The collect dialog's check: the message, none when it passes.
    static std::optional<QString> validateCollect(const QString& text, qint64 remainingCents, const QString& symbol);
    // What the collect dialog's amount takes: above 0, at most what remains to pay.
    static NumericSpec collectSpec(qint64 remainingCents, const QString& symbol);

private:
    struct StudentState {
        std::optional<QList<PaymentInstallmentEntry>> entries;
        bool loading = false;
        std::optional<QString> error;
        bool expanded = false;
        int request = 0;
    };
    class StudentCard;

    void refreshList();
    void refreshCard(qint64 studentId);
    QCoro::Task<> showFilterDialog();
    QCoro::Task<> collect(StudentModel student, PaymentInstallmentEntry entry);
    QCoro::Task<std::optional<QString>> savePayment(StudentModel student, ClassInstallmentModel installment,
                                                    double amount, QString uuid,
                                                    qint64 shownRemainingCents);

    const PaymentsPageScope& m_scope;
    QList<StudentModel> m_students;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    bool m_loading = false;
    int m_loadCounter = 0;
    QString m_search;
    PaymentFilterSelection m_filter;
    QList<PaymentFilterItem> m_classItems;  // the classes the filter offered, for their API ids
    QHash<qint64, StudentState> m_states;
    QHash<qint64, StudentCard*> m_cards;

    CustomSearchBar* m_searchBar;
    QTimer* m_searchPause;
    QStackedWidget* m_stack;
    QLabel* m_empty;
    ListNotice m_notice;  // what the empty list says of the last read
    QWidget* m_cardsHost;
    QVBoxLayout* m_cardsLayout;
    StudentsPagination* m_paging;
};
