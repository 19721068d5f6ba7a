// The pay runs of a period as one table: a tick box, the agent, one amount per payment destination
// (with what was made available and withdrawn or transferred), the net, the status chip and the
// row menu. One model row per run, cells drawn by a delegate; the heading row is 128 px high with
// the amount columns' labels turned to read from bottom to top, and a three-state box over the
// tick column.
#pragma once

#include "features/payroll_runs/domain/payroll_run_values.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QSet>
#include <QWidget>

#include <functional>

class PayrollRunsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { CellKindRole = Qt::UserRole + 1, AvailableRole, WithdrawnRole, ChipColourRole, RunIdRole };
    static constexpr int kCheckColumn = 0;
    static constexpr int kNameColumn = 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setRuns(const QList<JsonObject>& runs, const QList<PayrollRunValues::DestinationColumn>& columns,
                 const QString& symbol);
    void setSelected(const QSet<QString>& ids);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int netColumn() const { return 2 + int(m_columns.size()); }
    int statusColumn() const { return netColumn() + 1; }
    int actionColumn() const { return netColumn() + 2; }
    bool isMoneyColumn(int column) const { return column >= 2 && column <= netColumn(); }
    const JsonObject& run(int row) const { return m_rows[row].run; }
    QString runId(int row) const { return m_rows[row].id; }
    // Checked, partially checked (some ticked) or unchecked.
    Qt::CheckState headerState() const;

private:
    struct Row {
        JsonObject run;
        QString id;
        QString name;
        QList<PayrollRunValues::DistributionCell> cells;
        QString net;
        QString statusLabel;
        QColor statusColour;
        QString statusTip;
    };
    QList<Row> m_rows;
    QList<PayrollRunValues::DestinationColumn> m_columns;
    QSet<QString> m_selected;
};

class PayrollRunsHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit PayrollRunsHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::function<void()> onToggleAll;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
};

class PayrollRunsTable : public QWidget {
    Q_OBJECT
public:
    explicit PayrollRunsTable(QWidget* parent = nullptr);

    void setRuns(const QList<JsonObject>& runs, const QList<PayrollRunValues::DestinationColumn>& columns,
                 const QString& symbol, const QSet<QString>& selected);
    void setSelected(const QSet<QString>& selected);

    PayrollRunsModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    std::function<void(const QString& runId, bool ticked)> onToggle;
    std::function<void(bool ticked)> onToggleAll;
    std::function<void(const JsonObject& run)> onOpen;
    // The menu of a row, shown at a point of the view's viewport.
    std::function<void(const JsonObject& run, const QPoint& globalPos)> onMenu;

private:
    void fitHeight();
    int moneyColumnWidth(int column) const;

    PayrollRunsModel* m_model;
    QTableView* m_view;
    PayrollRunsHeader* m_header;
};
