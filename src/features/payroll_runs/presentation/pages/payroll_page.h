// The "RH" payroll page: the personnel tab, the month hub ("Périodes", "Bulletins / Calcul",
// "Retenus sur salaire") and the configuration tab of the working degree school.
//
// The page holds the month being worked on: the periods, the selected period and its pay runs, the
// ticked runs, the payroll currency and the payment channels. Every runs load carries a number: a
// period change empties the runs and keeps the run actions and "Valider la paie" off until the
// answer for that period has arrived, and an older answer never replaces a newer one.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/money_format.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class PayrollCatalogTab;
class PayrollDeductionsTab;
class PayrollPersonnelTab;
class PayrollReferenceLists;
class PayrollRunsTable;

class PayrollPage : public QWidget {
    Q_OBJECT
public:
    explicit PayrollPage(QWidget* parent = nullptr);
    ~PayrollPage() override;

    // --- State read by the views and the tests.
    bool isBusy() const { return m_busy; }
    bool isBooting() const { return m_booting; }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::optional<QString>& degreeSchoolId() const { return m_degreeSchoolId; }
    const QList<JsonObject>& periods() const { return m_periods; }
    const std::optional<JsonObject>& selectedPeriod() const { return m_selectedPeriod; }
    QString selectedPeriodUuid() const;
    const QList<JsonObject>& runs() const { return m_runs; }
    // The runs shown are those of the selected period (its answer has arrived).
    bool runsCurrent() const { return m_runsCurrent; }
    const std::optional<QString>& runsError() const { return m_runsError; }
    const QString& currencySymbol() const { return m_symbol; }
    const std::optional<QString>& payrollCurrencyId() const { return m_payrollCurrencyId; }
    const QList<JsonObject>& paymentChannels() const { return m_channels; }
    const QList<QString>& selectedRunIds() const { return m_selectedRuns; }
    bool isAdmin() const { return m_admin; }
    void setAdminForTests(bool admin) {
        m_admin = admin;
        refresh();
    }

    // --- Start-up and loads.
    QCoro::Task<> boot();
    // Throws on failure (the callers say what failed).
    QCoro::Task<> loadPeriods();
    QCoro::Task<> loadRuns();
    void onPayrollCurrencyChanged(const QString& currencyId, const QString& label, const QString& symbol);

    // --- Periods.
    void selectPeriod(const JsonObject& period, bool openRuns);
    QCoro::Task<> createPeriod();
    QCoro::Task<> deletePeriod(JsonObject period);
    QCoro::Task<> cancelPeriod(JsonObject period);
    QCoro::Task<> closePeriod(JsonObject period);
    QCoro::Task<> unvalidatePeriod(JsonObject period);
    bool periodHasValidatedRuns(const JsonObject& period) const;
    bool periodHoldsValidatedPayForMenu(const JsonObject& period) const;
    // The entries of a period's menu: (value, text).
    QList<std::pair<QString, QString>> periodMenuEntries(const JsonObject& period) const;
    void runPeriodAction(const JsonObject& period, const QString& value);
    // Entries that change a month: disabled while a long action runs.
    static bool isMonthChangingAction(const QString& value);

    // --- Runs.
    void toggleRunSelected(const QString& runId, bool ticked);
    void toggleSelectAll(bool ticked);
    QList<JsonObject> selectedRuns() const;
    QList<std::pair<QString, QString>> runMenuEntries(const JsonObject& run) const;
    void runRunAction(const JsonObject& run, const QString& value);
    QCoro::Task<> openRun(JsonObject run);
    QCoro::Task<> validateRun(JsonObject run);
    QCoro::Task<> unvalidateRun(JsonObject run);
    QCoro::Task<> downloadRunPayslip(JsonObject run);
    QCoro::Task<> downloadPayslip(JsonObject detail);
    bool isSelectedPeriodLocked() const;

    // --- Month actions.
    QCoro::Task<> calculateAll();
    QCoro::Task<> validatePeriod(JsonObject period);
    QCoro::Task<> validateSelectedRuns();
    QCoro::Task<> downloadSelectedPayslips();
    QCoro::Task<> showDisbursementBoard(JsonObject period);
    QCoro::Task<> downloadGeneralState();
    QCoro::Task<> downloadPaymentJustification();

