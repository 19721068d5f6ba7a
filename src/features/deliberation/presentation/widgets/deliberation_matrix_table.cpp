/*
 * Builds the grade grid of one class from a table model, a view and a header that paints itself.
 * The constructor moves the matrix into the widget, and the model reads it there by reference
 * instead of holding a second copy. The view asks the model for text, colours and fonts, and the
 * header takes its titles and maxima from the same model through two roles. A click goes to
 * onClicked, which finds the cell through the model and hands it to showCellDetail. An empty
 * matrix gets a text label, and no model or view is created.
 */
#include "features/deliberation/presentation/widgets/deliberation_matrix_table.h"

#include "core/theme/app_theme.h"
#include "core/widgets/pinned_columns.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The title list in headerData, the summary switch in data and the column widths set in the
// constructor all count on these four columns in this order, so a change here must be made there
// too.
constexpr int kSummaryColumns = 4;  // total, percentage, place, status

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor errorContainer() { return AppTheme::current().isDark ? QColor(0x8C, 0x1D, 0x18) : QColor(0xF9, 0xDE, 0xDC); }
QColor outline() { return withAlpha(AppTheme::current().secondaryText, 0.35); }

}  // namespace

// The grid: column 0 the student's name, then one column per course, then the summary columns.
// The header carries the titles and the maxima; every row is one student.
class DeliberationMatrixTable::GridModel : public QAbstractTableModel {
public:
    // Keeps a reference to `matrix`, not a copy, so the caller must pass an object that stays in
    // place while the model is read.
    explicit GridModel(const DeliberationMatrixModel& matrix, QObject* parent)
        : QAbstractTableModel(parent), m_matrix(matrix) {
        // The cell of each student and course, found once rather than on every paint.
        m_cells.resize(m_matrix.students.size());
        for (qsizetype s = 0; s < m_matrix.students.size(); ++s) {
            const DeliberationMatrixStudent& student = m_matrix.students[s];
            QList<int>& row = m_cells[s];
            // Sizes the row to one entry per course and presets each to -1, which stands for "this
            // student has no cell for this course".
            row.fill(-1, m_matrix.courses.size());
            for (qsizetype c = 0; c < m_matrix.courses.size(); ++c) {
                const DeliberationMatrixCell* cell = student.cellForCourse(m_matrix.courses[c].id);
                // The pointer is turned into a position in student.cells, which holds only if
                // cellForCourse points into that same list. A pointer to the third cell gives 2.
                if (cell) row[c] = int(cell - student.cells.constData());
            }
        }
    }

    int courseCount() const { return int(m_matrix.courses.size()); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_matrix.students.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // With 10 courses there are 1 + 10 + 4 = 15 columns: 0 is the name, 1 to 10 the courses,
        // 11 to 14 the summary.
        return parent.isValid() ? 0 : 1 + courseCount() + kSummaryColumns;
    }

