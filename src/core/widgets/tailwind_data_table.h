// The paged table of list screens on wider windows.
//
// The screen owns the records, the page and the loading flag; the table draws what it is given and
// reports page choices through onNext / onPrevious / onPageSelected and row taps through each row's
// own callback (click, or Enter/Space on the current row). Rows at odd positions are tinted, a row
// that can be tapped is tinted under the mouse. While loading the table is drawn faded, its rows do
// not react and the footer's page controls are off.
//
// The footer shows the range of records and the page buttons. It is shown only when a paging
// block is given, at least one page callback is given (or a page is loading), and there are two
// pages or more (or a page is loading).
//
//     table->setRecords<StudentModel>(page.data, {
//         {QStringLiteral("NOM"), [](const StudentModel& s) { return s.fullName; }},
//         {.label = QStringLiteral("STATUT"),
//          .badge = [](const StudentModel& s) { return TailwindCellBadge{s.status, colourOf(s)}; }},
//         {.label = QStringLiteral("ACTIONS"), .alignment = Qt::AlignRight | Qt::AlignVCenter,
//          .actions = [this](const StudentModel& s) { return QList<TailwindCellAction>{
//              {QStringLiteral("editButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), {},
//               [this, s] { edit(s); }}}; }},
//     }, [this](const StudentModel& s) { openStudent(s); });
//
// Badge and action cells are painted by the table's delegate, so a long list costs no widget per
// row; a click on an action runs that action only, not the row's tap. A cell `widget` is still
// built per row: keep it for the few cells nothing else can draw.
//     table->setMeta(page.meta);
//     table->setOnPageSelected([this](int p) { load(p); });
//
// A column marked `selectionBox` is a tick-box column: each row with a `selectionId` shows a box,
// the heading a three-state box over the rows shown (a press on it ticks them all when none is
// ticked, else unticks them). The ticked ids are kept by id, in the order they were ticked,
// across new content (pages, searches) until the screen changes them; selectionChanged() tells.
//
// Children: "tableView", "tableFooter" with "footerInfo", "footerSpinner", "previousPageButton",
// "nextPageButton", "pagePill_<n>" and "pageEllipsis".
#pragma once

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppTheme;
class QPaintEvent;
class TailwindTableFooter;

struct TailwindTableColumn {
    QString label;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The cells read the row's place among the rows shown (1, 2, ...), whatever their text.
    bool rowNumber = false;
    int rowNumberStart = 1;  // the number of the first row shown (a page's "from")
    // The tick-box column (see the header comment); its cells need no text.
    bool selectionBox = false;
};

// A status mark painted in the cell, with the look of ColoredBadge.
struct TailwindCellBadge {
    QString text;
    QColor colour;
};

// An icon button painted in the cell. `name` identifies it (tests, accessibility); an invalid
// colour draws the icon in the theme's icon colour.
struct TailwindCellAction {
    QString name;
    QString icon;
    QString tooltip;
    QColor colour;
    std::function<void()> onPressed;
};

struct TailwindTableCell {
    QString text;
    // A widget drawn in the cell in place of the text, built for every row; the table owns it.
    std::function<QWidget*()> widget;
    std::optional<TailwindCellBadge> badge;
    QList<TailwindCellAction> actions;
    // A small mark painted after the text (the "TEST" of a test school beside its name).
    std::optional<TailwindCellBadge> tag;
    // The text in this colour instead of the body text's, and at this weight (a name or a figure
    // to read first).
    QColor colour;
    QFont::Weight weight = QFont::Normal;
};

struct TailwindTableRow {
    QList<TailwindTableCell> cells;
    // Kept with the row (the model's SelectedRole, for screens and assistive tools); selected rows
    // are drawn like the others.
    bool selected = false;
    // The row's tap; a row without one does not react and is not tinted under the mouse.
    std::function<void()> onSelectChanged;
    // The row's id in a tick-box column; a row without one shows no usable box.
    QString selectionId;
};

// A column over records of type T: its label, and the text or the widget of each cell.
template <typename T>
struct TailwindColumn {
    QString label;
    std::function<QString(const T&)> text;
    std::function<QWidget*(const T&)> widget;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<std::optional<TailwindCellBadge>(const T&)> badge;
    std::function<QList<TailwindCellAction>(const T&)> actions;
    QFont::Weight weight = QFont::Normal;  // of every text of the column (a name to read first)
};

