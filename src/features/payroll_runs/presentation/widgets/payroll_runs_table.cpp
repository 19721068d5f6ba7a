/*
 * Shows a list of payroll runs as a table with a tick box, the agent's name, one money column per
 * destination, the net, a status chip and an actions button. PayrollRunsTable::setRuns() hands the
 * runs to the model, which turns each into a row of ready texts and colours; the delegate and the
 * header then paint from the model's roles and ask it where the net, status and action columns
 * stand. The ticks live in the model as a set of run ids. A click never changes them here: it goes
 * out through a callback, and the owner answers with setSelected(). Column widths are measured
 * from the loaded rows, so they are set after the model is filled.
 */
#include "features/payroll_runs/presentation/widgets/payroll_runs_table.h"

#include "features/payroll/domain/payroll_status.h"
#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"
#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/rounded_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Leaves room for a turned heading: 112 of text length plus the 6 px kept below it makes 118, with
// 10 px left above.
constexpr int kHeaderHeight = 128;
// Longest run of a turned money heading before it wraps. The text is drawn upwards, so this is a
// height on screen and has to stay under kHeaderHeight.
constexpr int kBoxWidth = 112;

// The same violet is written out again in PayrollRunsModel::setRuns() for the "Disponible" chip;
// change both together.
constexpr QColor kAvailableColour(0x7E, 0x57, 0xC2);
constexpr QColor kWithdrawnColour(0x19, 0x76, 0xD2);
constexpr QColor kSettledColour(0x38, 0x8E, 0x3C);