    // Null for the name column, the summary columns, an invalid index and a course without a cell,
    // so callers test the result instead of the column.
    const DeliberationMatrixCell* cellAt(const QModelIndex& index) const {
        const int c = index.column() - 1;
        if (!index.isValid() || c < 0 || c >= courseCount()) return nullptr;
        const int i = m_cells[index.row()][c];
        return i < 0 ? nullptr : &m_matrix.students[index.row()].cells[i];
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const DeliberationMatrixStudent& student = m_matrix.students[index.row()];
        const int column = index.column();
        const int courses = courseCount();
        const AppTheme& theme = AppTheme::current();
        if (column == 0) {
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return student.studentName;
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
            return {};
        }
        // Course columns. Alignment is answered before the null test, so a missing cell is still
        // centred; its other roles are empty and it paints as a blank.
        if (column <= courses) {
            const DeliberationMatrixCell* cell = cellAt(index);
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
            if (!cell) return {};
            switch (role) {
            case Qt::DisplayRole: return cell->displayText();
            case Qt::ToolTipRole:
                return cell->isInteractive() ? QVariant(QStringLiteral("Voir le détail")) : QVariant();
            // The position inside the student's cells, which can differ from the course's column
            // because a student may lack cells for some courses.
            case CellIndexRole: return m_cells[index.row()][column - 1];
            case Qt::BackgroundRole:
                // An issue wins over a later change: a cell with both gets the red background, and
                // the foreground below follows the same order.
                if (cell->hasIssue()) return QBrush(withAlpha(errorContainer(), 0.55));
                if (cell->isModifiedAfterProclamation) return QBrush(QColor(0xFF, 0xE0, 0xB2));
                return {};
            case Qt::ForegroundRole:
                // A failing mark is red unless it was changed after the proclamation. A changed,
                // failing mark without an issue is therefore orange, though bold like the others.
                if (cell->hasIssue() || (!cell->isModifiedAfterProclamation && cell->isFailing))
                    return QBrush(theme.error);
                if (cell->isModifiedAfterProclamation) return QBrush(QColor(0xE6, 0x51, 0x00));
                return {};
            case Qt::FontRole: {
                QFont font;
                const bool bold = cell->hasIssue() || cell->isModifiedAfterProclamation || cell->isFailing;
                font.setWeight(bold ? QFont::Bold : QFont::Medium);
                return font;
            }
            default: return {};
            }
        }
        // Position among the summary columns: with 10 courses, column 11 gives 0 (total) and
        // column 14 gives 3 (status).
        const int summary = column - courses - 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::DisplayRole) {
            switch (summary) {
            case 0: return student.obtainedTotalDisplay.value_or(QString());
            case 1: return student.percentageDisplay.value_or(QString());
            // A student without a place gets a blank, not a zero.
            case 2: return student.place ? QString::number(*student.place) : QString();
            default: return student.statusLabel;
            }
        }
        if (role == Qt::FontRole) {
            QFont font;
            if (summary == 3) {
                font.setPointSizeF(7.5);  // the status column's 10 px type
                // Both statuses are bold, but the foreground role below turns only "failed" red.
                if (student.status == QLatin1String("failed") || student.status == QLatin1String("incomplete"))
                    font.setBold(true);
            } else if (summary == 0 && student.obtainedTotalDisplay) {
                font.setBold(true);
            }
            return font;
        }
        if (role == Qt::ForegroundRole && summary == 3 && student.status == QLatin1String("failed"))
            return QBrush(theme.error);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        const int courses = courseCount();
        if (role == Qt::DisplayRole) {
            if (section == 0) return QStringLiteral("Cours/élèves");
            if (section <= courses) return m_matrix.courses[section - 1].title;
            static const QStringList summary{QStringLiteral("TOTAUX"), QStringLiteral("Pourcentage"),
                                             QStringLiteral("Place"), QStringLiteral("Statut")};
            // value() returns an empty string for a position outside the list, where operator[]
            // would need a valid one.
            return summary.value(section - courses - 1);
        }
        if (role == MaxTextRole) {
            if (section == 0) return QStringLiteral("Max");
            if (section <= courses) {
                const std::optional<double>& max = m_matrix.courses[section - 1].max;
                // A course without a maximum shows a dash, to tell it apart from a real figure.
                return max ? DeliberationMatrixModel::formatNumber(*max) : QStringLiteral("—");
            }
            // Only the total column has a maximum of its own, the sum over the courses; the other
            // three summary columns stay blank.
            if (section == courses + 1) return m_matrix.coursesMaxSumDisplay.value_or(QString());
            return QString();
        }
        return {};
    }

private:
    const DeliberationMatrixModel& m_matrix;
    QList<QList<int>> m_cells;
};