// The rows of the table as an item model: the cell texts, the row tint (BackgroundRole) and the
// header labels in the table's header style.
class TailwindTableModel : public QAbstractTableModel {
public:
    enum Role { SelectedRole = Qt::UserRole + 1, TappableRole, HasWidgetRole };
    // The painted action under the mouse, as (row, column, action), none when -1.
    struct ActionSpot {
        int row = -1;
        int column = -1;
        int action = -1;
        bool operator==(const ActionSpot&) const = default;
    };

    explicit TailwindTableModel(QObject* parent = nullptr);

    void setContent(QList<TailwindTableColumn> columns, QList<TailwindTableRow> rows);
    // Shows only these rows of the content, in this order (indexes into the rows given to
    // setContent), or every row with nullopt. Row numbers of every other call are rows shown.
    void setShownRows(std::optional<QList<int>> rows);
    const std::optional<QList<int>>& shownRows() const { return m_shown; }
    // The content row drawn at `row` (-1 when there is none).
    int contentRow(int row) const;
    void setLoading(bool loading);
    // The row under the mouse (-1 for none); only a row that can be tapped takes it.
    void setHoveredRow(int row);
    int hoveredRow() const { return m_hovered; }
    bool isTappable(int row) const;
    const TailwindTableRow& rowAt(int row) const { return m_rows.at(contentRow(row)); }
    const TailwindTableCell* cellAt(int row, int column) const;
    void setHoveredAction(ActionSpot spot);
    ActionSpot hoveredAction() const { return m_hoveredAction; }
    // Every row of the content, shown or not.
    const QList<TailwindTableRow>& rows() const { return m_rows; }
    const QList<TailwindTableColumn>& columns() const { return m_columns; }

    // Tint of row `row`: primary at 6 % under the mouse, else the highest container tone at 25 %
    // on odd rows (counting from 0), none on even rows.
    static QColor rowTint(const AppTheme& theme, int row, bool hovered);

    // The tick-box column: its index (-1 when there is none), the ticked ids in ticking order.
    int selectionColumn() const;
    const QStringList& selectedIds() const { return m_selectedIds; }
    bool isIdSelected(const QString& id) const { return m_selectedSet.contains(id); }
    // False: the boxes are drawn off-limits and ignore presses (a page loads, a task runs).
    void setSelectionEnabled(bool enabled);
    bool isSelectionEnabled() const { return m_selectionEnabled && !m_loading; }
    // The box of shown row `row` can be pressed.
    bool canToggle(int row) const;
    // Whole-list changes; each returns whether the ids changed.
    bool setSelectedIds(const QStringList& ids);
    bool toggleRow(int row);
    // Over the rows shown that have an id: checked when all are ticked, partial when some.
    Qt::CheckState headerCheckState() const;
    bool pressHeader();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void emitRowChanged(int row);
    void emitSelectionChanged();
    QList<TailwindTableColumn> m_columns;
    QStringList m_selectedIds;
    QSet<QString> m_selectedSet;
    bool m_selectionEnabled = true;
    QList<TailwindTableRow> m_rows;
    std::optional<QList<int>> m_shown;
    int m_hovered = -1;
    ActionSpot m_hoveredAction;
    bool m_loading = false;
};

class TailwindDataTable : public QFrame {
    Q_OBJECT
public:
    explicit TailwindDataTable(QWidget* parent = nullptr);
    ~TailwindDataTable() override;

    void setContent(QList<TailwindTableColumn> columns, QList<TailwindTableRow> rows);
    // A filter over the content (see TailwindTableModel::setShownRows): nothing is rebuilt, and
    // the columns keep the widths measured once over the whole content, so a search keystroke
    // over thousands of rows costs one pass over them and does not make the columns jump.
    void setShownRows(std::optional<QList<int>> rows);
    template <typename T>
    void setRecords(const QList<T>& records, const QList<TailwindColumn<T>>& columns,
                    std::function<void(const T&)> onTap = {}, std::function<bool(const T&)> isSelected = {});
    void setMeta(std::optional<PaginationMeta> meta);
    void setOnNext(std::function<void()> onNext);
    void setOnPrevious(std::function<void()> onPrevious);
    void setOnPageSelected(std::function<void(int)> onPageSelected);
    // One loader for every page: a pill, and "next" and "previous" as the page beside the shown one.
    void setOnPage(std::function<void(int page)> onPage);
    void setLoading(bool loading);

