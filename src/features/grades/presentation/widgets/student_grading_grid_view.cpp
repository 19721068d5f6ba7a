/*
 * Draws a computed grade grid as a read-only table. setGrid() moves the grid into the nested
 * Model, which keeps the view's only copy and answers Qt's requests cell by cell; it then sets the
 * column widths, spans the banner rows and widens columns whose header words need more room. Spans
 * and widths are worked out from the model's copy, so they come after the reset that installs it.
 * Colours are taken from the application palette at each setGrid() and looked up by cell role
 * while painting.
 */
#include "features/grades/presentation/widgets/student_grading_grid_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>

#include <algorithm>

namespace {

// One set of colours for the current theme, filled by tableColors(). The summary shades are not
// kept here: Model::background() derives them from termTotal.
struct TableColors {
    QColor header, group, row, border, text, failingText, failingBackground, termTotal, termHeader, grandTotal;
};

// Replaces the alpha instead of scaling it: a colour already at 0.3 passed with 0.18 comes out at
// 0.18, not 0.054.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// A window lightness of 127 or less takes the dark branch, 128 and above the fixed light colours.
// Row, text and border follow the palette in both. failingText is set before the branch because
// the dark failing background is made from it.
TableColors tableColors(const QPalette& palette) {
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    TableColors c;
    c.row = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    c.border = withAlpha(palette.color(QPalette::Mid), 0.3);
    c.failingText = QColor(0xB3, 0x26, 0x1E);
    if (dark) {
        const QColor secondary = palette.color(QPalette::Highlight);
        c.header = palette.color(QPalette::AlternateBase).lighter(130);
        c.group = palette.color(QPalette::AlternateBase);
        c.failingBackground = withAlpha(c.failingText, 0.3);
        c.termTotal = withAlpha(secondary, 0.3);
        c.termHeader = withAlpha(secondary, 0.5);
        c.grandTotal = withAlpha(secondary, 0.6);
    } else {
        c.header = QColor(0xE0, 0xE0, 0xE0);
        c.group = QColor(0xEE, 0xEE, 0xEE);
        c.failingBackground = QColor(0xFF, 0xEB, 0xEE);
        c.termTotal = QColor(0xE3, 0xF2, 0xFD);
        c.termHeader = QColor(0xBB, 0xDE, 0xFB);
        c.grandTotal = QColor(0x90, 0xCA, 0xF9);
    }
    return c;
}

}  // namespace