    QTabWidget* mainTabs() const { return m_mainTabs; }
    QTabWidget* monthTabs() const { return m_monthTabs; }

private:
    void buildFrame();
    QWidget* buildMonthHub();
    QWidget* buildPeriodsTab();
    QWidget* buildRunsTab();
    void refresh();
    void refreshPeriods();
    void refreshRuns();
    void refreshHostedTabs();
    void setBusy(bool busy);
    void snack(const QString& text);
    void snackError(const QString& text, int ms = 4000);
    // The answer of `task`, or none when it failed (its message said for `ms`) or the page is gone.
    template <typename T>
    QCoro::Task<std::optional<T>> answerOf(QCoro::Task<T> task, int ms = 4000);
    // Whether `task` succeeded with the page still there; its failure is said for `ms`.
    template <typename T>
    QCoro::Task<bool> succeeded(QCoro::Task<T> task, int ms = 4000);
    // After a change that succeeded: the success message, then the reload; a failing reload says
    // so on its own with a retry.
    QCoro::Task<> reloadAfterSuccess(QString successText, int successMs, bool periodsToo);
    void offerRetry(const QString& message, bool periodsToo);
    QCoro::Task<> applyPayrollCurrency(JsonObject bootstrap, QString degreeSchoolId);
    QCoro::Task<> loadSchoolDefaultCurrency(QString degreeSchoolId);
    QCoro::Task<> saveDocument(QByteArray bytes, QString title, QString fileName);
    // One HR step on a run (validate, unvalidate): the call, its error, then the reload.
    using RunHrStep = QCoro::Task<JsonObject> (PayrollRemoteDataSource::*)(QString) const;
    QCoro::Task<> applyRunHrStep(JsonObject run, RunHrStep step, QString successText, bool periodsToo);
    // One of the selected month's documents, saved as <prefix><month name>.pdf.
    using PeriodPdf = QCoro::Task<QByteArray> (PayrollRemoteDataSource::*)(QString) const;
    QCoro::Task<> downloadPeriodPdf(PeriodPdf pdf, QString title, QString filePrefix);

    PayrollRemoteDataSource m_ds;
    std::optional<QString> m_degreeSchoolId;
    bool m_booting = true;
    bool m_busy = true;
    std::optional<QString> m_error;
    QList<JsonObject> m_periods;
    QList<JsonObject> m_runs;
    bool m_runsCurrent = false;
    std::optional<QString> m_runsError;
    std::optional<JsonObject> m_selectedPeriod;
    QString m_symbol = MoneyFormat::currencySuffix(std::nullopt);  // the payroll currency, once known
    std::optional<QString> m_payrollCurrencyId;
    QList<JsonObject> m_channels;
    QList<QString> m_selectedRuns;
    bool m_admin = false;
    int m_bootCounter = 0;
    int m_runsCounter = 0;

    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_failurePage = nullptr;
    QLabel* m_failureText = nullptr;
    QTabWidget* m_mainTabs = nullptr;
    QTabWidget* m_monthTabs = nullptr;
    QStackedWidget* m_personnelHolder = nullptr;
    QStackedWidget* m_catalogHolder = nullptr;
    // The degree school and the lists the personnel and configuration tabs share.
    PayrollReferenceLists* m_references = nullptr;
    PayrollPersonnelTab* m_personnel = nullptr;
    PayrollCatalogTab* m_catalog = nullptr;
    PayrollDeductionsTab* m_deductions = nullptr;
    QWidget* m_hubError = nullptr;
    QLabel* m_hubErrorText = nullptr;

    // Periods view.
    QWidget* m_periodsList = nullptr;
    QVBoxLayout* m_periodsLayout = nullptr;
    QLabel* m_periodsEmpty = nullptr;

    // Runs view.
    QStackedWidget* m_runsStack = nullptr;
    QWidget* m_runsBody = nullptr;
    QLabel* m_runsHeader = nullptr;
    QLabel* m_runsStatusChip = nullptr;
    QPushButton* m_calculateButton = nullptr;
    QPushButton* m_validateButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_statePdfButton = nullptr;
    QPushButton* m_justificationButton = nullptr;
    QWidget* m_selectionBar = nullptr;
    QLabel* m_selectionCount = nullptr;
    QPushButton* m_validateSelection = nullptr;
    QPushButton* m_pdfSelection = nullptr;
    QWidget* m_noRuns = nullptr;
    QWidget* m_runsErrorBox = nullptr;
    QLabel* m_runsErrorText = nullptr;
    PayrollRunsTable* m_table = nullptr;
    const JsonObject* m_tableData = nullptr;
    QString m_tableShape;
};