namespace {

// The length of a turned course title's line, and the fonts of the titles and of the maxima.
constexpr int kLineBox = 102;
QFont titleFont(QFont font) {
    font.setPointSizeF(7.5);
    font.setWeight(QFont::DemiBold);
    return font;
}
// Sets the size back to the application font's, because paintSection passes in the font already
// shrunk by titleFont. Without this the maxima would be painted smaller than
// sectionSizeFromContents measures them.
QFont maxFont(QFont font) {
    font.setPointSizeF(QFont().pointSizeF());
    font.setBold(true);
    return font;
}

// The two header rows: the titles (rotated, except the corner) and the maxima.
class MatrixHeader : public QHeaderView {
public:
    explicit MatrixHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setHighlightSections(false);
        setSectionsClickable(false);
    }
    QSize sizeHint() const override {
        // The base class's width is kept and only the height is replaced: 118 + 36 = 154 px for
        // the two rows.
        QSize size = QHeaderView::sizeHint();
        size.setHeight(DeliberationMatrixTable::kTitleHeight + DeliberationMatrixTable::kRowHeight);
        return size;
    }
    // What a section needs across: a turned title takes its one or two lines, the maximum under it
    // its width. The corner is written across, as a plain heading.
    QSize sectionSizeFromContents(int section) const override {
        if (section == 0 || !model()) return QHeaderView::sectionSizeFromContents(section);
        const QFontMetrics title(titleFont(font()));
        const QString text = model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        // Two lines are the limit, since paintSection elides anything longer. A title 150 px long
        // exceeds 102 and counts as two lines; one of 90 px takes one.
        const int lines = title.horizontalAdvance(text) > kLineBox ? 2 : 1;
        const QString maxText =
            model()->headerData(section, Qt::Horizontal, DeliberationMatrixTable::MaxTextRole).toString();
        const int maxWidth = QFontMetrics(maxFont(font())).horizontalAdvance(maxText) + 2;
        return {std::max(lines * title.lineSpacing(), maxWidth),
                DeliberationMatrixTable::kTitleHeight + DeliberationMatrixTable::kRowHeight};
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (!rect.isValid() || !model()) return;
        const AppTheme& theme = AppTheme::current();
        const QRect title(rect.left(), rect.top(), rect.width(), DeliberationMatrixTable::kTitleHeight);
        // QRect's bottom() is the last row inside the rectangle, hence the + 1: with the top at 0
        // the titles cover 0 to 117 and the maxima start at 118.
        const QRect max(rect.left(), title.bottom() + 1, rect.width(), DeliberationMatrixTable::kRowHeight);
        painter->save();
        painter->fillRect(title, withAlpha(theme.primary, 0.06));
        painter->fillRect(max, withAlpha(theme.primary, 0.03));
        painter->setPen(QPen(outline(), 0.7));
        // Only the right and bottom edges are drawn; the left neighbour's right edge closes the
        // box, so no line is doubled.
        for (const QRect& box : {title, max}) {
            painter->drawLine(box.topRight(), box.bottomRight());
            painter->drawLine(box.bottomLeft(), box.bottomRight());
        }
        painter->setPen(theme.bodyText);
        const QString text = model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        QFont font = painter->font();
        if (section == 0) {
            font.setBold(true);
            painter->setFont(font);
            painter->drawText(title.adjusted(6, 4, -4, -6), Qt::AlignLeft | Qt::AlignBottom, text);
        } else {
            // Three quarter-turns: the text reads from bottom to top, in a line box of kLineBox.
            font = titleFont(font);
            painter->setFont(font);
            const QFontMetrics metrics(font);
            const int lineBox = kLineBox;
            // The title is cut to the length of two lines, less one average character because
            // wrapping at a word leaves some room unused. With an average of 5 px that is 2 * 102
            // - 5 = 199 px.
            const QString elided = metrics.elidedText(text, Qt::ElideRight, lineBox * 2 - metrics.averageCharWidth());
            painter->save();
            // The origin moves to the middle of the section, 4 px above the foot of the title row.
            // After the turn, x runs upwards and y runs across the section.
            painter->translate(title.left() + title.width() / 2.0, title.bottom() - 4);
            painter->rotate(-90);
            // In turned coordinates the width is the line length and the height is the section's
            // width, centred on the origin: a 36 px section spans y from -18 to 18.
            const QRectF box(0, -title.width() / 2.0, lineBox, title.width());
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, elided);
            // Undoes the move and the turn, so the maximum below is drawn upright in the header's
            // own coordinates.
            painter->restore();
        }
        painter->setFont(maxFont(font));
        const QString maxText = model()->headerData(section, Qt::Horizontal, DeliberationMatrixTable::MaxTextRole).toString();
        painter->drawText(max.adjusted(section == 0 ? 6 : 1, 0, -1, 0),
                          (section == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, maxText);
        painter->restore();
    }
};

}  // namespace