class StudentGradingGridView::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setGrid(StudentGradingGrid grid) {
        beginResetModel();
        m_grid = std::move(grid);
        m_colors = tableColors(QApplication::palette());
        endResetModel();
    }
    const StudentGradingGrid& grid() const { return m_grid; }

    // A valid parent means a cell, and cells of a flat table have no children, hence 0 here and in
    // columnCount().
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_grid.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_grid.columns.size());
    }

    // Null stands for "no cell here": a row out of range, a column past the end of a short row, or
    // a banner column other than 0. In a grid of 8 columns a banner answers for column 0 and gives
    // null for 1 to 7, which its span covers. Callers have to test the result.
    const GradingCell* cellAt(int row, int column) const {
        if (row < 0 || row >= m_grid.rows.size()) return nullptr;
        const GradingRow& r = m_grid.rows[row];
        if (r.kind == GradingRow::Kind::banner) return column == 0 && !r.cells.isEmpty() ? &r.cells.first() : nullptr;
        return column >= 0 && column < r.cells.size() ? &r.cells[column] : nullptr;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const GradingCell* cell = cellAt(index.row(), index.column());
        const GradingRow::Kind kind = m_grid.rows[index.row()].kind;
        switch (role) {
            case Qt::DisplayRole:
                return cell ? cell->text : QString();
            case Qt::TextAlignmentRole:
                return int((cell && cell->leftAligned ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
            case Qt::FontRole: {
                QFont font = QApplication::font();
                // A failing mark is bold even if its cell does not ask for it. Medium weight is
                // left for the left-aligned cells of a course row that are neither bold nor
                // failing.
                if (cell && (cell->bold || cell->failing))
                    font.setBold(true);
                else if (cell && cell->leftAligned && kind == GradingRow::Kind::course)
                    font.setWeight(QFont::Medium);
                return font;
            }
            case Qt::ForegroundRole:
                return cell && cell->failing ? m_colors.failingText : m_colors.text;
            case Qt::BackgroundRole:
                // A place without a cell takes the group colour, so a row with fewer cells than
                // columns is still filled to the table's edge.
                return cell ? background(*cell) : m_colors.group;
            default:
                return {};
        }
    }

private:
    QColor background(const GradingCell& cell) const {
        // The tint needs a failing cell, a grid that asks for it and the plain row role. A failing
        // term total therefore keeps its total colour and shows the failure by red bold text
        // alone.
        if (cell.failing && m_grid.failingBackground && cell.role == GradingCellRole::row)
            return m_colors.failingBackground;
        switch (cell.role) {
            case GradingCellRole::headerCell:
                return m_colors.header;
            case GradingCellRole::headerGroup:
            case GradingCellRole::banner:
            case GradingCellRole::maxLabel:
                return m_colors.group;
            case GradingCellRole::headerTerm:
                return m_colors.termHeader;
            case GradingCellRole::maxValue:
                return m_colors.row;
            case GradingCellRole::termTotal:
                return m_colors.termTotal;
            case GradingCellRole::grandTotal:
                return m_colors.grandTotal;
            case GradingCellRole::summaryMax:
                // The alpha given here overrides the one termTotal carries in the dark theme, so
                // the summary shades rank the same way in both themes: maximum strongest,
                // percentage faintest.
                return withAlpha(m_colors.termTotal, 0.35);
            case GradingCellRole::summaryObtained:
                return withAlpha(m_colors.termTotal, 0.18);
            case GradingCellRole::summaryPercent:
                return withAlpha(m_colors.termTotal, 0.10);
            case GradingCellRole::row:
                break;
        }
        return m_colors.row;
    }

    StudentGradingGrid m_grid;
    TableColors m_colors;
};

StudentGradingGridView::StudentGradingGridView(QWidget* parent) : QTableView(parent), m_model(new Model(this)) {
    setObjectName(QStringLiteral("studentGradingGrid"));
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Columns keep the widths set in code and cannot be dragged, while row heights follow the text
    // as it wraps at those widths.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void StudentGradingGridView::setGrid(StudentGradingGrid grid, Widths widths) {
    m_widths = widths;
    // Spans are held by the view under row numbers; left in place, those of the previous grid
    // would merge cells of unrelated new rows.
    clearSpans();
    m_model->setGrid(std::move(grid));
    // The parameter has been moved from, so everything below reads the model's copy.
    const StudentGradingGrid& g = m_model->grid();
    for (int c = 0; c < g.columns.size(); ++c) {
        const GradingColumnKind kind = g.columns[c];
        setColumnWidth(c, kind == GradingColumnKind::number  ? widths.number
                          : kind == GradingColumnKind::title ? widths.title
                                                             : widths.score);
    }
    // A banner in a one-column grid already fills the table, and Qt refuses a span of a single
    // cell with a warning.
    for (int r = 0; r < g.rows.size(); ++r)
        if (g.rows[r].kind == GradingRow::Kind::banner && g.columns.size() > 1) setSpan(r, 0, 1, int(g.columns.size()));
    fitHeaderWords();
}

// A score column is as wide as it is given, or as its header's longest word needs ("Trimestre"
// in "TOT Trimestre 1" in a large font): a word wider than its column would be cut.
void StudentGradingGridView::fitHeaderWords() {
    const StudentGradingGrid& g = m_model->grid();
    // Only a header in row 0 is measured; any other grid keeps the widths it was given.
    if (g.rows.isEmpty() || g.rows.first().kind != GradingRow::Kind::header) return;
    const GradingRow& header = g.rows.first();
    ensurePolished();
    constexpr int kCellMargins = 12;
    for (int c = 0; c < header.cells.size() && c < g.columns.size(); ++c) {
        // The title column keeps its given width and relies on word wrap.
        if (g.columns[c] == GradingColumnKind::title) continue;
        // Measured in the font the model paints the cell with, since bold words are usually wider
        // than regular ones.
        const QFontMetrics metrics(m_model->data(m_model->index(0, c), Qt::FontRole).value<QFont>());
        int widest = 0;
        for (const QString& word : header.cells[c].text.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        // Only ever widens: in a column of 56, a word 50 wide needs 62 and sets that, while one 40
        // wide needs 52 and leaves 56.
        if (widest + kCellMargins > columnWidth(c)) setColumnWidth(c, widest + kCellMargins);
    }
}

const StudentGradingGrid& StudentGradingGridView::grid() const { return m_model->grid(); }

// An index outside the grid is invalid and gives an empty string, as does a banner column other
// than 0.
QString StudentGradingGridView::cellText(int row, int column) const {
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

// Adds the widths in force after fitHeaderWords(), so the sum can exceed what the Widths passed to
// setGrid() would give.
int StudentGradingGridView::gridWidth() const {
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) width += columnWidth(c);
    return width;
}