// Draws every cell but the tick box itself, because a money cell holds up to three lines in
// different fonts and colours, which the standard item painting cannot do.
class RunsDelegate : public QStyledItemDelegate {
public:
    explicit RunsDelegate(PayrollRunsModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int column = index.column();
        // The tick box is left to the standard painting, which draws it from CheckStateRole. This
        // branch returns before p->save(), so it needs no restore.
        if (column == PayrollRunsModel::kCheckColumn) {
            QStyleOptionViewItem base = option;
            initStyleOption(&base, index);
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const AppTheme& theme = AppTheme::current();
        if (option.state & QStyle::State_Selected)
            p->fillRect(option.rect, option.palette.highlight().color().lighter(180));
        const QRect r = option.rect.adjusted(8, 2, -8, -2);
        p->save();
        QFont font = option.font;
        if (column == PayrollRunsModel::kNameColumn) {
            p->setPen(theme.bodyText);
            // At most two lines, wrapped at 180 px, which is the 196 px name column less the 8 px
            // margin on both sides.
            const QStringList lines =
                PcVerticalHeader::linesOf(index.data().toString(), font, std::min(r.width(), 180), 2);
            const int lh = QFontMetrics(font).height();
            // Centres the block of lines: two lines of 16 px start 16 px above the middle of the
            // cell.
            int y = r.center().y() - lh * int(lines.size()) / 2;
            for (const QString& line : lines) {
                p->drawText(QRect(r.left(), y, r.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lh;
            }
        } else if (m_model->isMoneyColumn(column)) {
            const int kind = index.data(PayrollRunsModel::CellKindRole).toInt();
            QStringList lines{index.data().toString()};
            QList<QColor> colours{kind == int(PayrollRunValues::DistributionCell::Kind::settled) ? kSettledColour
                                                                                                 : theme.bodyText};
            const QString available = index.data(PayrollRunsModel::AvailableRole).toString();
            const QString withdrawn = index.data(PayrollRunsModel::WithdrawnRole).toString();
            // Text and colour are appended together so that colours[i] belongs to lines[i]. An
            // empty text adds no line, so a cell has one to three lines.
            if (!available.isEmpty()) lines << available, colours << kAvailableColour;
            if (!withdrawn.isEmpty()) lines << withdrawn, colours << kWithdrawnColour;
            QFont small = font;
            // One and a half points under the cell's font but never below 7: 9 gives 7.5 and 8
            // gives 7. moneyColumnWidth() repeats this formula, and the two must agree or the
            // column is measured in another font than the one drawn.
            small.setPointSizeF(std::max(7.0, font.pointSizeF() - 1.5));
            small.setWeight(QFont::DemiBold);
            QFont first = font;
            if (column == m_model->netColumn()) first.setWeight(QFont::DemiBold);
            const int lh0 = QFontMetrics(first).height(), lh = QFontMetrics(small).height();
            // Centres lines of two heights. With a first line of 18 px and two small ones of 14 px
            // the block is 46 px, so it starts 23 px above the middle.
            int y = r.center().y() - (lh0 + lh * (int(lines.size()) - 1)) / 2;
            for (int i = 0; i < lines.size(); ++i) {
                p->setFont(i == 0 ? first : small);
                p->setPen(colours[i]);
                const int h = i == 0 ? lh0 : lh;
                QRect lineRect(r.left(), y, r.width(), h);
                if (i == 0 && kind == int(PayrollRunValues::DistributionCell::Kind::settled)) {
                    const int textWidth = QFontMetrics(first).horizontalAdvance(lines[0]);
                    // The amount is right-aligned, so its left edge is found from its width. The
                    // mark starts 18 px before that edge: 14 px of disc and about 4 px of gap.
                    // moneyColumnWidth() reserves the same 18.
                    const QRect icon(r.right() - textWidth - 18, y + (h - 14) / 2, 14, 14);
                    p->setBrush(kSettledColour);
                    p->setPen(Qt::NoPen);
                    p->drawEllipse(icon);
                    p->setPen(QPen(Qt::white, 2));
                    p->drawLine(icon.left() + 3, icon.center().y(), icon.center().x() - 1, icon.bottom() - 4);
                    p->drawLine(icon.center().x() - 1, icon.bottom() - 4, icon.right() - 3, icon.top() + 4);
                    // The disc and its tick changed the pen and brush, so both are put back before
                    // the amount is drawn in its own colour.
                    p->setPen(colours[i]);
                    p->setBrush(Qt::NoBrush);
                }
                // Never cut at its left edge: the columns are as wide as their amounts, and an
                // amount that still does not fit ends with an ellipsis (whole in its tooltip).
                p->drawText(lineRect, Qt::AlignRight | Qt::AlignVCenter,
                            QFontMetrics(i == 0 ? first : small).elidedText(lines[i], Qt::ElideRight, r.width()));
                y += h;
            }
        } else if (column == m_model->statusColumn()) {
            const QString label = index.data().toString();
            const QColor colour = index.data(PayrollRunsModel::ChipColourRole).value<QColor>();
            QFont f = font;
            f.setWeight(QFont::DemiBold);
            p->setFont(f);
            const QFontMetrics fm(f);
            // The chip is sized from its label, with 8 px on either side and 3 px above and below,
            // and starts at the cell's left margin.
            const QRect chip(r.left(), r.center().y() - fm.height() / 2 - 3, fm.horizontalAdvance(label) + 16,
                             fm.height() + 6);
            // Border and fill are the status colour at half and at 12% opacity, so a new status
            // needs only one colour.
            QColor bg = colour, border = colour;
            bg.setAlphaF(0.12);
            border.setAlphaF(0.5);
            RoundedFrame::paint(*p, chip, 12, border, bg);
            p->setPen(colour);
            p->drawText(chip, Qt::AlignCenter, label);
        } else if (column == m_model->actionColumn()) {
            // The app's own glyph: the text fonts have no vertical ellipsis and drew a speck in its place.
            const QRect glyph(r.center().x() - 11, r.center().y() - 11, 22, 22);
            AppIcons::icon(QStringLiteral("more_vert"), theme.bodyText).paint(p, glyph);
        }
        p->restore();
    }

    // Adds room for the margins that paint() keeps: a money cell with a base hint of 110 asks for
    // 126, and one of 90 is raised to 120. PayrollRunsTable gives its sections fixed sizes, so a
    // width meant for that table is changed in its setRuns().
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const int column = index.column();
        if (column == PayrollRunsModel::kNameColumn)
            s.setWidth(196);
        else if (m_model->isMoneyColumn(column))
            s.setWidth(std::max(s.width() + 16, 120));
        else if (column == m_model->statusColumn())
            s.setWidth(std::max(s.width() + 36, 110));
        else if (column == m_model->actionColumn())
            s.setWidth(56);
        s.setHeight(std::max(s.height(), 52));
        return s;
    }

private:
    // Not owned. The columns after the destinations shift with their number, so their positions
    // are asked of the model at each use instead of being stored.
    PayrollRunsModel* m_model;
};

}  // namespace

// --- Model ---------------------------------------------------------------------------------------

void PayrollRunsModel::setRuns(const QList<JsonObject>& runs, const QList<PayrollRunValues::DestinationColumn>& columns,
                               const QString& symbol) {
    // The number of columns may change along with the rows, so the whole model is reset. The
    // ticked ids are left untouched here; PayrollRunsTable::setRuns() deals with them around this
    // call.
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    m_rows.reserve(runs.size());
    for (const JsonObject& run : runs) {
        Row row;
        row.run = run;
        row.id = PayrollRunValues::text(run, "uuid");
        const QString name = PayrollRunValues::text(run, "agent_name_snapshot");
        row.name = name.isEmpty() ? QStringLiteral("Agent") : name;
        // One cell per destination, in the order of m_columns. data() and headerData() both index
        // with column - 2 and rely on the two lists having the same length and order.
        for (const auto& c : columns) row.cells << PayrollRunValues::distributionCell(run, c.key, symbol);
        row.net = PayrollRunValues::netPay(run).inCurrency(symbol);
        const std::optional<QString> status = JsonParse::asText(run, "status");
        const std::optional<QString> settlement = PayrollRunValues::runSettlementLabel(run);
        // A settlement label, when the run has one, replaces the label of its status.
        row.statusLabel = settlement.value_or(PayrollStatus::label(status));
        // The violet depends on the exact text of the label, so rewording "Disponible" where the
        // label is made would drop the chip back to the status colour.
        row.statusColour =
            row.statusLabel == QLatin1String("Disponible") ? QColor(0xFF7E57C2) : PayrollStatus::colour(status);
        row.statusTip = PayrollRunValues::runStatusTooltip(run, symbol).value_or(PayrollStatus::periodLabel(status));
        m_rows << std::move(row);
    }
    endResetModel();
}

void PayrollRunsModel::setSelected(const QSet<QString>& ids) {
    // Leaves early when nothing changes, so handing over the same set again causes no repaint.
    if (ids == m_selected) return;
    QList<int> changed;
    for (int i = 0; i < m_rows.size(); ++i)
        if (ids.contains(m_rows[i].id) != m_selected.contains(m_rows[i].id)) changed << i;
    // Stored before the signal, because views read the new state through data() when they receive
    // it. Ids that match no row are kept but cause no signal.
    m_selected = ids;
    if (changed.isEmpty()) return;
    // One range covers all the changes: if rows 2 and 7 changed, the tick cells of rows 2 to 7 are
    // announced. The rows were collected in ascending order, so first and last are its bounds.
    emit dataChanged(index(changed.first(), kCheckColumn), index(changed.last(), kCheckColumn), {Qt::CheckStateRole});
}

// A flat table: a valid parent is a cell, and cells have no children.
int PayrollRunsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int PayrollRunsModel::columnCount(const QModelIndex& parent) const {
    // The five fixed columns are tick, name, net, status and action; with three destinations the
    // table has eight.
    return parent.isValid() ? 0 : 5 + int(m_columns.size());
}

QVariant PayrollRunsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    const int c = index.column();
    // Answered before the column is looked at, so any cell of a row gives the run's id.
    if (role == RunIdRole) return row.id;
    if (c == kCheckColumn) {
        if (role == Qt::CheckStateRole) return m_selected.contains(row.id) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (c == kNameColumn) {
        if (role == Qt::DisplayRole) return row.name;
        if (role == Qt::ToolTipRole) return PayrollPlainTip::of(row.name);
        return {};
    }
    if (c >= 2 && c < netColumn()) {
        // Tick and name take columns 0 and 1, so column 2 reads the first destination's cell and
        // column 3 the second.
        const auto& cell = row.cells[c - 2];
        switch (role) {
            case Qt::DisplayRole:
                return cell.amount;
            case Qt::ToolTipRole:
                return PayrollPlainTip::of(cell.toolTip);
            case CellKindRole:
                return int(cell.kind);
            case AvailableRole:
                // A missing amount becomes an empty string, which paint() skips and
                // moneyColumnWidth() measures as zero width.
                return cell.available.value_or(QString());
            case WithdrawnRole:
                return cell.withdrawn.value_or(QString());
            case Qt::TextAlignmentRole:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            default:
                return {};
        }
    }
    // The net gives nothing for AvailableRole and WithdrawnRole, so the shared money painting
    // draws it as a single line.
    if (c == netColumn()) {
        if (role == Qt::DisplayRole) return row.net;
        if (role == Qt::ToolTipRole) return PayrollPlainTip::of(row.net);
        if (role == CellKindRole) return 0;
        return {};
    }
    if (c == statusColumn()) {
        if (role == Qt::DisplayRole) return row.statusLabel;
        if (role == ChipColourRole) return row.statusColour;
        if (role == Qt::ToolTipRole) return PayrollPlainTip::of(row.statusTip);
        return {};
    }
    // No display text here: the delegate paints the glyph, and the column offers only a tooltip.
    if (c == actionColumn() && role == Qt::ToolTipRole) return QStringLiteral("Actions");
    return {};
}

QVariant PayrollRunsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::CheckStateRole && section == kCheckColumn) return headerState();
    // The tooltip repeats the full heading, which helps when a turned label does not fit its two
    // lines.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (section == kNameColumn) return QStringLiteral("Noms");
    if (section >= 2 && section < netColumn()) return m_columns[section - 2].label;
    if (section == netColumn()) return QStringLiteral("Net");
    if (section == statusColumn()) return QStringLiteral("Statut");
    if (section == actionColumn()) return QStringLiteral("Action");
    return {};
}

