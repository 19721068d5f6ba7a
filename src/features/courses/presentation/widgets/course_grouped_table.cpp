/*
 * Draws either its own list of bar and data rows or a caller's model, and sizes columns and rows
 * itself. Changes to the rows, widths, minimum height or size do not lay anything out directly:
 * they go through scheduleLayout, which queues one applyLayout for the event loop. applyLayout
 * then reads whatever model is set, stretches the column widths, spans the bars and measures the
 * heights. The model marks a bar through GroupRowRole, so the view treats both sources alike.
 */
#include "features/courses/presentation/widgets/course_grouped_table.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QResizeEvent>

#include <numeric>

// The table's own model over the list given to setRows. The column count comes from the width list
// and not from the cells, so rows whose cell lists are shorter or longer than the header still
// form a regular grid.
class CourseGroupedTable::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) return {};
        const CourseGroupedTableRow& row = m_rows[index.row()];
        // Answered before the split between bars and data rows, so a data row gives an explicit
        // false here.
        if (role == GroupRowRole) return std::holds_alternative<CourseGroupedTableGroupRow>(row);
        if (const auto* group = std::get_if<CourseGroupedTableGroupRow>(&row)) {
            switch (role) {
                case Qt::DisplayRole:
                    // The label sits in column 0 alone because applyLayout spans that cell over
                    // the whole row.
                    return index.column() == 0 ? QVariant(group->label) : QVariant();
                case Qt::BackgroundRole:
                    return group->backgroundColor.isValid() ? QVariant(group->backgroundColor) : QVariant();
                case Qt::ForegroundRole:
                    return group->textColor.isValid() ? QVariant(group->textColor) : QVariant();
                case Qt::FontRole:
                    return group->font;
                case Qt::TextAlignmentRole:
                    return int(Qt::AlignLeft | Qt::AlignVCenter);
                default:
                    return {};
            }
        }
        const auto& cells = std::get<CourseGroupedTableDataRow>(row).cells;
        // A row with fewer cells than columns shows empty text in the rest: two cells under four
        // columns leave columns 2 and 3 blank.
        if (role == Qt::DisplayRole) return index.column() < cells.size() ? cells[index.column()] : QString();
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section < m_header.size() ? m_header[section] : QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void setColumns(int columns) {
        // An unchanged count skips the reset, so new widths for the same columns keep the model as
        // it is and cost just the layout that setColumnWidths asks for.
        if (columns == m_columns) return;
        beginResetModel();
        m_columns = columns;
        endResetModel();
    }
    void setHeader(const QStringList& header) {
        m_header = header;
        // With no columns yet the last section would be -1, an invalid range, so the header is
        // stored without a signal.
        if (m_columns > 0) emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }
    void setRows(QList<CourseGroupedTableRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<CourseGroupedTableRow>& rows() const { return m_rows; }

private:
    QList<CourseGroupedTableRow> m_rows;
    QStringList m_header;
    int m_columns = 0;
};

CourseGroupedTable::CourseGroupedTable(QWidget* parent) : QTableView(parent), m_model(new Model(this)) {
    setObjectName(QStringLiteral("courseGroupedTable"));
    setModel(m_model);
    // Heights are set per row from the contents (rows at least the minimum, bars at the minimum).
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(m_minRowHeight);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumHeight(m_minRowHeight);
    setColors(QColor(0xe5e7eb), QColor(0xf3f4f6));
}

CourseGroupedTable::~CourseGroupedTable() = default;

// Shares the spare room by width: 100 and 300 in a room of 800 leave 400 spare and become 200 and
// 600. Widths are not shrunk; when their sum exceeds the room they come back unchanged and the
// table scrolls sideways. A sum of 0 also returns early, which avoids dividing by it.
QList<double> CourseGroupedTable::effectiveWidths(const QList<double>& widths, double available) {
    const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (sum <= 0 || available <= sum) return widths;
    QList<double> out;
    out.reserve(widths.size());
    for (double w : widths) out << w + w / sum * (available - sum);
    return out;
}

void CourseGroupedTable::setModel(QAbstractItemModel* model) {
    // The former model's signals are cut first, or its later resets would go on asking for layouts
    // of a view that no longer draws it.
    for (const QMetaObject::Connection& c : m_modelConnections) disconnect(c);
    m_modelConnections.clear();
    QTableView::setModel(model);
    if (!model) return;
    const auto relayoutLater = [this] { scheduleLayout(); };
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, relayoutLater)
                       << connect(model, &QAbstractItemModel::rowsInserted, this, relayoutLater)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, relayoutLater)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, relayoutLater);
    scheduleLayout();
}

void CourseGroupedTable::setColumnWidths(const QList<double>& widths) {
    m_widths = widths;
    m_model->setColumns(int(widths.size()));
    scheduleLayout();
}

void CourseGroupedTable::setHeaderCells(const QStringList& cells) { m_model->setHeader(cells); }

void CourseGroupedTable::setRows(QList<CourseGroupedTableRow> rows) {
    // Takes the view back from a caller's model, since filling the own model while another is set
    // would draw nothing new.
    if (model() != m_model) setModel(m_model);
    m_model->setRows(std::move(rows));  // its reset lays the rows out
}

const QList<CourseGroupedTableRow>& CourseGroupedTable::rows() const { return m_model->rows(); }

void CourseGroupedTable::setColors(const QColor& border, const QColor& header) {
    m_border = border;
    setStyleSheet(QStringLiteral("QTableView { border: 1px solid %1; border-radius: 8px;"
                                 " gridline-color: %1; }"
                                 " QHeaderView::section { background: %2; border: none;"
                                 " border-right: 1px solid %1; border-bottom: 1px solid %1; padding: 8px; }")
                      .arg(border.name(), header.name()));
}

void CourseGroupedTable::setMinRowHeight(int height) {
    m_minRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setMinimumHeight(height);
    scheduleLayout();
}

void CourseGroupedTable::setAvailableWidth(double width) {
    m_available = width;
    scheduleLayout();
}

void CourseGroupedTable::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // With a fixed available width the view's own size has no effect on the columns, so a resize
    // needs no layout.
    if (m_available <= 0) scheduleLayout();
}

void CourseGroupedTable::scheduleLayout() {
    if (m_layoutPending) return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A relayout() made meanwhile has cleared the flag, and the queued call then does
            // nothing.
            if (m_layoutPending) applyLayout();
        },
        Qt::QueuedConnection);
}

void CourseGroupedTable::applyLayout() {
    m_layoutPending = false;
    QAbstractItemModel* rows = model();
    if (!rows) return;
    const double available = m_available > 0 ? m_available : double(viewport()->width());
    const QList<double> widths = effectiveWidths(m_widths, available);
    // Widths are set before the heights below, which are measured from text wrapped at these
    // widths. Fractions are cut, so 133.3 is drawn as 133.
    for (int c = 0; c < widths.size() && c < rows->columnCount(); ++c) setColumnWidth(c, int(widths[c]));
    // Spans belong to row numbers, so those of the previous rows must go before bars are marked at
    // their new places.
    clearSpans();
    const int columns = rows->columnCount();
    auto* view = static_cast<QAbstractItemView*>(this);
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (rows->index(r, 0).data(GroupRowRole).toBool()) {
            if (columns > 1) setSpan(r, 0, 1, columns);
            setRowHeight(r, m_minRowHeight);
        } else {
            // A text longer than its cell at this width makes its row taller.
            setRowHeight(r, std::max(m_minRowHeight, view->sizeHintForRow(r)));
        }
    }
}
