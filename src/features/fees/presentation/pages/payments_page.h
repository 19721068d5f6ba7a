// The staff's payments screen (menu 12): the "Élèves" tab (PaymentsStudentsTab) and the
// "Historique" tab, the degree school's payments of the current year 20 a page, newest first,
// with a server search (after a 400 ms pause, back to page 1, only the latest answer shown), a
// level, option and class filter over the page shown, the new-payment form, and on each payment
// its receipt, its detail and, for users who may, its correction and deletion.
//
// A change of the working degree school reloads the filter choices, the list and the students
// tab, and closes the form.
//
// Children: "paymentsTabs", "newPaymentButton", "newPaymentForm", "paymentsSearch", "paymentsListLoading",
// "paymentsListError", "paymentsRetry", "paymentsEmpty", "paymentsCards" (a "paymentCard" per
// payment), "paymentsPaging" ("paymentsPrevious", "paymentsPageLabel", "paymentsNext").
#pragma once

#include "features/fees/data/models/payment_model.h"
#include "features/fees/presentation/utils/payment_filter_data.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "shell/agent_permissions.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class CustomSearchBar;
class NewPaymentForm;
class PaymentsStudentsTab;

class PaymentsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPerPage = 20;
    static constexpr int kSearchPauseMs = 400;

    // Without `permissions` the signed-in user's are loaded at start.
    explicit PaymentsPage(QWidget* parent = nullptr, std::optional<AgentPermissions> permissions = std::nullopt);
    ~PaymentsPage() override;

    // The app bar's "Nouveau paiement": shows "Historique" and opens the form of the page on
    // screen, for users who may record payments; nothing otherwise.
    static void showAddForm();

    QCoro::Task<> loadPayments(std::optional<int> page = std::nullopt);

    const PaymentsPageScope& scope() const { return m_scope; }
    const QList<PaymentModel>& payments() const { return m_payments; }
    const QList<PaymentModel>& shownPayments() const { return m_filtered; }
    int currentPage() const { return m_page; }
    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }
    bool isReady() const { return m_ready; }
    NewPaymentForm* form() const { return m_form; }
    PaymentsStudentsTab* studentsTab() const { return m_studentsTab; }

    // Whether the payment passes the level, option and class filter for the current year.
    bool passesFilters(const PaymentModel& payment) const;
    void setFilter(PaymentFilterSelection filter);

    QCoro::Task<> printReceipt(PaymentModel payment);
    QCoro::Task<> editPayment(PaymentModel payment);
    QCoro::Task<> deletePayment(PaymentModel payment);
    void showDetail(const PaymentModel& payment);

private:
    void buildHistoryTab(QWidget* tab);
    QCoro::Task<> initialize();
    QCoro::Task<> loadScope();
    QCoro::Task<> loadFilterData();
    QCoro::Task<> sectionChanged();
    QCoro::Task<> showFilterDialog();
    QCoro::Task<std::optional<QString>> updatePayment(PaymentModel payment, double amount);
    QCoro::Task<> refreshAfterPayment(std::optional<StudentModel> student);
    void toggleAddForm();
    void applyFilters();
    void refresh();
    void refreshList();
    std::optional<StudentModel> studentForPayment(const PaymentModel& payment) const;
    std::optional<QString> studentApiIdFor(const PaymentModel& payment) const;

    std::optional<AgentPermissions> m_permissionsOverride;
    PaymentsPageScope m_scope;
    QList<PaymentModel> m_payments;
    QList<PaymentModel> m_filtered;
    bool m_loading = false;
    bool m_ready = false;
    std::optional<QString> m_error;
    QString m_search;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    int m_loadCounter = 0;
    int m_sectionCounter = 0;
    PaymentFilterSelection m_filter;
    QSet<qint64> m_busy;
    bool m_formShown = false;

    QTabWidget* m_tabs;
    PaymentsStudentsTab* m_studentsTab;
    QPushButton* m_newButton = nullptr;
    NewPaymentForm* m_form = nullptr;
    CustomSearchBar* m_searchBar = nullptr;
    QTimer* m_searchPause = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    QWidget* m_paging = nullptr;
    QToolButton* m_previous = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_next = nullptr;
};
