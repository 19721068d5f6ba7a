// The salary advances or the loans of one agent: listed with their status and amounts, created
// (HR records them, the cashier pays them out, then the server deducts the installment from each
// payslip) and deleted under the deletion rules. The panel shows what the server computes.
//
// What the panel holds and decides is its state, PayrollAgentDebtsSectionState; the panel draws it.
// The create dialog stays open with what was typed until the server accepts. When a creation
// ends without an answer, the record may exist all the same: the list is read again and shown
// before the dialog can send again, so that a retry never makes a second advance or loan.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/domain/payroll_debts.h"
#include "features/payroll/presentation/state/payroll_agent_debts_section_state.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class PayrollAgentDebtsSection : public QWidget {
    Q_OBJECT
public:
    PayrollAgentDebtsSection(QString degreeSchoolId, QString userId, PayrollRemoteDataSource dataSource,
                             PayrollDebtKind kind, QWidget* parent = nullptr);
    ~PayrollAgentDebtsSection() override;

    PayrollDebtKind kind() const { return m_kind; }
    bool isLoading() const { return m_state.loading; }
    bool isAdmin() const { return m_state.isAdmin; }
    const QList<JsonObject>& records() const { return m_state.records(); }
    const PayrollAgentDebtsSectionState& state() const { return m_state; }
    // The open create dialog, if any.
    QDialog* createDialog() const;

    QCoro::Task<> reload();
    QCoro::Task<> openCreateAdvance();
    QCoro::Task<> openCreateLoan();

private:
    QCoro::Task<> openCreate();
    QCoro::Task<> submitCreate();
    QCoro::Task<> confirmDelete(JsonObject record);
    void refresh();
    QWidget* buildCard(const JsonObject& record, QWidget* parent);
    bool isLoans() const { return m_kind == PayrollDebtKind::loans; }

    QString m_degreeSchoolId;
    QString m_userId;
    PayrollRemoteDataSource m_dataSource;
    PayrollDebtKind m_kind;

    PayrollAgentDebtsSectionState m_state;
    int m_loadCounter = 0;

    QToolButton* m_refresh = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsColumn = nullptr;
    // The create dialog and its fields while it is open.
    QPointer<QDialog> m_dialog;
    QLineEdit* m_amountEdit = nullptr;
    QLineEdit* m_installmentEdit = nullptr;
    QPlainTextEdit* m_reasonEdit = nullptr;
    QPushButton* m_dialogSave = nullptr;
};
