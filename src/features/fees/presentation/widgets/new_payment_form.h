// The new-payment form of the payments page: find the student (search after a 400 ms pause,
// narrowed by level, option and class, 25 a page), pick the student, then one of the student's
// tranches with what is left on it, type the amount and "Créer". The form keeps its own student
// and tranches (an edit never touches them) and one client UUID per submission: a retry after a
// lost answer sends the same UUID until the save succeeds or the student, tranche or amount
// changes. It stays open with what was typed until its save succeeds.
//
// Children: "newPaymentForm", "paymentFormClose", "paymentFormError", "paymentFormStudentSearch",
// "paymentFormLevel", "paymentFormOption", "paymentFormClass", "paymentFormStudents",
// "paymentFormStudentsPaging", "paymentFormStudentsCount", "paymentFormSelectedStudent",
// "paymentFormChangeStudent", "paymentFormTranchesLoading", "paymentFormTranchesError",
// "paymentFormTranchesRetry", "paymentFormNoTranche", "paymentFormTrancheSearch", "paymentFormTranche",
// "paymentFormTrancheCount", "paymentFormRemaining", "paymentFormAmount", "paymentFormSave",
// "paymentFormCancel".
#pragma once

#include "features/fees/presentation/utils/payment_filter_data.h"
#include "features/fees/presentation/utils/payment_installment_entries.h"

#include "features/students/data/models/student_model.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "core/widgets/list_notice.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class BusyButtonRing;

class StudentsPagination;

class NewPaymentForm : public QFrame {
public:
    static constexpr int kSearchPauseMs = 400;
    static constexpr int kStudentsPerPage = 25;

    NewPaymentForm(const PaymentsPageScope& scope, QWidget* parent = nullptr);
    ~NewPaymentForm() override;

    // Called when the user closes the form, and after a payment was recorded (with its student).
    std::function<void()> onCloseRequested;
    std::function<void(StudentModel)> onCreated;

    // Shows the first page of students with no filter.
    void start();
    // Empties every field and drops answers still on their way.
    void reset();

    bool isSaving() const { return m_saving; }
    const QList<StudentModel>& students() const { return m_students; }
    const std::optional<StudentModel>& selectedStudent() const { return m_student; }
    const QList<PaymentInstallmentEntry>& installments() const { return m_entries; }
    std::optional<QString> error() const { return m_error; }

    QCoro::Task<> loadStudents(int page);
    void selectStudent(const StudentModel& student);
    QCoro::Task<> save();

private:
    QCoro::Task<> loadInstallments();
    QCoro::Task<> loadClasses();
    void selectTranche(std::optional<qint64> classInstallmentId);
    const PaymentInstallmentEntry* selectedEntry() const;
    QString symbolOfSelection() const;
    void refresh();
    void refreshStudents();
    void refreshTranches();
    void fillFilterCombos();
    std::optional<QString> studentApiId() const;

    const PaymentsPageScope& m_scope;
    QList<StudentModel> m_students;
    std::optional<PaginationMeta> m_studentsMeta;
    bool m_loadingStudents = false;
    int m_studentsRequest = 0;
    PaymentFilterSelection m_filter;
    QList<PaymentFilterItem> m_classItems;
    int m_classRequest = 0;
    std::optional<StudentModel> m_student;
    QList<PaymentInstallmentEntry> m_entries;
    bool m_loadingEntries = false;
    std::optional<QString> m_entriesError;
    int m_entriesRequest = 0;
    std::optional<qint64> m_classInstallmentId;
    std::optional<QString> m_error;
    bool m_saving = false;
    std::optional<QString> m_submissionUuid;
    QString m_submissionKey;  // the student, tranche and amount the UUID was made for

    QToolButton* m_close;
    QLabel* m_errorLabel;
    QWidget* m_studentPicker;
    QLineEdit* m_search;
    QTimer* m_searchPause;
    QComboBox* m_level;
    QComboBox* m_option;
    QComboBox* m_class;
    QStackedWidget* m_studentsStack;
    QListWidget* m_studentList;
    StudentsPagination* m_paging;
    QLabel* m_studentsCount;
    ListNotice m_studentsNotice;  // what the empty list of students says of the last read
    QWidget* m_chosen;
    QLabel* m_chosenLabel;
    QStackedWidget* m_tranches;
    QLabel* m_tranchesError;
    QLineEdit* m_trancheSearch;
    QComboBox* m_trancheCombo;
    QLabel* m_trancheCount;
    QLabel* m_remaining;
    QLineEdit* m_amount;
    QPushButton* m_saveButton;
    BusyButtonRing* m_saveRing;
    QPushButton* m_cancel;
};
