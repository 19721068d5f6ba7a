// The page on which the cashier makes a period's net pay available for one destination: in full,
// by a percentage of each agent's amount due or by a fixed amount per agent, with a motif whenever
// the tranche leaves something to pay. It shows the balance and what the tranche does to it, the
// share of every agent still owed something, and hands the choice to the screen that opened it;
// it sends nothing itself and never closes itself.
#pragma once

#include "features/payroll_runs/domain/payroll_tranche.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class BusyButtonRing;
class PcResponsiveTable;

class PayrollTrancheConfirmPage : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<bool>(PayrollTrancheChoice)>;

    PayrollTrancheConfirmPage(QString periodName, JsonObject destination, std::optional<QString> currencySymbol,
                              std::function<void()> onCancel, Submit onSubmit, QWidget* parent = nullptr);

    // Fresh figures of the same destination (after a refused confirmation); what was typed stays.
    void setDestination(JsonObject destination);
    void setMode(const QString& mode);

    const QString& mode() const { return m_mode; }
    bool isBusy() const { return m_busy; }
    const PayrollTrancheFigures& figures() const { return m_figures; }
    QPushButton* confirmButton() const { return m_confirm; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void recompute();
    void refreshTable(bool rebuild);
    void relayout();
    QCoro::Task<> submit();
    QString money(const MoneyCents& amount) const;

    QString m_periodName;
    JsonObject m_destination;
    std::optional<QString> m_symbol;
    std::function<void()> m_onCancel;
    Submit m_onSubmit;
    QString m_mode = QStringLiteral("full");
    bool m_busy = false;
    PayrollTrancheFigures m_figures;
    int m_shownLines = -1;

    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_columns = nullptr;
    QBoxLayout* m_columnsLayout = nullptr;
    QWidget* m_form = nullptr;
    QWidget* m_summary = nullptr;
    QList<QRadioButton*> m_modeButtons;
    QWidget* m_valueBox = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_valueHelp = nullptr;
    QLabel* m_valueError = nullptr;
    QWidget* m_presets = nullptr;
    QLabel* m_motifLabel = nullptr;
    QPlainTextEdit* m_motif = nullptr;
    QLabel* m_motifHelp = nullptr;
    QLabel* m_motifError = nullptr;
    struct SummaryRow {
        QWidget* row = nullptr;
        QLabel* value = nullptr;
    };
    SummaryRow m_balance, m_reserved, m_available, m_remaining, m_alreadyPaid, m_tranche, m_agents, m_shortfall,
        m_availableAfter, m_remainingAfter;
    QLabel* m_linesHeading = nullptr;
    PcResponsiveTable* m_table = nullptr;
    QLabel* m_noLines = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_bottom = nullptr;
    QVBoxLayout* m_bottomLayout = nullptr;
    class QHBoxLayout* m_buttonsLine = nullptr;
    QWidget* m_totals = nullptr;
    QLabel* m_bottomTotal = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    BusyButtonRing* m_confirmRing = nullptr;
};