DeliberationMatrixTable::DeliberationMatrixTable(DeliberationMatrixModel matrix, QWidget* parent)
    : QWidget(parent), m_matrix(std::move(matrix)) {
    setObjectName(QStringLiteral("deliberationMatrixTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Returning here leaves m_model and m_view null, which view(), model() and onClicked allow
    // for.
    if (m_matrix.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Aucune donnée de matrice pour cette classe."), this);
        empty->setObjectName(QStringLiteral("matrixEmptyText"));
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, AppTheme::current().secondaryText);
        empty->setPalette(palette);
        layout->addWidget(empty);
        return;
    }
    // The model must be given the member m_matrix: the parameter `matrix` has been moved from and
    // ends with the constructor, while the model goes on reading its reference.
    m_model = new GridModel(m_matrix, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("deliberationMatrixView"));
    m_view->setHorizontalHeader(new MatrixHeader(m_view));
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    // The vertical header still sets the row heights while hidden, so the fixed 36 px is
    // configured on it.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setMouseTracking(true);
    // HexArgb writes the colour as #AARRGGBB, which keeps the outline's transparency in the style
    // sheet. %1 is used twice, and the first arg() fills both.
    m_view->setStyleSheet(QStringLiteral("QTableView { border: 1px solid %1; border-radius: %2px; gridline-color: %1; }")
                              .arg(outline().name(QColor::HexArgb))
                              .arg(AppTheme::kRadius));
    // Read after setHorizontalHeader and setModel, so this is the MatrixHeader and its sections
    // exist and can be resized.
    QHeaderView* header = m_view->horizontalHeader();
    const int courses = int(m_matrix.courses.size());
    // The names, the totals, the percentages, the places and the statuses are never cut: each of
    // those columns is at least as wide as its longest text ("83.00 %", "En attente").
    const auto atLeastContent = [this, header](int column, int width) {
        header->resizeSection(column,
                              std::max(width, static_cast<QAbstractItemView*>(m_view)->sizeHintForColumn(column)));
    };
    atLeastContent(0, kNameWidth);
    // Course columns keep their fixed width whatever they hold, so the text of a wider mark is
    // elided.
    for (int c = 1; c <= courses; ++c) header->resizeSection(c, kCourseWidth);
    // With 10 courses this widens columns 11, 12 and 13; the status, column 14, has its own
    // minimum below.
    for (int c = 0; c < 3; ++c) atLeastContent(courses + 1 + c, kSummaryWidth);
    atLeastContent(courses + 4, kStatusWidth);
    header->setFixedHeight(kTitleHeight + kRowHeight);
    // The pupils' names stay beside the marks being read when the courses scroll sideways.
    PinnedColumns::attach(m_view, 1, new MatrixHeader(nullptr));
    layout->addWidget(m_view);
    connect(m_view, &QTableView::clicked, this, &DeliberationMatrixTable::onClicked);
}

DeliberationMatrixTable::~DeliberationMatrixTable() = default;

// Defined here because the conversion to QAbstractItemModel needs the full GridModel class, which
// the header only declares.
QAbstractItemModel* DeliberationMatrixTable::model() const { return m_model; }

void DeliberationMatrixTable::onClicked(const QModelIndex& index) {
    if (const DeliberationMatrixCell* cell = m_model ? m_model->cellAt(index) : nullptr) showCellDetail(*cell);
}

void DeliberationMatrixTable::showCellDetail(const DeliberationMatrixCell& cell) {
    if (!cell.isInteractive()) return;
    // A message made up of spaces counts as none, so no empty dialog opens.
    const QString message = cell.message.value_or(QString()).trimmed();
    if (message.isEmpty()) return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("matrixCellDialog"));
    // The dialog lives on the heap and deletes itself on closing, because open() at the end
    // returns at once. The labels hold their own text, so `cell` is not needed after this method.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(cell.detailTitle());
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(cell.detailTitle(), dialog);
    title->setObjectName(QStringLiteral("matrixCellDialogTitle"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto* text = new QLabel(message, dialog);
    text->setObjectName(QStringLiteral("matrixCellDialogText"));
    // Plain text shows characters such as "<" in the message as they are instead of reading them
    // as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    // A long message scrolls inside the dialog, leaving the button below in view.
    scroll->setWidget(text);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("matrixCellDialogClose"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->resize(380, 240);
    dialog->open();
}
