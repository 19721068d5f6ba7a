// The "Recouvrement" tab of a class's workspace (and the whole body of the recovery-only mode):
// choose a tranche, then see every student of the class with what was paid on it, what remains and
// a status, counts per status, status and gender chips, a search, and the printed filtered list.
//
// Children: "recoveryInstallmentsLoading", "recoveryInstallmentCombo", "recoveryInstallmentsError",
// "recoveryInstallmentsRetry", "recoveryAmount", "recoverySearch", "recoveryChipAll",
// "recoveryChipPaid", "recoveryChipInProgress", "recoveryChipNotYet", "recoveryChipMale",
// "recoveryChipFemale", "recoveryPrintButton", "recoverySummary", "recoveryNotice",
// "recoveryRetry", "recoveryLoading", "recoveryEmpty", "recoveryTable", "recoveryCards".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

class Chip;
class ClassFinanceState;
class ClassRoomDetailContent;
class ClassWorkspaceState;
class CustomSearchBar;
class RecoveryCardsView;
class TailwindDataTable;

class ClassRecoveryTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    explicit ClassRecoveryTab(ClassRoomDetailContent& workspace, QWidget* parent = nullptr);
    ~ClassRecoveryTab() override;

    void tabShown() override;
    QCoro::Task<> printRecoveryList();
    // The currency of the chosen tranche: its code, else its symbol, else "(devise inconnue)".
    QString currency() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void maybeLoad();
    void refreshInstallments();
    void refresh();
    void setStatusFilter(const QString& status);
    void toggleGender(const QString& gender);

    QPointer<ClassRoomDetailContent> m_workspace;
    ClassWorkspaceState* m_state;
    ClassFinanceState* m_finance;
    bool m_waitingForDetail = false;
    bool m_filling = false;

    QWidget* m_installmentsLoading;
    QComboBox* m_combo;
    QWidget* m_installmentsErrorRow;
    QLabel* m_installmentsError;
    QWidget* m_body;
    QLabel* m_amount;
    CustomSearchBar* m_search;
    Chip* m_all;
    Chip* m_paid;
    Chip* m_inProgress;
    Chip* m_notYet;
    Chip* m_male;
    Chip* m_female;
    QToolButton* m_print;
    QLabel* m_summary;
    QWidget* m_noticeRow;
    QLabel* m_notice;
    QPushButton* m_retry;
    QWidget* m_loading;
    QLabel* m_empty;
    TailwindDataTable* m_table;
    RecoveryCardsView* m_cards;
};
