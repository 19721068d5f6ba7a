// The amounts of one manual-input salary component typed for many agents at once, for a payroll
// period: one cell per agent in payroll, prefilled with what the period's pay runs hold. Saving
// recalculates, one agent after another, the run of every agent whose cell holds a number (with
// the agent's other manual amounts of the period) and checks that the server kept the amount.
//
// The period's runs are read once before a save and brought up to date from each calculation's
// answer, so a save of N agents costs N + 2 requests (that read, the calculations, the refill).
// A period change empties the cells and keeps saving off until that period's runs are in (the
// period picked last wins); a prefilled amount that the user clears is sent as 0.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/state/load_state.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PayrollMassEntryModel;
class PayrollMassEntryView;

class PayrollManualMassEntryPage : public QWidget {
    Q_OBJECT
public:
    PayrollManualMassEntryPage(QString degreeSchoolId, QString componentCode, QString componentName,
                               PayrollRemoteDataSource dataSource, std::function<void()> onBack,
                               std::optional<QString> payrollCurrencyLabel, QWidget* parent = nullptr);
    ~PayrollManualMassEntryPage() override;

    bool isLoading() const { return m_load.loading; }
    bool isApplying() const { return m_applying; }
    // The selected period's runs are in: the cells show them and a save may start.
    bool isPeriodReady() const { return m_prefill == Prefill::loaded; }
    QString progressText() const { return m_progress; }
    // Agents shown (after the search), and one agent's cell text.
    int shownAgentCount() const;
    QString cellText(const QString& userId) const;
    // The filled cells as a save would send them, by user id, in creation order.
    QList<std::pair<QString, Json>> collectAllFilled() const;

    QCoro::Task<> boot();
    QCoro::Task<> apply();

private:
    enum class Prefill { none, loading, loaded, failed };

    // Reads the chosen period's runs into the cells. `afterSave`: the same period read again, its
    // cells left as the save's answers filled them until the runs arrive.
    QCoro::Task<> prefillFromPeriod(bool afterSave = false);
    void choosePeriod(int index);
    void refresh();
    void refreshCounts();
    const JsonObject* period() const;
    bool periodEditable() const;

    QString m_degreeSchoolId;
    QString m_componentCode;
    QString m_componentName;
    PayrollRemoteDataSource m_dataSource;
    std::function<void()> m_onBack;
    std::optional<QString> m_currencyLabel;

    bool m_applying = false;
    QString m_progress;
    QList<JsonObject> m_periods;
    int m_period = -1;
    Prefill m_prefill = Prefill::none;
    QString m_prefillError;
    LoadState m_load;
    int m_prefillCounter = 0;

    QToolButton* m_back = nullptr;
    QLabel* m_filled = nullptr;
    QLabel* m_refused = nullptr;  // "1 montant à corriger", under the header
    QProgressBar* m_bar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_errorLabel = nullptr;
    QComboBox* m_periodCombo = nullptr;
    QWidget* m_periodRow = nullptr;
    QLabel* m_noPeriod = nullptr;
    QWidget* m_prefillBanner = nullptr;
    QLabel* m_prefillMessage = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_emptyLabel = nullptr;
    PayrollMassEntryModel* m_model = nullptr;
    PayrollMassEntryView* m_view = nullptr;
    QPushButton* m_save = nullptr;
};
