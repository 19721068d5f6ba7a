#include "features/course_workspace/presentation/widgets/score_grid_view.h"

#include "features/course_workspace/presentation/widgets/score_grid_model.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kScoreColumn = 2;  // the first score; the number and the name come before it
}  // namespace

ScoreGridView::ScoreGridView(QWidget* parent) : QTableView(parent), m_pinned(new QTableView(this)) {
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The number column is 32 wide: the header's own minimum (from the font) must not widen it.
    horizontalHeader()->setMinimumSectionSize(24);
    m_pinned->horizontalHeader()->setMinimumSectionSize(24);
    m_pinned->setObjectName(QStringLiteral("cotationPinnedNames"));
    m_pinned->setFocusPolicy(Qt::NoFocus);
    m_pinned->horizontalHeader()->hide();
    m_pinned->verticalHeader()->hide();
    m_pinned->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pinned->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pinned->setVerticalScrollMode(verticalScrollMode());
    m_pinned->setFrameShape(QFrame::NoFrame);
    m_pinned->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pinned->setSelectionMode(QAbstractItemView::NoSelection);
    m_pinned->setWordWrap(true);
    m_pinned->setTextElideMode(Qt::ElideRight);
    // A soft line on its right edge: the scores pass under it.
    m_pinned->setStyleSheet(QStringLiteral("QTableView#cotationPinnedNames{border-right:1px solid palette(mid);}"));
    viewport()->stackUnder(m_pinned);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_pinned->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_pinned->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_pinned->setRowHeight(row, size); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < kScoreColumn) {
            m_pinned->setColumnWidth(column, size);
            placePinned();
        }
    });
}

void ScoreGridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    m_pinned->setModel(model);
    m_pinned->setSelectionModel(selectionModel());
    const auto hideScores = [this] {
        if (!m_pinned->model()) return;
        for (int c = 0; c < m_pinned->model()->columnCount(); ++c) m_pinned->setColumnHidden(c, c >= kScoreColumn);
        for (int r = 0; r < m_pinned->model()->rowCount(); ++r) m_pinned->setRowHeight(r, rowHeight(r));
        applyColumnWidths();
    };
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, hideScores);
        connect(model, &QAbstractItemModel::columnsInserted, this, hideScores);
        connect(model, &QAbstractItemModel::rowsInserted, this, hideScores);
    }
    hideScores();
}

int ScoreGridView::nameWidth() const {
    const int room = width() - 2 * frameWidth() - ScoreGridModel::kNumberWidth - 2 * ScoreGridModel::kScoreWidth;
    return std::clamp(room, kMinNameWidth, int(ScoreGridModel::kNameWidth));
}

void ScoreGridView::applyColumnWidths() {
    QAbstractItemModel* m = model();
    if (!m) return;
    setColumnWidth(0, ScoreGridModel::kNumberWidth);
    setColumnWidth(1, nameWidth());
    // An evaluation's title stands whole when it takes no more than two score widths.
    const int last = m->columnCount() - 1;
    for (int c = kScoreColumn; c < m->columnCount(); ++c) {
        if (c == last) {
            setColumnWidth(c, ScoreGridModel::kScoreWidth);
            continue;
        }
        const QModelIndex heading = m->index(0, c);
        const QVariant font = heading.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        int wanted = 0;
        for (const QString& line : heading.data().toString().split(u'\n'))
            wanted = std::max(wanted, metrics.horizontalAdvance(line) + 16);
        setColumnWidth(c, std::clamp(wanted, int(ScoreGridModel::kScoreWidth), 2 * int(ScoreGridModel::kScoreWidth)));
    }
    if (m->rowCount() > 0) setRowHeight(0, 48);
    placePinned();
}

int ScoreGridView::pinnedWidth() const { return columnWidth(0) + columnWidth(1); }

void ScoreGridView::placePinned() {
    m_pinned->setGeometry(frameWidth(), frameWidth(), pinnedWidth(), viewport()->height());
    m_pinned->raise();
}

void ScoreGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (columnWidth(1) != nameWidth()) setColumnWidth(1, nameWidth());
    placePinned();
}