    // The tick-box column (see the header comment).
    QStringList selectedIds() const { return m_model->selectedIds(); }
    void setSelectedIds(const QStringList& ids);
    void setSelectionEnabled(bool enabled);
    Qt::CheckState headerCheckState() const { return m_model->headerCheckState(); }
    // The same as a press on the heading's box or on row `row`'s box.
    void pressHeaderBox();
    void pressRowBox(int row);
    // Where the boxes are drawn (empty when there is no tick-box column or the row is out of sight).
    QRect rowBoxRect(int row) const;
    QRect headerBoxRect() const;

    // The widths the columns' contents ask for (the heading's and every row's, measured once per
    // content), and the narrowest a text column is given when the view is too narrow for them all.
    const QList<int>& contentWidths() const { return m_contentWidths; }
    static constexpr int kMinTextColumnWidth = 120;

    // The height that shows `rows` rows under the heading, with the footer when it is shown, so a
    // table inside a scrolled page can take its whole height instead of scrolling on its own.
    int heightForRows(int rows) const;
    // On: the table keeps that height for the rows it holds, through new rows, a footer shown or
    // hidden and a change of style.
    void setFitsRows(bool fits);

    bool isLoading() const { return m_loading; }
    std::optional<PaginationMeta> meta() const { return m_meta; }
    QTableView* view() const { return m_view; }
    TailwindTableModel* model() const { return m_model; }
    bool isFooterShown() const;
    // Where the painted action `name` of row `row` is drawn in the view's viewport (empty when the
    // row has no such action or is scrolled out of sight).
    QRect actionRect(int row, const QString& name) const;

    // The footer rule above.
    static bool footerVisible(const std::optional<PaginationMeta>& meta, bool anyCallback, bool loading);
    // The page items of the footer; nullopt stands for "...".
    static QList<std::optional<int>> pageItems(int currentPage, int lastPage);
    // "Affichage 1–15 sur 42", or "Total 42" when from or to is missing or 0.
    static QString rangeText(const PaginationMeta& meta);
    // The style of the callers' column labels and of the header: small label, weight 600, letter
    // spacing 0.6, the on-surface colour at 55 %.
    static QFont headerFont();
    static QColor headerColour(const AppTheme& theme);

signals:
    // The ticked ids changed, by a press or by setSelectedIds.
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TailwindTableModel::ActionSpot actionAt(const QPoint& viewportPos) const;
    void activateRow(int row);
    void buildCellWidgets();
    void measureColumns();
    void fitColumns();
    bool isTextColumn(int column) const;
    void settleColumns();
    void refresh();
    void applyTheme();
    void fitRows();

    // First: the table receives events (a child added) while its other members are being built.
    bool m_fitsRows = false;
    QTableView* m_view;
    TailwindTableModel* m_model;
    TailwindTableFooter* m_footer;
    std::optional<PaginationMeta> m_meta;
    std::function<void()> m_onNext;
    std::function<void()> m_onPrevious;
    std::function<void(int)> m_onPageSelected;
    TailwindTableModel::ActionSpot m_pressedAction;
    int m_pressedBoxRow = -2;  // -1: the heading's box, -2: none
    bool m_loading = false;
    // Measured over the whole content (a filter keeps them); empty until measured.
    QList<int> m_contentWidths;
    QList<bool> m_textColumns;  // the columns of text alone, which give way to the others
};

template <typename T>
void TailwindDataTable::setRecords(const QList<T>& records, const QList<TailwindColumn<T>>& columns,
                                   std::function<void(const T&)> onTap, std::function<bool(const T&)> isSelected) {
    QList<TailwindTableColumn> heads;
    heads.reserve(columns.size());
    for (const auto& c : columns) heads.append({c.label, c.alignment, false, 1, false});
    QList<TailwindTableRow> rows;
    rows.reserve(records.size());
    for (const T& record : records) {
        TailwindTableRow row;
        row.cells.reserve(columns.size());
        for (const auto& c : columns) {
            TailwindTableCell cell;
            if (c.text) cell.text = c.text(record);
            if (c.widget) cell.widget = [builder = c.widget, record] { return builder(record); };
            if (c.badge) cell.badge = c.badge(record);
            if (c.actions) cell.actions = c.actions(record);
            cell.weight = c.weight;
            row.cells.append(std::move(cell));
        }
        row.selected = isSelected ? isSelected(record) : false;
        if (onTap) row.onSelectChanged = [onTap, record] { onTap(record); };
        rows.append(std::move(row));
    }
    setContent(std::move(heads), std::move(rows));
}
