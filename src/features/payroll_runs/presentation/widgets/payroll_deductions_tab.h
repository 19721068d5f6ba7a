// "Retenus sur salaire": the deductions withheld from one period's pay as the server computes
// them, one colour-coded row per agent with a TOTAL column and a "TOTAL GÉNÉRAL" row, paged, with
// the server's PDF of the same state. The payroll page gives the periods and the selected one and
// receives the period chosen here.
//
// Every load carries a number, so the grid always ends on the period and page asked last. When
// the server says the page asked is past its last page, that last page is asked once.
#pragma once

#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll_runs/domain/payroll_deductions_state.h"

#include "core/state/load_state.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractTableModel;

class PayrollDeductionsTab : public QWidget {
    Q_OBJECT
public:
    PayrollDeductionsTab(PayrollRemoteDataSource dataSource, QWidget* parent = nullptr);
    ~PayrollDeductionsTab() override;

    // The payroll page's periods and selection; a new period uuid returns to page 1 and reloads.
    void setPeriods(const QList<JsonObject>& periods, const std::optional<JsonObject>& period,
                    const std::optional<QString>& currencySymbol);
    std::function<void(const JsonObject& period)> onSelectPeriod;

    QCoro::Task<> reload();
    void goToPage(int page);
    QCoro::Task<> downloadPdf();

    bool isLoading() const { return m_load.loading; }
    int currentPage() const { return m_page; }
    int perPage() const { return m_perPage; }
    const std::optional<PayrollDeductions::State>& state() const { return m_state; }
    const std::optional<QString>& error() const { return m_load.error; }
    // The grid's geometry for the width last laid out.
    PayrollDeductions::Geometry geometry() const { return m_geometry; }
    QTableView* grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void applyGeometry();
    QString periodUuid() const;

    PayrollRemoteDataSource m_ds;
    QList<JsonObject> m_periods;
    std::optional<JsonObject> m_period;
    std::optional<QString> m_symbol;
    LoadState m_load{.loading = false};
    std::optional<PayrollDeductions::State> m_state;
    int m_page = 1;
    int m_perPage = 25;
    PayrollDeductions::Geometry m_geometry;

    QComboBox* m_periodCombo = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_pdf = nullptr;
    QComboBox* m_perPageCombo = nullptr;
    QLabel* m_range = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_errorBox = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_spinner = nullptr;
    QTableView* m_grid = nullptr;
    QAbstractTableModel* m_model = nullptr;
    QWidget* m_pager = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};