void ScoreGridView::updateGeometries() {
    QTableView::updateGeometries();
    // The pinned rows keep the grid's heights, whichever way these were set.
    if (m_pinned->verticalHeader()->defaultSectionSize() != verticalHeader()->defaultSectionSize())
        m_pinned->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    if (model())
        for (int r = 0; r < model()->rowCount(); ++r)
            if (m_pinned->rowHeight(r) != rowHeight(r)) m_pinned->setRowHeight(r, rowHeight(r));
    placePinned();
}

void ScoreGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.column() < kScoreColumn) {
        // The pinned columns are always in view; only the rows move.
        if (index.isValid()) {
            const int h = horizontalScrollBar()->value();
            QTableView::scrollTo(index, hint);
            horizontalScrollBar()->setValue(h);
        }
        return;
    }
    QTableView::scrollTo(index, hint);
    // Not under the pinned names: the cell's left edge comes out beside them.
    const int left = visualRect(index).left();
    if (left < pinnedWidth()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (pinnedWidth() - left));
}

void ScoreGridView::keyboardSearch(const QString& search) {
    if (search.trimmed().isEmpty()) return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && isStop(current, false)) emit closedCellTyped(current);
}

bool ScoreGridView::isStop(const QModelIndex& index, bool editableOnly) const {
    if (!index.isValid() || index.row() < ScoreGridModel::kHeaderRows || index.column() < kScoreColumn ||
        index.column() >= model()->columnCount() - 1)
        return false;
    const Qt::ItemFlags flags = model()->flags(index);
    return editableOnly ? flags.testFlag(Qt::ItemIsEditable) : flags.testFlag(Qt::ItemIsSelectable);
}

QModelIndex ScoreGridView::scoreAfter(const QModelIndex& from, Step step) const {
    QAbstractItemModel* m = model();
    if (!m) return {};
    const int rows = m->rowCount() - ScoreGridModel::kHeaderRows;
    const int columns = m->columnCount() - 1 - kScoreColumn;  // the scores, without the total
    if (rows <= 0 || columns <= 0) return {};
    const int cells = rows * columns;
    const bool across = step == Step::next || step == Step::previous;
    const bool forward = step == Step::next || step == Step::down;
    // Cells numbered in the order of the step: student by student across, column by column down.
    const auto position = [&](const QModelIndex& i) {
        const int r = i.row() - ScoreGridModel::kHeaderRows, c = i.column() - kScoreColumn;
        return across ? r * columns + c : c * rows + r;
    };
    const auto at = [&](int p) {
        return across ? m->index(ScoreGridModel::kHeaderRows + p / columns, kScoreColumn + p % columns)
                      : m->index(ScoreGridModel::kHeaderRows + p % rows, kScoreColumn + p / rows);
    };
    // A grid the user may type in stops on the cells he may type in; a read-only one on every score.
    bool anyEditable = false;
    for (int p = 0; p < cells && !anyEditable; ++p) anyEditable = isStop(at(p), true);
    const bool onScore = from.isValid() && from.row() >= ScoreGridModel::kHeaderRows && from.column() >= kScoreColumn &&
                         from.column() < m->columnCount() - 1;
    int p = onScore ? position(from) + (forward ? 1 : -1) : (forward ? 0 : cells - 1);
    for (; p >= 0 && p < cells; p += forward ? 1 : -1)
        if (isStop(at(p), anyEditable)) return at(p);
    return {};
}

bool ScoreGridView::moveToScore(Step step) {
    const QModelIndex to = scoreAfter(currentIndex(), step);
    if (!to.isValid()) return false;
    setCurrentIndex(to);  // the cell left is committed and closed; the new one opens (CurrentChanged)
    scrollTo(to);
    return true;
}

QModelIndex ScoreGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Tab and Shift+Tab, also when the grid takes the focus by keyboard, go from score to score.
    if (action == MoveNext || action == MovePrevious) {
        // None further: invalid, so that the focus goes on to the next control.
        return scoreAfter(currentIndex(), action == MoveNext ? Step::next : Step::previous);
    }
    return QTableView::moveCursor(action, modifiers);
}
