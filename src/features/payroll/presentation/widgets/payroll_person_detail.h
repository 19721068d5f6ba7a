// One agent of the degree school in the personnel tab: who the agent is, the payroll profile
// (shown, edited and saved with the split of the net pay), the agent's salary advances and
// loans, and, for an entitled user, the removal of the agent from the degree school.
//
// A save sends the function only when the user changed it, and then keeps the agent's other
// functions; "Annuler" drops every unsaved change, the payment accounts and percentages included.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;
class PayrollAgentDebtsSection;
class PayrollPersonPaymentSection;

class PayrollPersonDetail : public QWidget {
    Q_OBJECT
public:
    PayrollPersonDetail(QString degreeSchoolId, PayrollRemoteDataSource dataSource, QString userId, QString agentName,
                        JsonObject agent, std::optional<JsonObject> profile, QList<JsonObject> grades,
                        QList<JsonObject> functions, QList<JsonObject> staffCategories, std::function<void()> onBack,
                        std::function<void()> onSaved, QWidget* parent = nullptr);
    ~PayrollPersonDetail() override;

    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }
    const std::optional<JsonObject>& profile() const { return m_profile; }
    QStringList missing() const;
    PayrollPersonPaymentSection* paymentSection() const { return m_payment; }
    PayrollAgentDebtsSection* advancesSection() const { return m_advances; }
    PayrollAgentDebtsSection* loansSection() const { return m_loans; }

    void setEditing(bool editing);
    QCoro::Task<> save();
    QCoro::Task<> confirmAndDeleteAgent();
    // The payload a save would send now (without the payment keys).
    JsonObject profilePayload() const;

    // Whole years from the hire date to `today` (one less before the anniversary; never below 0).
    static int seniorityFrom(const QDate& hire, const QDate& today);
    static std::optional<QDate> parseHireDate(const Json& value);

private:
    void loadFormFields();
    void refresh();
    void refreshViewRows();
    QCoro::Task<> pickHireDate();
    int seniorityYears() const;
    QString familySituationDisplay(std::optional<int> children, const std::optional<QString>& status) const;
    const JsonObject* findById(const QList<JsonObject>& list, const std::optional<QString>& id) const;
    const JsonObject* user() const;
    const JsonObject* person() const;

    QString m_degreeSchoolId;
    PayrollRemoteDataSource m_dataSource;
    QString m_userId;
    QString m_agentName;
    JsonObject m_agent;
    QList<JsonObject> m_grades;
    QList<JsonObject> m_functions;
    QList<JsonObject> m_staffCategories;
    std::function<void()> m_onBack;
    std::function<void()> m_onSaved;

    bool m_editing = false;
    bool m_saving = false;
    bool m_deleting = false;
    bool m_canDeleteAgent = false;
    std::optional<JsonObject> m_profile;
    int m_profileRevision = 0;
    std::optional<QString> m_gradeId;
    std::optional<QString> m_functionId;
    // The function the form started from, and the stored one before the catalogue check: a save
    // sends the function only when the user changed it.
    std::optional<QString> m_initialFunctionId;
    std::optional<QString> m_storedFunctionId;
    std::optional<QString> m_staffCategoryId;
    std::optional<QString> m_familyStatus;
    bool m_isAligned = true;
    bool m_isPayrollEligible = true;
    std::optional<QDate> m_hireDate;

    // Header.
    QToolButton* m_delete = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_cancel = nullptr;
    QToolButton* m_save = nullptr;
    BusyButtonRing* m_saveRing = nullptr;
    QToolButton* m_addAdvance = nullptr;
    QToolButton* m_addLoan = nullptr;
    QTabWidget* m_tabs = nullptr;
    // Information page.
    QLabel* m_notice = nullptr;
    QStackedWidget* m_profileStack = nullptr;
    QList<QLabel*> m_viewValues;
    QLineEdit* m_matricule = nullptr;
    QLabel* m_hireText = nullptr;
    QToolButton* m_hireClear = nullptr;
    QToolButton* m_hirePick = nullptr;
    QLabel* m_seniority = nullptr;
    QComboBox* m_gradeCombo = nullptr;
    QComboBox* m_functionCombo = nullptr;
    QComboBox* m_categoryCombo = nullptr;
    QComboBox* m_familyCombo = nullptr;
    QLineEdit* m_children = nullptr;
    QLineEdit* m_spouses = nullptr;
    QCheckBox* m_aligned = nullptr;
    QCheckBox* m_eligible = nullptr;
    PayrollPersonPaymentSection* m_payment = nullptr;
    PayrollAgentDebtsSection* m_advances = nullptr;
    PayrollAgentDebtsSection* m_loans = nullptr;
};
