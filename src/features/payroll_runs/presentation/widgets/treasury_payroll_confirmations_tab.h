// "Paies à confirmer", the cashier's side of payroll in the finance page: for every period that
// human resources validated, its payment destinations (cash registers, bank and mobile-money
// accounts) with what remains to make available, what was made available, withdrawn or
// transferred, and the agent lines and tranches of each. From here the cashier makes a
// destination's pay available (the tranche page shown in place of the list), validates each
// agent's withdrawal or transfer, takes back what was not withdrawn, reminds the agents and prints
// withdrawal slips.
//
// The rows are read once into folded search texts and amounts; a toolbar change only filters and
// sorts them, and a destination's detail is built the first time it is opened. Every load carries a
// number: the last one asked is the one shown.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll_runs/domain/payroll_confirmations_query.h"
#include "features/payroll_runs/domain/payroll_tranche.h"
#include "shell/treasury_payroll_hooks.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class Chip;
class NestedBackScope;
class PayrollTrancheConfirmPage;
class TreasuryListToolbar;

class TreasuryPayrollConfirmationsTab : public QWidget {
    Q_OBJECT
public:
    explicit TreasuryPayrollConfirmationsTab(TreasuryPayrollTabInputs inputs, QWidget* parent = nullptr);
    ~TreasuryPayrollConfirmationsTab() override;

    void setDegreeSchoolUuid(const QString& uuid);
    QCoro::Task<> load();
    // load(), tied to the tab's life.
    void reload();

    // --- What the screen shows (tests).
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<JsonObject>& rows() const { return m_rows; }
    const PayrollConfirmations::Data& data() const { return m_data; }
    const QList<PayrollConfirmations::VisibleRow>& visible() const { return m_visible; }
    const TreasuryListQuery& query() const { return m_query; }
    void setQuery(const TreasuryListQuery& query);
    void setIncludeSettled(bool include);
    const QSet<QString>& busyKeys() const { return m_busy; }
    PayrollTrancheConfirmPage* tranchePage() const { return m_tranche; }
    TreasuryListToolbar* toolbar() const { return m_toolbar; }
    // Opens (or closes) a destination's detail.
    void setDetailExpanded(const QString& periodUuid, const QString& destinationKey, bool expanded);

    // --- Actions.
    void confirm(int row, int destination);
    QCoro::Task<bool> submitTranche(PayrollTrancheChoice choice);
    void closeConfirm();
    QCoro::Task<> notifyRemaining(int row, std::optional<int> destination);
    QCoro::Task<> settleAgent(int row, int destination, int agent);
    QCoro::Task<> revertAgent(int row, int destination, int agent);
    void printSlip(const std::optional<QString>& agentName, std::optional<QString> disbursementId,
                   std::optional<QString> paymentId);

private:
    struct Target {
        JsonObject row;
        JsonObject destination;
        QString symbol;
        QString periodUuid;
        QString key;
    };

    // An agent line's pending payments, as its settle and revert actions take them.
    struct AgentPayments {
        PayrollConfirmations::Destination destination;
        JsonObject agent;
        QStringList ids;  // never empty
        QString name;     // "Agent" when the line has none
        QString amount;   // the pending withdrawal, with the period's currency symbol
        QString key;      // the busy key of the line's buttons
    };
    std::optional<AgentPayments> agentPayments(int row, int destination, int agent) const;

    void applyQuery();
    void rebuildList();
    // Puts the list back at `value` once its new content is laid out.
    void restoreScroll(int value);
    void holdKeptScroll();
    // A period's card; the open details that lie past `eagerHeight` (in pixels from the card's top)
    // are built as they scroll near.
    QWidget* periodCard(const PayrollConfirmations::VisibleRow& visible, QWidget* parent, int eagerHeight);
    QWidget* destinationDetail(int row, const PayrollConfirmations::VisibleDestination& visible, QWidget* parent,
                               bool eager);
    int estimatedCard(const PayrollConfirmations::VisibleRow& visible) const;
    // Builds the parts of the list that came near the visible area.
    void scheduleFill();
    void fillVisible();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* buildDetailContent(int row, const PayrollConfirmations::VisibleDestination& visible, QWidget* parent);
    void refreshTarget();
    void refreshConfirmTarget(const QString& periodUuid, const QString& key);
    void snack(const QString& message, bool error = false);
    void setBusyKey(const QString& key, bool busy);
    // One step (settle, revert) on each of an agent's pending payments, the button of `key` busy
    // meanwhile; `done` hears the last answer's message. Either way the tab loads again, and the
    // finance page follows a change.
    using PaymentStep = std::function<QCoro::Task<JsonObject>(const PayrollRemoteDataSource&, const QString&)>;
    QCoro::Task<> applyToPayments(QString key, QStringList ids, PaymentStep step, std::function<void(QString)> done);
    QString detailId(const QString& periodUuid, const QString& key) const;
    // Builds a shown destination's detail again in its place; false when it is not built.
    bool replaceDetail(const QString& periodUuid, const QString& key);

    TreasuryPayrollTabInputs m_inputs;
    PayrollRemoteDataSource m_ds;
    QList<JsonObject> m_rows;
    PayrollConfirmations::Data m_data;
    QList<PayrollConfirmations::VisibleRow> m_visible;
    bool m_loading = true;
    std::optional<QString> m_error;
    QSet<QString> m_busy;
    TreasuryListQuery m_query;
    bool m_includeSettled = false;
    std::optional<Target> m_target;
    QHash<QString, bool> m_expanded;
    QHash<QString, QPointer<QWidget>> m_details;  // the built details of the list, by detailId
    int m_loadCounter = 0;
    std::optional<int> m_keptScroll;  // where a rebuild keeps the list, for a moment
    QElapsedTimer m_keptScrollUntil;

    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_errorText = nullptr;
    TreasuryListToolbar* m_toolbar = nullptr;
    Chip* m_includeChip = nullptr;
    QToolButton* m_refresh = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QPointer<QWidget>> m_lazy;  // parts of the list not built yet
    bool m_fillScheduled = false;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    QWidget* m_trancheHolder = nullptr;
    PayrollTrancheConfirmPage* m_tranche = nullptr;
    QString m_trancheKey;
    NestedBackScope* m_backScope = nullptr;
};