Qt::ItemFlags PayrollRunsModel::flags(const QModelIndex& index) const {
    // Cells are not selectable, in line with the view's NoSelection mode; choosing runs is done
    // with the ticks alone.
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == kCheckColumn) f |= Qt::ItemIsUserCheckable;
    return f;
}

Qt::CheckState PayrollRunsModel::headerState() const {
    int ticked = 0;
    // Counts ticked rows rather than taking the size of m_selected, since that set may hold ids
    // that are not in the table.
    for (const Row& r : m_rows) ticked += m_selected.contains(r.id) ? 1 : 0;
    // Tested first so that an empty table is Unchecked; otherwise 0 ticked of 0 rows would count
    // as all ticked.
    if (ticked == 0) return Qt::Unchecked;
    return ticked == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked;
}

// --- Header --------------------------------------------------------------------------------------

PayrollRunsHeader::PayrollRunsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("payrollRunsHeader"));
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

QSize PayrollRunsHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(kHeaderHeight);
    return s;
}

void PayrollRunsHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    // Without a PayrollRunsModel there are no headings to ask for, and the section is left
    // unpainted.
    auto* m = qobject_cast<PayrollRunsModel*>(model());
    if (!m) return;
    const AppTheme& theme = AppTheme::current();
    p->save();
    p->fillRect(rect, theme.surface);
    p->setPen(theme.divider);
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (logicalIndex == PayrollRunsModel::kCheckColumn) {
        QStyleOptionButton box;
        box.rect = QRect(rect.center().x() - 9, rect.bottom() - 30, 18, 18);
        const Qt::CheckState state = m->headerState();
        // PE_IndicatorCheckBox takes its state from these flags; State_NoChange is the one that
        // draws the partly ticked box.
        box.state = QStyle::State_Enabled | (state == Qt::Checked            ? QStyle::State_On
                                             : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                             : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, this);
    } else {
        const QString label = m->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        p->setPen(theme.bodyText);
        if (m->isMoneyColumn(logicalIndex)) {
            f.setPointSizeF(11);
            p->setFont(f);
            const QStringList lines = PcVerticalHeader::linesOf(label, f, kBoxWidth, 2);
            // Line height with 15% of extra spacing, rounded to the nearest pixel: a font height
            // of 17 gives 19.55, hence 20.
            const int lh = int(QFontMetrics(f).height() * 1.15 + 0.5);
            const int block = lh * int(lines.size());
            // Moves the origin to the bottom left of the centred block before turning. In a 120 px
            // section with a 40 px block, it lands 80 px left of the right edge, which leaves 40
            // px on both sides.
            p->translate(rect.right() - (rect.width() - block) / 2 - block, rect.bottom() - 6);
            // After the quarter turn, x runs up the screen and y runs to the right, so the text
            // reads upwards and each further line stands to the right of the one before.
            p->rotate(-90);
            int y = 0;
            for (const QString& line : lines) {
                p->drawText(QRect(0, y, kBoxWidth, lh), Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lh;
            }
        } else {
            p->setFont(f);
            p->drawText(rect.adjusted(8, 0, -8, -8), Qt::AlignLeft | Qt::AlignBottom, label);
        }
    }
    p->restore();
}

