/*
 * Lays a second table view over the first columns of a table and keeps the two in step. The
 * constructor copies the table's model, selection model, delegate and settings once, so these must
 * be set before attach(); signals then carry scrolling and section sizes across. syncSections()
 * copies columns and row heights and ends in place(), which decides whether the overlay shows and
 * where. Both first ask viewWhole(), since signals can still arrive while the table is being
 * destroyed.
 */
#include "core/widgets/pinned_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

// A table has one overlay: a second call returns the first one as it is, whatever count it asks
// for. A count below 1 pins one column.
PinnedColumns* PinnedColumns::attach(QTableView* view, int count, QHeaderView* header) {
    if (!view) return nullptr;
    if (PinnedColumns* held = of(view)) return held;
    return new PinnedColumns(view, std::max(1, count), header);
}

PinnedColumns* PinnedColumns::of(const QTableView* view) {
    // The object is a direct child of the table, so the lookup needs no registry and does not
    // match one that belongs to a table nested deeper.
    return view ? view->findChild<PinnedColumns*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

PinnedColumns::PinnedColumns(QTableView* view, int count, QHeaderView* header)
    : QObject(view), m_view(view), m_viewObject(view), m_pinned(new QTableView(view)), m_count(count) {
    m_pinned->setObjectName(QStringLiteral("pinnedColumns"));
    if (header) m_pinned->setHorizontalHeader(header);
    m_pinned->setModel(view->model());
    // Sharing the selection model makes a row selected in one view show as selected in both. It
    // comes after setModel(), which installs a selection model of its own.
    if (view->selectionModel()) m_pinned->setSelectionModel(view->selectionModel());
    m_pinned->setItemDelegate(view->itemDelegate());
    // The keyboard stays with the table itself; the overlay neither takes focus nor opens editors.
    m_pinned->setFocusPolicy(Qt::NoFocus);
    m_pinned->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pinned->setSelectionMode(view->selectionMode());
    m_pinned->setWordWrap(view->wordWrap());
    m_pinned->setTextElideMode(view->textElideMode());
    m_pinned->setShowGrid(view->showGrid());
    m_pinned->setVerticalScrollMode(view->verticalScrollMode());
    m_pinned->setMouseTracking(view->hasMouseTracking());
    m_pinned->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pinned->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pinned->setFrameShape(QFrame::NoFrame);
    // Shown or hidden as the table's (the table itself may not be on screen yet).
    m_pinned->verticalHeader()->setHidden(view->verticalHeader()->isHidden());
    m_pinned->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pinned->horizontalHeader()->setHidden(view->horizontalHeader()->isHidden());
    m_pinned->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pinned->horizontalHeader()->setDefaultAlignment(view->horizontalHeader()->defaultAlignment());
    m_pinned->horizontalHeader()->setMinimumSectionSize(view->horizontalHeader()->minimumSectionSize());
    // A line on its right edge: the scrolled cells pass under it. The table's own frame (a style
    // sheet of the table) is not drawn again around the pinned part.
    m_pinned->setStyleSheet(QStringLiteral("QTableView#pinnedColumns { border: none; border-radius: 0px; "
                                           "border-right: 1px solid palette(mid); }"));
    m_pinned->hide();

    // The two bars drive each other without looping, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, m_pinned->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_pinned->verticalScrollBar(), &QScrollBar::valueChanged, view->verticalScrollBar(), &QScrollBar::setValue);
    // The range tells whether there is anything to scroll sideways, so a resized window or column
    // can show or hide the overlay through it.
    connect(view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PinnedColumns::place);
    connect(view->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_pinned->setRowHeight(row, size); });
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Columns from m_count on are hidden in the overlay, so their widths do not matter to it.
        if (column >= m_count) return;
        m_pinned->setColumnWidth(column, size);
        place();
    });
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this, &PinnedColumns::place);
    // The index belongs to the shared model, so whoever listens to the table can use it as if its
    // own cell had been clicked.
    connect(m_pinned, &QAbstractItemView::clicked, view, &QAbstractItemView::clicked);
    if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &PinnedColumns::syncSections);
        connect(model, &QAbstractItemModel::layoutChanged, this, &PinnedColumns::syncSections);
        connect(model, &QAbstractItemModel::rowsInserted, this, &PinnedColumns::syncSections);
        connect(model, &QAbstractItemModel::columnsInserted, this, &PinnedColumns::syncSections);
    }
    view->installEventFilter(this);
    syncSections();
}

// Widths come from the table, not the overlay: two pinned columns of 120 and 80 give 200.
int PinnedColumns::width() const {
    int total = 0;
    for (int c = 0; c < m_count; ++c) total += m_view->columnWidth(c);
    return total;
}

// A table still shown when it is destroyed hides itself from QWidget's destructor, and its header
// moves then: by that time the table is only a QWidget, and nothing of it may be asked.
bool PinnedColumns::viewWhole() const {
    // metaObject() is virtual: once the destructor has reached QWidget it answers QWidget's, which
    // does not inherit QTableView.
    return m_viewObject->metaObject()->inherits(&QTableView::staticMetaObject);
}

void PinnedColumns::syncSections() {
    if (!viewWhole()) return;
    const QAbstractItemModel* model = m_pinned->model();
    if (!model) return;
    for (int c = 0; c < model->columnCount(); ++c) {
        // With a count of 1 and four columns, column 0 shows and columns 1 to 3 are hidden. Later
        // columns are covered by a new run on columnsInserted.
        m_pinned->setColumnHidden(c, c >= m_count);
        if (c < m_count) m_pinned->setColumnWidth(c, m_view->columnWidth(c));
    }
    m_pinned->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
    for (int r = 0; r < model->rowCount(); ++r)
        if (m_pinned->rowHeight(r) != m_view->rowHeight(r)) m_pinned->setRowHeight(r, m_view->rowHeight(r));
    place();
}

void PinnedColumns::place() {
    if (!viewWhole()) return;
    // Nothing passes under the first columns while the table shows all of its columns.
    const bool scrolls = m_view->horizontalScrollBar()->maximum() > 0;
    if (!scrolls) {
        m_pinned->hide();
        return;
    }
    const QHeaderView* header = m_view->horizontalHeader();
    const int headerHeight = header->isHidden() ? 0 : header->height();
    if (!m_pinned->horizontalHeader()->isHidden()) m_pinned->horizontalHeader()->setFixedHeight(headerHeight);
    const int left = m_view->frameWidth() + (m_view->verticalHeader()->isHidden() ? 0 : m_view->verticalHeader()->width());
    // The extra pixel holds the border on the right edge. The height is the header plus the
    // viewport, so the overlay ends above the horizontal scroll bar: a header of 30 over a
    // viewport of 300 gives 330.
    m_pinned->setGeometry(left, m_view->frameWidth(), width() + 1, headerHeight + m_view->viewport()->height());
    // While hidden the overlay may have held its position to an older range, so it takes the
    // table's again.
    m_pinned->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_pinned->show();
    m_pinned->raise();
}

bool PinnedColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewObject && viewWhole()) {
        const QEvent::Type type = event->type();
        // These events can change the viewport or its headers without any section being resized.
        // The event is then passed on, so the table still handles it.
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) syncSections();
    }
    return QObject::eventFilter(watched, event);
}