void PayrollRunsHeader::mousePressEvent(QMouseEvent* event) {
    // A press on the tick heading is reported at once and kept from QHeaderView, which would
    // otherwise treat it as the start of a section click. Other headings keep the standard
    // handling.
    if (logicalIndexAt(event->position().toPoint()) == PayrollRunsModel::kCheckColumn) {
        if (onToggleAll) onToggleAll();
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

// --- Table ---------------------------------------------------------------------------------------

PayrollRunsTable::PayrollRunsTable(QWidget* parent)
    : QWidget(parent),
      m_model(new PayrollRunsModel(this)),
      m_view(new QTableView(this)),
      m_header(new PayrollRunsHeader(m_view)) {
    setObjectName(QStringLiteral("payrollRunsTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setObjectName(QStringLiteral("payrollRunsView"));
    // The view takes ownership of the header. The header was built with m_view as its parent, so
    // m_view has to be declared before m_header in the class for that pointer to be set in time.
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new RunsDelegate(m_model, m_view));
    m_view->verticalHeader()->hide();
    // Fixed rows spare the view from measuring each one; cells with one, two or three lines are
    // all centred in the same 54 px.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(54);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    // Widths come only from setRuns(): the user cannot drag them, and the last column is not
    // stretched over the free space.
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setStretchLastSection(false);
    layout->addWidget(m_view);

    m_header->onToggleAll = [this] {
        // True is passed only when no row is ticked. With 3 rows ticked out of 10 the box is
        // partly ticked, so the click passes false, as it does when all are ticked.
        if (onToggleAll) onToggleAll(m_model->headerState() == Qt::Unchecked);
    };
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        const JsonObject& run = m_model->run(index.row());
        if (index.column() == PayrollRunsModel::kCheckColumn) {
            // Passes the state the click asks for, the opposite of the one shown. The box itself
            // changes when the owner calls setSelected().
            if (onToggle) onToggle(m_model->runId(index.row()), index.data(Qt::CheckStateRole).toInt() != Qt::Checked);
        } else if (index.column() == PayrollRunsModel::kNameColumn) {
            if (onOpen) onOpen(run);
        } else if (index.column() == m_model->actionColumn()) {
            // visualRect() is in viewport coordinates, so the viewport does the mapping to the
            // screen. The point is the middle of the clicked cell, for a menu to open there.
            if (onMenu) onMenu(run, m_view->viewport()->mapToGlobal(m_view->visualRect(index).center()));
        }
    });
}

// As wide as the widest amount of the column (the net in its bold), with the cell's margins.
int PayrollRunsTable::moneyColumnWidth(int column) const {
    // These two fonts mirror the ones paint() picks for the first line and for the smaller lines
    // below it.
    QFont first = m_view->font();
    if (column == m_model->netColumn()) first.setWeight(QFont::DemiBold);
    QFont small = m_view->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    small.setWeight(QFont::DemiBold);
    const QFontMetrics firstMetrics(first), smallMetrics(small);
    int widest = 0;
    // Walks all the rows, so the cost grows with rows times money columns; it is paid once per
    // setRuns(), not when ticks change.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, column);
        // The settled mark stands before the amount.
        widest = std::max(widest, firstMetrics.horizontalAdvance(index.data().toString()) + 18);
        for (const int role : {PayrollRunsModel::AvailableRole, PayrollRunsModel::WithdrawnRole})
            widest = std::max(widest, smallMetrics.horizontalAdvance(index.data(role).toString()));
    }
    // 16 is the 8 px margin on both sides and 4 is slack. An amount of 90 px gives 90 + 18 + 16 +
    // 4 = 128.
    return widest + 16 + 4;
}

void PayrollRunsTable::setRuns(const QList<JsonObject>& runs, const QList<PayrollRunValues::DestinationColumn>& columns,
                               const QString& symbol, const QSet<QString>& selected) {
    // The old ticks are dropped first, so the new rows come in unticked; the given ones are
    // applied once those rows exist, which lets the model find and announce them.
    m_model->setSelected({});
    m_model->setRuns(runs, columns, symbol);
    m_model->setSelected(selected);
    // Read after the model is filled, because the column count follows the destinations just
    // given.
    const int n = m_model->columnCount();
    for (int c = 0; c < n; ++c) {
        int width = 120;
        if (c == PayrollRunsModel::kCheckColumn)
            width = 44;
        else if (c == PayrollRunsModel::kNameColumn)
            width = 196;
        else if (c == m_model->statusColumn())
            width = 130;
        else if (c == m_model->actionColumn())
            width = 76;  // room for the "Action" heading
        else if (m_model->isMoneyColumn(c))
            width = std::max(width, moneyColumnWidth(c));
        m_header->resizeSection(c, width);
    }
}

void PayrollRunsTable::setSelected(const QSet<QString>& selected) {
    // The model tells the view the ticked rows and the header its tick box: only those repaint
    // (the turned headings of the other columns stay as they are).
    const Qt::CheckState before = m_model->headerState();
    m_model->setSelected(selected);
    // The heading's tick box is repainted alone when its state changes. A header data change
    // would make the header measure and repaint every turned heading.
    if (m_model->headerState() != before) {
        // The position is in viewport coordinates and follows the horizontal scroll, so the
        // repainted strip is right even when the table is scrolled sideways.
        const int left = m_header->sectionViewportPosition(PayrollRunsModel::kCheckColumn);
        m_header->viewport()->update(left, 0, m_header->sectionSize(PayrollRunsModel::kCheckColumn),
                                     m_header->viewport()->height());
    }
}
