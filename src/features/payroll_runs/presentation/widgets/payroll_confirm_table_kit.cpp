/*
 * Keeps columns, rows and row colours and shows them through one body at a time: stacked cards
 * when narrow, a painted QTableView when no cell brings its own widget or sub text, and a grid of
 * widgets otherwise. Widths arrive through layoutFor, data through setRows, updateCell and
 * setRowColor, and these rebuild the body or refresh the one in place. The model, header and
 * delegate of the painted table read the owner's lists by pointer or reference instead of copying
 * them, so the owner has to notify the model after a change. Two free functions choose the payout
 * badge and share out column widths.
 */
#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"

#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/rounded_frame.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QToolButton>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

// The first matching test wins, so a cancelled payout hides its amounts and each later test relies
// on the earlier ones having failed. With 100 made available, nothing pending and 20 remaining the
// result is "Partielle"; with 30 pending as well it is "Disponible". A missing status compares
// unequal to the text and falls through to the amounts.
std::pair<QColor, QString> pcPayoutStatus(double madeAvailable, double pendingWithdrawal, double remaining,
                                          const std::optional<QString>& status) {
    if (status == QStringLiteral("cancelled")) return {QColor(0xFF616161), QStringLiteral("Annulée")};
    if (madeAvailable <= 0) return {QColor(0xFFEF6C00), QStringLiteral("En attente")};
    if (pendingWithdrawal > 0) return {QColor(0xFF7E57C2), QStringLiteral("Disponible")};
    if (remaining > 0) return {QColor(0xFF1976D2), QStringLiteral("Partielle")};
    return {QColor(0xFF388E3C), QStringLiteral("Payée")};
}

// Gives each column the larger of its natural width and its weighted share of the available width.
// Natural {100, 50} with equal weights to match gives {200, 100} in 300 pixels, but stays {100,
// 50} in 90 pixels, so the total can exceed what is available and callers must be ready to scroll.
// Both callers use the natural widths as weights, so columns grow by the same factor, apart from
// rounding.
QList<int> pcProportionalWidths(const QList<int>& natural, const QList<int>& weights, int available) {
    QList<int> out;
    qint64 sum = 0;
    // A weight below 1 counts as 1 here and again in the loop, which keeps the two in step and the
    // sum above zero whenever there are weights.
    for (int w : weights) sum += std::max(1, w);
    for (int i = 0; i < natural.size(); ++i) {
        const int weight = std::max(1, i < weights.size() ? weights[i] : 1);
        // The product is taken in 64 bits because width times weight can pass the range of an int.
        // The division rounds down: 100 pixels over three equal weights gives 33 each and leaves
        // one pixel unused.
        const int share = sum > 0 ? int(qint64(available) * weight / sum) : 0;
        out << std::max(natural[i], share);
    }
    return out;
}

// --- Badge ----------------------------------------------------------------------------------------

PcStatusBadge::PcStatusBadge(const QString& label, const QColor& colour, const QString& toolTip, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("pcStatusBadge"));
    // Plain text, so a label that looks like markup is shown letter for letter.
    setTextFormat(Qt::PlainText);
    setText(label);
    setWordWrap(false);
    QColor bg = colour, border = colour;
    bg.setAlphaF(0.12);
    border.setAlphaF(0.45);
    // HexArgb writes the alpha into the colour string, which is what carries the 12 % fill and the
    // 45 % border into the style sheet.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 9px; "
                                 "padding: 2px 7px; font-size: 10.5pt; font-weight: 700; }")
                      .arg(colour.name(QColor::HexArgb), bg.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QString tip = toolTip.trimmed();
    // A tip that only repeats the visible label is dropped. The comparison uses the trimmed tip,
    // so surrounding blanks alone do not bring it back.
    if (!tip.isEmpty() && tip != label) setToolTip(PayrollPlainTip::of(tip));
}

// --- Vertical header --------------------------------------------------------------------------------

PcVerticalHeader::PcVerticalHeader(const QString& text, QWidget* parent, int boxWidth, int maxLines)
    : QWidget(parent), m_text(text), m_boxWidth(boxWidth), m_maxLines(maxLines) {
    setObjectName(QStringLiteral("pcVerticalHeader"));
    // The font has to be set here because shownLines, sizeHint and paintEvent all measure with
    // font(); a different font in one of them would make the wrapped lines and the reserved width
    // disagree.
    setFont(headingFont(font()));
    setToolTip(PayrollPlainTip::of(text));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// PcHeaderView also takes its rotated font from here, so the widget headings and the painted ones
// have the same size and weight. Only these two are replaced; the family comes from the base font.
QFont PcVerticalHeader::headingFont(QFont base) {
    base.setPointSizeF(11);
    base.setWeight(QFont::DemiBold);
    return base;
}

// Wraps the text at boxWidth with QTextLayout and returns the lines as strings. It is static so
// that PcHeaderView can wrap its painted labels the same way without making a widget.
QStringList PcVerticalHeader::linesOf(const QString& text, const QFont& font, int boxWidth, int maxLines) {
    const QFontMetrics fm(font);
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(boxWidth);
        // The last allowed line takes all the remaining text and elides it, instead of only the
        // part that would fit. With maxLines 2, the first line breaks normally and the second
        // holds everything after it, cut with an ellipsis if it is wider than the box.
        if (lines.size() == maxLines - 1) {
            lines << fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, boxWidth);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList PcVerticalHeader::shownLines() const { return linesOf(m_text, font(), m_boxWidth, m_maxLines); }

QSize PcVerticalHeader::sizeHint() const {
    // The line height is the font height plus 15 %, rounded: 20 pixels give 23. Since the text is
    // turned, the line count sets the width and the box width sets the height, so two such lines
    // need 2 * 23 + 4 = 50 pixels across. The 4 leaves 2 pixels on either side, and paintEvent
    // starts at that offset.
    const int lineHeight = int(QFontMetrics(font()).height() * 1.15 + 0.5);
    return {lineHeight * std::max<int>(1, int(shownLines().size())) + 4, m_boxWidth};
}

void PcVerticalHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(AppTheme::current().bodyText);
    // Moving the origin to the bottom left corner before turning by -90 degrees makes x run
    // upwards and y run to the right. The text is then drawn as if it were horizontal, and each
    // further line lands to the right of the one before.
    p.translate(0, height());
    p.rotate(-90);
    // Same formula as in sizeHint; if one changes alone, the lines no longer fill the width
    // reserved for them.
    const int lineHeight = int(QFontMetrics(font()).height() * 1.15 + 0.5);
    int y = 2;
    for (const QString& line : shownLines()) {
        p.drawText(QRect(0, y, m_boxWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// --- Plain text table ----------------------------------------------------------------------------

// The rows of a text-only table as a model: text, colour, weight, tooltip and the row's colour.
class PcTextModel : public QAbstractTableModel {
public:
    PcTextModel(const QList<PcColumn>& columns, QObject* parent) : QAbstractTableModel(parent), m_allColumns(columns) {}

    // Takes pointers, not copies, so the lists must outlive the model or be replaced by another
    // reset. The owner calls this after exchanging its rows, and the view then drops what it knew
    // about the old ones.
    void reset(const QList<int>& shown, const QList<QList<PcCell>>* rows, const QList<std::optional<QColor>>* colours) {
        beginResetModel();
        m_shown = shown;
        m_rows = rows;
        m_colours = colours;
        endResetModel();
    }
    // Translates a table column into its position among the shown ones. With columns 0, 2 and 3
    // shown, a change in column 2 is reported at view column 1, and a change in the hidden column
    // 1 is not reported.
    void cellChanged(int row, int column) {
        const int j = int(m_shown.indexOf(column));
        if (j >= 0) emit dataChanged(index(row, j), index(row, j));
    }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    // The cell an index shows (null past the row's cells).
    const PcCell* cell(const QModelIndex& index) const {
        // The pointer returned leads into the owner's rows and holds only until those rows are
        // changed, so callers use it at once and don't keep it.
        if (!index.isValid() || !m_rows || index.row() >= m_rows->size() || index.column() >= m_shown.size())
            return nullptr;
        const int c = m_shown[index.column()];
        const QList<PcCell>& row = (*m_rows)[index.row()];
        return c < row.size() ? &row[c] : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_shown.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !m_rows || index.row() >= m_rows->size()) return {};
        const int c = m_shown[index.column()];
        const QList<PcCell>& row = (*m_rows)[index.row()];
        // A row may have fewer cells than there are columns; the missing ones read as a default
        // cell, which leaves them blank.
        const PcCell cell = c < row.size() ? row[c] : PcCell{};
        const PcColumn& column = m_allColumns[c];
        switch (role) {
            case Qt::DisplayRole:
                return cell.badge ? cell.badge->word : cell.text;
            case Qt::DecorationRole:
                // An icon is offered only for a text cell. Cells with a badge or actions are
                // painted by the delegate, whose style call for the background would otherwise
                // draw this icon underneath.
                if (!cell.icon.isEmpty() && !cell.badge && cell.actions.isEmpty()) return AppIcons::icon(cell.icon);
                return {};
            case Qt::ToolTipRole:
                // The whole text of an elided title, and the cell's own tip, never read as markup.
                return PayrollPlainTip::of(
                    !cell.toolTip.isEmpty() ? cell.toolTip : (column.role == PcRole::title ? cell.text : QString()));
            case Qt::ForegroundRole:
                if (cell.colour) return *cell.colour;
                return {};
            case Qt::FontRole:
                if (cell.bold) {
                    QFont f;
                    f.setBold(true);
                    return f;
                }
                return {};
            case Qt::TextAlignmentRole:
                return int((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            case Qt::BackgroundRole:
                // The colour list may be shorter than the rows and may hold empty entries. Both
                // cases give no value, and the view keeps its normal background.
                if (m_colours && index.row() < m_colours->size() && (*m_colours)[index.row()])
                    return *(*m_colours)[index.row()];
                return {};
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= m_shown.size()) return {};
        const PcColumn& column = m_allColumns[m_shown[section]];
        if (role == Qt::DisplayRole) return column.label;
        if (role == Qt::TextAlignmentRole)
            return int((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

private:
    // A reference to the table's own column list, indexed by table column; m_shown maps the view's
    // columns onto it.
    const QList<PcColumn>& m_allColumns;
    QList<int> m_shown;
    const QList<QList<PcCell>>* m_rows = nullptr;
    const QList<std::optional<QColor>>* m_colours = nullptr;
};

// The heading of a text table with the rotated labels of PcVerticalHeader (read from bottom to
// top, the whole text as tooltip) and the plain ones bottom-aligned, on the headings' band.
class PcHeaderView : public QHeaderView {
public:
    PcHeaderView(const QList<PcColumn>& columns, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), m_columns(columns) {
        setObjectName(QStringLiteral("pcHeaderView"));
        setSectionsClickable(false);
        setHighlightSections(false);
    }
    // Must receive the same list as the model's reset, since painting and tips look labels up
    // through it. buildTextTable hands m_tableColumns to both.
    void setShown(const QList<int>& shown) { m_shown = shown; }
    bool isVertical(int section) const {
        return section >= 0 && section < m_shown.size() && m_columns[m_shown[section]].vertical;
    }
    // Built from the header's current font each time, so measuring and painting follow a font
    // change together.
    QFont rotatedFont() const { return PcVerticalHeader::headingFont(font()); }
    int lineHeight() const { return int(QFontMetrics(rotatedFont()).height() * 1.15 + 0.5); }
    // The width a rotated heading needs.
    int rotatedWidth(const QString& text) const {
        // The box width 112 and the limit of two lines must equal those in paintSection, or the
        // reserved width would not fit the lines drawn. The extra 4 pixels are the 2 pixel offsets
        // on both sides of the lines.
        return lineHeight() * std::max<int>(1, int(PcVerticalHeader::linesOf(text, rotatedFont(), 112, 2).size())) + 4;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (section < 0 || section >= m_shown.size()) return;
        const PcColumn& column = m_columns[m_shown[section]];
        // The rotated branch moves and turns the painter, so its state is saved here and restored
        // at the end; without that the following sections would be drawn turned as well.
        painter->save();
        const AppTheme& theme = AppTheme::current();
        QColor band = theme.divider.isValid() ? theme.divider : QColor(0xFFE0E0E0);
        band.setAlphaF(0.45);
        painter->fillRect(rect, band);
        painter->setPen(theme.bodyText);
        if (column.vertical) {
            const QFont f = rotatedFont();
            painter->setFont(f);
            const int lh = lineHeight();
            const QStringList lines = PcVerticalHeader::linesOf(column.label, f, 112, 2);
            // The text was wrapped for 112 pixels; when the band is lower than that, the drawing
            // rectangle is limited to the band's height.
            const int boxWidth = std::min(112, rect.height());
            const int used = lh * int(lines.size()) + 4;
            // Right-aligned like the numbers under it, the text's foot on the band's bottom.
            const int x = column.numeric ? rect.right() + 1 - used : rect.left();
            painter->translate(x, rect.bottom() + 1);
            painter->rotate(-90);
            int y = 2;
            for (const QString& line : lines) {
                painter->drawText(QRect(0, y, boxWidth, lh), Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lh;
            }
        } else {
            QFont f = font();
            f.setWeight(QFont::DemiBold);
            painter->setFont(f);
            painter->drawText(rect.adjusted(4, 0, -4, -6),
                              (column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom, column.label);
        }
        painter->restore();
    }
    bool event(QEvent* event) override {
        // Tips are answered here because the model's headerData returns nothing for the tooltip
        // role. The whole label is shown, which matters where the rotated text was elided. Off the
        // shown sections an open tip is closed, and the event counts as handled either way.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int section = logicalIndexAt(help->pos());
            if (section >= 0 && section < m_shown.size())
                QToolTip::showText(help->globalPos(), PayrollPlainTip::of(m_columns[m_shown[section]].label), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QHeaderView::event(event);
    }

private:
    const QList<PcColumn>& m_columns;
    QList<int> m_shown;
};

// Paints the badges and the row actions of a text table, and presses those actions: a row costs
// what it paints, not a widget per control. The buttons are drawn by the style through hidden
// prototypes, so the application's style sheet gives them the look of the real buttons of a card.
class PcCellDelegate : public QStyledItemDelegate {
public:
    PcCellDelegate(PcTextModel* model, QTableView* view) : QStyledItemDelegate(view), m_model(model), m_view(view) {
        // The prototypes are children of the view, so they inherit its style sheet and go away
        // with it. They are polished at once because buttonSize asks their fonts and style before
        // anything is painted.
        m_push = new QPushButton(view);
        m_push->setObjectName(QStringLiteral("pcActionPrototype"));
        m_push->hide();
        m_push->ensurePolished();
        m_tool = new QToolButton(view);
        m_tool->setObjectName(QStringLiteral("pcActionPrototype"));
        m_tool->hide();
        m_tool->ensurePolished();
        // 10.5 points and bold, the same as the style sheet of PcStatusBadge, so a badge looks
        // alike in the painted table and in a card.
        QFont f = view->font();
        f.setPointSizeF(10.5);
        f.setWeight(QFont::Bold);
        m_badgeFont = f;
        // Without tracking, mouse moves arrive only while a button is held, and the hover state
        // kept by eventFilter would not follow the mouse.
        view->setMouseTracking(true);
        m_viewport = view->viewport();
        m_viewport->installEventFilter(this);
    }

    static constexpr int kInset = 4;
    static constexpr int kSpacing = 6;

    static constexpr int kIcon = 18;

    // The content a button's style is asked to frame: its icon, then its text.
    static QSize contentSize(const PcAction& action, const QFontMetrics& fm) {
        const int text = action.text.isEmpty() ? 0 : fm.horizontalAdvance(action.text);
        // The 4 pixel gap is added only between an icon and a text. With both and a text 40 pixels
        // wide the content is 18 + 4 + 40 = 62 wide; an icon alone is 18.
        const int icon = action.icon.isEmpty() ? 0 : kIcon + (text ? 4 : 0);
        return QSize(icon + text, std::max(fm.height(), action.icon.isEmpty() ? 0 : kIcon));
    }

    // The style adds the frame and padding to the content size, using the prototype that paint
    // later draws with. Measuring and drawing through the same prototype keeps the text inside the
    // button.
    QSize buttonSize(const PcAction& action) const {
        if (action.toolButton) {
            QStyleOptionToolButton o;
            initToolOption(o, action);
            return m_tool->style()->sizeFromContents(QStyle::CT_ToolButton, &o,
                                                     contentSize(action, m_tool->fontMetrics()), m_tool);
        }
        QStyleOptionButton o;
        initPushOption(o, action);
        return m_push->style()->sizeFromContents(QStyle::CT_PushButton, &o, contentSize(action, m_push->fontMetrics()),
                                                 m_push);
    }

    void initToolOption(QStyleOptionToolButton& o, const PcAction& a) const {
        // initFrom also copies the prototype's rectangle and state. For drawing, paint replaces
        // both afterwards; for measuring they are left as copied.
        o.initFrom(m_tool);
        o.text = a.text;
        if (!a.icon.isEmpty()) {
            o.icon = AppIcons::icon(a.icon);
            o.iconSize = QSize(kIcon, kIcon);
        }
        o.toolButtonStyle = a.icon.isEmpty()   ? Qt::ToolButtonTextOnly
                            : a.text.isEmpty() ? Qt::ToolButtonIconOnly
                                               : Qt::ToolButtonTextBesideIcon;
    }
    void initPushOption(QStyleOptionButton& o, const PcAction& a) const {
        o.initFrom(m_push);
        o.text = a.text;
        if (!a.icon.isEmpty()) {
            // Push buttons take the onFilled form of the icon and tool buttons the plain one, the
            // same choice pcControl makes for the real buttons.
            o.icon = AppIcons::onFilled(a.icon);
            o.iconSize = QSize(kIcon, kIcon);
        }
    }

    // A turning ring in the middle of `rect`, as the app's busy buttons show; the view is asked to
    // paint again while one shows.
    void paintRing(QPainter* painter, const QRect& rect) const {
        // At most 16 pixels across, and less in a low button: a height of 20 gives a ring of 14,
        // leaving 3 pixels above and below.
        const int d = std::min(16, rect.height() - 6);
        const QRectF ring(rect.center().x() - d / 2.0, rect.center().y() - d / 2.0, d, d);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(AppTheme::current().primary, 2.0, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree and a negative one turns clockwise. The position
        // comes from the clock, one turn per second: 250 ms into a second gives -1440, a quarter
        // turn. No counter is needed, and all rings turn together.
        const int start = -(QTime::currentTime().msecsSinceStartOfDay() % 1000) * 360 * 16 / 1000;
        painter->drawArc(ring, start, 270 * 16);
        // One pending repaint serves all the rings of the table, however many are painted. The
        // flag is cleared before the update so that the next paint can queue another, and the
        // turning ends by itself once no busy action is painted. The viewport as context cancels
        // the timer when it is destroyed.
        if (!m_repaintQueued) {
            m_repaintQueued = true;
            QTimer::singleShot(40, m_viewport, [this] {
                m_repaintQueued = false;
                if (auto* viewport = qobject_cast<QWidget*>(m_viewport)) viewport->update();
            });
        }
    }

    // The one source of button positions: painting, hit testing, tips and actionRect all use it,
    // so a click lands on what is seen. In a cell starting at x = 100 and 36 high, buttons of
    // 80x28 and 30x28 sit at x = 104 and x = 190, both 4 pixels below the top.
    QList<QRect> actionRects(const PcCell& cell, const QRect& rect) const {
        QList<QRect> out;
        int x = rect.left() + kInset;
        for (const PcAction& a : cell.actions) {
            QSize size = buttonSize(a);
            // Keeps a button inside its row with a pixel to spare above and below, even if the
            // style asks for more height.
            size.setHeight(std::min(size.height(), rect.height() - 2));
            out << QRect(QPoint(x, rect.top() + (rect.height() - size.height()) / 2), size);
            x += size.width() + kSpacing;
        }
        return out;
    }

    QRect badgeRect(const PcBadge& badge, const QRect& rect) const {
        const QFontMetrics fm(m_badgeFont);
        // The 16 and 6 pixels match the padding and border of PcStatusBadge: 2 * (7 + 1) across
        // and 2 * (2 + 1) down.
        const QSize size(fm.horizontalAdvance(badge.word) + 16, fm.height() + 6);
        return QRect(QPoint(rect.left() + kInset, rect.top() + (rect.height() - size.height()) / 2), size);
    }

    // The width a badge or an actions cell needs; -1 for a text cell.
    int naturalWidth(const PcCell& cell) const {
        // Only the width is used, so an empty rectangle is enough for the position.
        if (cell.badge) return badgeRect(*cell.badge, {}).width() + 2 * kInset;
        if (cell.actions.isEmpty()) return -1;
        // Starts one gap short because the loop adds a gap after every button, the last included.
        // Buttons of 80 and 30 give 8 - 6 + 86 + 36 = 124, which is 4 + 80 + 6 + 30 + 4.
        int width = 2 * kInset - kSpacing;
        for (const PcAction& a : cell.actions) width += buttonSize(a).width() + kSpacing;
        return width;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const PcCell* cell = m_model->cell(index);
        if (!cell || (!cell->badge && cell->actions.isEmpty())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style first draws the row's background as for any cell, so row colours stay even
        // across the table. The text is cleared because the model returns the badge's word as
        // display text and it would show under the badge.
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        background.text.clear();
        QStyle* style = background.widget ? background.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
        painter->save();
        if (cell->badge) {
            const PcBadge& b = *cell->badge;
            QColor bg = b.colour, border = b.colour;
            bg.setAlphaF(0.12);
            border.setAlphaF(0.45);
            const QRect r = badgeRect(b, option.rect);
            RoundedFrame::paint(*painter, QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 9, border, bg);
            painter->setFont(m_badgeFont);
            painter->setPen(b.colour);
            painter->drawText(r, Qt::AlignCenter, b.word);
        } else {
            // Measured from the stored actions, not from the emptied copies used for busy ones, so
            // a button keeps its width and its neighbours do not move when it becomes busy.
            const QList<QRect> rects = actionRects(*cell, option.rect);
            for (int k = 0; k < rects.size(); ++k) {
                const PcAction& shown = cell->actions[k];
                // A busy action keeps its place, its label given way to the ring.
                PcAction a = shown;
                if (a.busy) {
                    a.enabled = false;
                    a.text.clear();
                    a.icon.clear();
                }
                // Hover and press are kept as (row, action) pairs. Comparing the two makes a
                // button look pressed only while the mouse is still over the one it went down on;
                // moving off raises it again.
                const bool hovered = a.enabled && m_hover == std::pair{index.row(), k};
                const bool pressed = a.enabled && hovered && m_pressed == m_hover;
                if (a.toolButton) {
                    QStyleOptionToolButton o;
                    initToolOption(o, a);
                    o.rect = rects[k];
                    o.subControls = QStyle::SC_ToolButton;
                    // Replaces the state copied from the prototype, which is hidden and would not
                    // describe this button.
                    o.state = QStyle::State_Raised | QStyle::State_AutoRaise;
                    if (a.enabled) o.state |= QStyle::State_Enabled;
                    if (hovered) o.state |= QStyle::State_MouseOver;
                    if (pressed) o.state |= QStyle::State_Sunken;
                    o.activeSubControls = hovered ? QStyle::SC_ToolButton : QStyle::SC_None;
                    painter->setFont(m_tool->font());
                    m_tool->style()->drawComplexControl(QStyle::CC_ToolButton, &o, painter, m_tool);
                } else {
                    QStyleOptionButton o;
                    initPushOption(o, a);
                    o.rect = rects[k];
                    o.state = pressed ? QStyle::State_Sunken : QStyle::State_Raised;
                    if (a.enabled) o.state |= QStyle::State_Enabled;
                    if (hovered) o.state |= QStyle::State_MouseOver;
                    painter->setFont(m_push->font());
                    m_push->style()->drawControl(QStyle::CE_PushButton, &o, painter, m_push);
                }
                if (shown.busy) paintRing(painter, rects[k]);
            }
        }
        painter->restore();
    }

    // Presses and releases on an action cell are turned into clicks here: a press remembers the
    // action, and only a release on the same one runs it. The result is true when a button was
    // hit, even a disabled one, so the view does not treat the event further.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const PcCell* cell = m_model->cell(index);
        if (!cell || cell->actions.isEmpty()) return QStyledItemDelegate::editorEvent(event, model, option, index);
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const int hit = hitTest(*cell, option.rect, mouse->position().toPoint());
        const bool enabled = hit >= 0 && cell->actions[hit].enabled && !cell->actions[hit].busy;
        // In a quick pair of clicks Qt sends a double click in place of the second press. Treating
        // it as a press lets the second release count as a click too.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            m_pressed = enabled ? std::pair{index.row(), hit} : std::pair{-1, -1};
            m_view->viewport()->update(option.rect);
            return hit >= 0;
        }
        const bool release = enabled && m_pressed == std::pair{index.row(), hit};
        // Cleared before the action runs, because the action may replace the rows this pair refers
        // to.
        m_pressed = {-1, -1};
        m_view->viewport()->update(option.rect);
        // After run() neither the cell nor the index is touched again, since both may then point
        // to data that is gone; the return value uses only the local hit.
        if (release && cell->actions[hit].onClick) {
            // The action may set the rows again (or take the table away): it runs on its own copy.
            const std::function<void()> run = cell->actions[hit].onClick;
            run();
        }
        return hit >= 0;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        const PcCell* cell = m_model->cell(index);
        if (event->type() == QEvent::ToolTip && cell && (cell->badge || !cell->actions.isEmpty())) {
            QString tip;
            QRect area;
            // As with PcStatusBadge, a badge tip that is empty or equal to the word is not shown,
            // and the mouse has to be on the badge itself, not just in its cell.
            if (cell->badge) {
                const QString t = cell->badge->toolTip.trimmed();
                area = badgeRect(*cell->badge, option.rect);
                if (!t.isEmpty() && t != cell->badge->word && area.contains(event->pos())) tip = PayrollPlainTip::of(t);
            } else {
                const QList<QRect> rects = actionRects(*cell, option.rect);
                const int hit = hitTest(*cell, option.rect, event->pos());
                if (hit >= 0) {
                    tip = cell->actions[hit].toolTip;
                    area = rects[hit];
                }
            }
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(event->globalPos(), tip, view->viewport(), area);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport is kept from the start: while the view is being destroyed its viewport still
        // sends events here, and the half-destroyed view must not be asked for it.
        if (watched == m_viewport) {
            if (event->type() == QEvent::MouseMove) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                // Between the cells or below the last row the index is invalid, cell() returns
                // null and the hover is reset to {-1, -1}.
                const QModelIndex index = m_view->indexAt(at);
                std::pair<int, int> hover{-1, -1};
                if (const PcCell* cell = m_model->cell(index); cell && !cell->actions.isEmpty())
                    if (const int hit = hitTest(*cell, m_view->visualRect(index), at); hit >= 0)
                        hover = {index.row(), hit};
                setHover(hover);
            } else if (event->type() == QEvent::Leave) {
                setHover({-1, -1});
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // Returns the position in cell.actions, or -1 in the gaps. Disabled and busy buttons are found
    // too; the callers decide what that means.
    int hitTest(const PcCell& cell, const QRect& rect, const QPoint& at) const {
        const QList<QRect> rects = actionRects(cell, rect);
        for (int k = 0; k < rects.size(); ++k)
            if (rects[k].contains(at)) return k;
        return -1;
    }
    void updateRow(int row) {
        if (row < 0) return;
        const QRect r = m_view->visualRect(m_model->index(row, 0));
        // Repaints the row over the full width of the viewport, so the caller need not know which
        // column holds the action.
        m_view->viewport()->update(QRect(0, r.top(), m_view->viewport()->width(), r.height()));
    }
    void setHover(std::pair<int, int> hover) {
        // Mouse moves come in great numbers; only a change of button causes painting. Moving
        // between two buttons of one row repaints that row once, moving to another row repaints
        // both.
        if (hover == m_hover) return;
        const int before = m_hover.first;
        m_hover = hover;
        updateRow(before);
        if (hover.first != before) updateRow(hover.first);
    }

    PcTextModel* m_model;
    QTableView* m_view;
    QObject* m_viewport = nullptr;
    QPushButton* m_push = nullptr;
    QToolButton* m_tool = nullptr;
    QFont m_badgeFont;
    // Mutable because paint and paintRing are const, yet have to remember that a repaint is on its
    // way.
    mutable bool m_repaintQueued = false;
    std::pair<int, int> m_hover{-1, -1};    // (row, action) under the mouse
    std::pair<int, int> m_pressed{-1, -1};  // (row, action) pressed and not yet released
};

// A card's control for a badge or row actions (real widgets: a card holds few of them).
QWidget* pcControl(const PcCell& cell, QWidget* parent) {
    // A badge takes precedence over actions, as it does in PcCellDelegate::paint, so the same cell
    // shows the same thing in each layout.
    if (cell.badge) return new PcStatusBadge(cell.badge->word, cell.badge->colour, cell.badge->toolTip, parent);
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (const PcAction& a : cell.actions) {
        QAbstractButton* b = nullptr;
        if (a.toolButton)
            b = new QToolButton(box);
        else
            b = new QPushButton(box);
        b->setObjectName(a.objectName);
        b->setText(a.text);
        if (!a.icon.isEmpty()) b->setIcon(a.toolButton ? AppIcons::icon(a.icon) : AppIcons::onFilled(a.icon));
        if (auto* tool = qobject_cast<QToolButton*>(b); tool && !a.icon.isEmpty())
            tool->setToolButtonStyle(a.text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        b->setToolTip(a.toolTip);
        b->setEnabled(a.enabled && !a.busy);
        if (a.busy) {
            // The new button has not been laid out yet, so it gets its hinted size before the ring
            // is put on it.
            b->resize(b->sizeHint());
            (new BusyButtonRing(b, 16, 2.0))->setBusy(true);
        }
        // The callback is copied into the connection, so the button keeps working after the cell
        // it came from has been replaced. Using the box as context ends the connection with the
        // box.
        if (a.onClick) QObject::connect(b, &QAbstractButton::clicked, box, [run = a.onClick] { run(); });
        h->addWidget(b);
    }
    return box;
}

// --- Responsive table -------------------------------------------------------------------------------

PcResponsiveTable::PcResponsiveTable(QList<PcColumn> columns, bool dense, int cardBreakpoint, int wideBreakpoint,
                                     QWidget* parent)
    : QWidget(parent),
      m_columns(std::move(columns)),
      m_dense(dense),
      m_cardBreakpoint(cardBreakpoint),
      m_wideBreakpoint(wideBreakpoint) {
    setObjectName(QStringLiteral("pcResponsiveTable"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// Returns table column numbers in their order. Cards have room for every column; a table leaves
// out the wide-only ones until the width reaches the wide breakpoint.
QList<int> PcResponsiveTable::visibleColumns() const {
    QList<int> out;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_cards || !m_columns[i].wideOnly || m_wide) out << i;
    return out;
}

void PcResponsiveTable::setRows(QList<QList<PcCell>> rows, QList<std::optional<QColor>> rowColors) {
    m_rows = std::move(rows);
    m_rowColors = std::move(rowColors);
    // While a painted table is up and the new rows still suit it, only the model is reset and the
    // view stays. m_tableColumns can be used again because the width has not changed, and the
    // widths and the fixed height are computed afresh for the new contents.
    if (m_textView && isTextOnly()) {
        m_textModel->reset(m_tableColumns, &m_rows, &m_rowColors);
        applyTextWidths();
        return;
    }
    // Marks the body as outdated. When no width is known yet, nothing is built here and the flag
    // makes the next layoutFor do it.
    m_built = false;
    if (m_width >= 0) rebuild();
}

void PcResponsiveTable::layoutFor(int width) {
    // A table needs both the card breakpoint and 600 pixels. With a breakpoint of 500, a width of
    // 550 still gives cards; with one of 900, so does a width of 800.
    const bool cards = !(width >= m_cardBreakpoint && width >= 600);
    const bool wide = width >= m_wideBreakpoint;
    const bool changed = cards != m_cards || wide != m_wide || !m_built;
    // Stored before rebuilding, because visibleColumns, the build methods and the width methods
    // all read these members.
    m_width = width;
    m_cards = cards;
    m_wide = wide;
    if (changed)
        rebuild();
    else if (m_textView)
        applyTextWidths();
    else if (!m_cards)
        applyWidths();
}

void PcResponsiveTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the width matters. Applying widths fixes the height of the body, which can resize this
    // widget again; reacting to height as well would lay the table out over and over.
    if (event->size().width() != m_width) layoutFor(event->size().width());
}

void PcResponsiveTable::rebuild() {
    if (m_body) {
        m_outer->removeWidget(m_body);
        m_body->hide();
        // Deleted later, not at once: a rebuild can be set off by a click on a button inside this
        // very body, and that button must live until its handler has returned.
        m_body->deleteLater();
    }
    // All these point into the old body and have to be cleared before building. The text model is
    // not among them: it belongs to this widget and is reused by the next painted table.
    m_body = nullptr;
    m_scroll = nullptr;
    m_grid = nullptr;
    m_shown.clear();
    m_rowBackgrounds.clear();
    m_textView = nullptr;
    m_delegate = nullptr;
    if (m_cards)
        buildCards();
    else if (isTextOnly())
        buildTextTable();
    else
        buildTable();
    // Shown at once: a layout pass between the old body's removal and the new one's delayed show
    // would see the table empty, and a list around it would lose its scroll position.
    if (m_body && isVisible()) m_body->show();
    m_built = true;
}

// Makes an empty box and lets fillCell put the contents in. Since the box stays, updateCell can
// later change what is inside without touching the layout around it.
PcResponsiveTable::Shown PcResponsiveTable::makeCell(const PcColumn& column, const PcCell& cell, QWidget* parent,
                                                     bool inCard) {
    Shown shown;
    shown.box = new QWidget(parent);
    shown.box->setObjectName(QStringLiteral("pcCell"));
    auto* layout = new QVBoxLayout(shown.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    fillCell(shown, column, cell, inCard);
    return shown;
}

// Used for the first filling and for each later update, so it creates what is missing and
// otherwise changes what is there. In a card, values are right-aligned like numbers, opposite
// their labels.
void PcResponsiveTable::fillCell(Shown& shown, const PcColumn& column, const PcCell& cell, bool inCard) {
    auto* layout = static_cast<QVBoxLayout*>(shown.box->layout());
    const Qt::Alignment align = (column.numeric || (inCard && column.role == PcRole::value))
                                    ? Qt::AlignRight | Qt::AlignVCenter
                                    : Qt::AlignLeft | Qt::AlignVCenter;
    if (cell.widget || cell.badge || !cell.actions.isEmpty()) {
        LayoutClearing::deleteLater(layout);
        // The labels are among the widgets just handed over for deletion, so the pointers are
        // dropped; a later text would otherwise be written into a dying label.
        shown.label = nullptr;
        shown.sub = nullptr;
        QWidget* w = cell.widget ? cell.widget(shown.box) : pcControl(cell, shown.box);
        layout->addWidget(w, 0, align);
        return;
    }
    if (!shown.label) {
        shown.label = new QLabel(shown.box);
        shown.label->setObjectName(QStringLiteral("pcCellText"));
        shown.label->setTextFormat(Qt::PlainText);
        shown.label->setWordWrap(column.maxWidth.has_value() || (!column.numeric && column.role == PcRole::title));
        // The label takes the cell's width (a wrapped text then gets the height it needs); its
        // text keeps the column's alignment.
        layout->addWidget(shown.label);
    }
    // A keystroke of the tranche page refreshes hundreds of cells: what did not change is left as
    // it is (a style sheet set again re-polishes the label).
    if (shown.label->text() != cell.text) shown.label->setText(cell.text);
    if (shown.label->alignment() != align) shown.label->setAlignment(align);
    QString style;
    if (cell.colour) style += QStringLiteral("color: %1;").arg(cell.colour->name(QColor::HexArgb));
    // In a card the title is always bold, whatever the cell says.
    if (cell.bold || (inCard && column.role == PcRole::title)) style += QStringLiteral("font-weight: 700;");
    if (shown.label->styleSheet() != style) shown.label->setStyleSheet(style);
    const QString tip = PayrollPlainTip::of(cell.toolTip);
    if (shown.label->toolTip() != tip) shown.label->setToolTip(tip);
    // A numeric column without its own limit is held to 120 pixels; other columns have none. Cards
    // ignore the limit, as their lines share out the width themselves.
    const int limit = column.maxWidth ? *column.maxWidth : (column.numeric ? 120 : QWIDGETSIZE_MAX);
    if (!inCard) shown.label->setMaximumWidth(limit);
    if (cell.subText) {
        // The second label is made when first needed. When a later update has no sub text it is
        // hidden and kept, and the show() below brings it back.
        if (!shown.sub) {
            shown.sub = new QLabel(shown.box);
            shown.sub->setObjectName(QStringLiteral("pcCellSub"));
            shown.sub->setTextFormat(Qt::PlainText);
            shown.sub->setWordWrap(true);
            layout->addWidget(shown.sub);
        }
        shown.sub->setText(*cell.subText);
        shown.sub->setAlignment(align);
        shown.sub->setStyleSheet(QStringLiteral("font-size: 9pt;%1")
                                     .arg(cell.subColour
                                              ? QStringLiteral("color: %1;").arg(cell.subColour->name(QColor::HexArgb))
                                              : QString()));
        if (!inCard) shown.sub->setMaximumWidth(limit);
        shown.sub->show();
    } else if (shown.sub) {
        shown.sub->hide();
    }
}

void PcResponsiveTable::buildTable() {
    const AppTheme& theme = AppTheme::current();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pcTableScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_body = m_scroll;
    // Row 0 of the grid is the heading and data row i sits in grid row i + 1, an offset used
    // throughout this method and in applyWidths.
    auto* table = new QWidget(m_scroll);
    table->setObjectName(QStringLiteral("pcTable"));
    m_grid = new QGridLayout(table);
    m_grid->setContentsMargins(10, 0, 10, 0);
    m_grid->setHorizontalSpacing(m_dense ? 12 : 14);
    m_grid->setVerticalSpacing(0);
    m_tableColumns = visibleColumns();

    const bool anyVertical =
        std::any_of(m_tableColumns.begin(), m_tableColumns.end(), [this](int c) { return m_columns[c].vertical; });
    const int headerHeight = anyVertical ? 124 : (m_dense ? 40 : 48);
    const int last = int(m_tableColumns.size()) - 1;
    // Backgrounds are created before the cells of their row, because siblings created later lie on
    // top. Created afterwards, they would cover the text.
    auto* headerBg = new QWidget(table);
    headerBg->setObjectName(QStringLiteral("pcHeaderBackground"));
    QColor hbg = theme.divider.isValid() ? theme.divider : QColor(0xFFE0E0E0);
    hbg.setAlphaF(0.45);
    headerBg->setStyleSheet(QStringLiteral("background: %1;").arg(hbg.name(QColor::HexArgb)));
    headerBg->setAttribute(Qt::WA_StyledBackground);
    headerBg->setFixedHeight(headerHeight);
    m_grid->addWidget(headerBg, 0, 0, 1, last + 1);
    for (int j = 0; j <= last; ++j) {
        const PcColumn& col = m_columns[m_tableColumns[j]];
        QWidget* header = nullptr;
        if (col.vertical) {
            header = new PcVerticalHeader(col.label, table);
        } else {
            auto* label = new QLabel(table);
            label->setTextFormat(Qt::PlainText);
            label->setText(col.label);
            label->setStyleSheet(QStringLiteral("font-weight: 600;"));
            header = label;
        }
        header->setObjectName(QStringLiteral("pcHeader"));
        m_grid->addWidget(header, 0, j, (col.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    }
    m_grid->setRowMinimumHeight(0, headerHeight);

    const int pad = m_dense ? 4 : 6;
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* bg = new QWidget(table);
        bg->setObjectName(QStringLiteral("pcRowBackground"));
        bg->setAttribute(Qt::WA_StyledBackground);
        m_grid->addWidget(bg, i + 1, 0, 1, last + 1);
        m_rowBackgrounds << bg;
        QList<Shown> shownRow;
        // One entry per column of the table, shown or not, so that updateCell can index by table
        // column. Entries of hidden columns keep a null box, which tells updateCell there is
        // nothing to refresh.
        for (int c = 0; c < m_columns.size(); ++c) shownRow << Shown{};
        for (int j = 0; j <= last; ++j) {
            const int c = m_tableColumns[j];
            // Cells missing at the end of a short row are shown empty, so the grid stays complete.
            const PcCell cell = c < m_rows[i].size() ? m_rows[i][c] : PcCell{};
            Shown shown = makeCell(m_columns[c], cell, table, false);
            shown.box->layout()->setContentsMargins(0, pad, 0, pad);
            // The box fills its cell (a wrapped text gets the column's width and the height it needs);
            // the text inside keeps the column's alignment.
            m_grid->addWidget(shown.box, i + 1, j);
            shownRow[c] = shown;
        }
        m_shown << shownRow;
        m_grid->setRowMinimumHeight(i + 1, m_dense ? 36 : 46);
        paintRow(i);
    }
    m_scroll->setWidget(table);
    m_outer->addWidget(m_scroll);
    applyWidths();
}

// Badges and actions count as text here because the delegate can paint them; only an own widget or
// a sub text calls for the grid. Without any rows the answer is true.
bool PcResponsiveTable::isTextOnly() const {
    for (const QList<PcCell>& row : m_rows)
        for (const PcCell& cell : row)
            if (cell.widget || cell.subText) return false;
    return true;
}

void PcResponsiveTable::buildTextTable() {
    m_tableColumns = visibleColumns();
    // Made once and kept over rebuilds. It refers to m_columns and, after reset, to m_rows and
    // m_rowColors, all members of the widget that owns it.
    if (!m_textModel) m_textModel = new PcTextModel(m_columns, this);
    m_textView = new QTableView(this);
    m_textView->setObjectName(QStringLiteral("pcTextTable"));
    auto* header = new PcHeaderView(m_columns, m_textView);
    header->setShown(m_tableColumns);
    m_textView->setHorizontalHeader(header);
    m_textView->setModel(m_textModel);
    m_delegate = new PcCellDelegate(m_textModel, m_textView);
    m_textView->setItemDelegate(m_delegate);
    // Reset once header, model and delegate are in place, so the view learns the new rows with
    // everything that paints them attached.
    m_textModel->reset(m_tableColumns, &m_rows, &m_rowColors);
    m_textView->verticalHeader()->hide();
    m_textView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row holds its buttons with the padding of a table's cell (their height does not depend
    // on the text: one of each kind is measured).
    int rowHeight = m_dense ? 36 : 46;
    bool push = false, tool = false;
    for (const QList<PcCell>& row : m_rows)
        for (const PcCell& cell : row)
            for (const PcAction& a : cell.actions) {
                // Picks the flag for this kind of button, so at most two are measured however many
                // rows there are. In a dense table a button 30 high gives 30 + 8 = 38, above the
                // basic 36. setRows keeps this height when it reuses the view, and actionRects
                // then fits the buttons into it.
                bool& seen = a.toolButton ? tool : push;
                if (seen) continue;
                seen = true;
                rowHeight = std::max(rowHeight, m_delegate->buttonSize(a).height() + (m_dense ? 8 : 12));
            }
    m_textView->verticalHeader()->setDefaultSectionSize(rowHeight);
    const bool anyVertical =
        std::any_of(m_tableColumns.begin(), m_tableColumns.end(), [this](int c) { return m_columns[c].vertical; });
    // With rotated labels the band is 124 high, enough for the 112 pixel box that PcHeaderView
    // wraps them in.
    m_textView->horizontalHeader()->setFixedHeight(anyVertical ? 124 : (m_dense ? 40 : 48));
    m_textView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_textView->horizontalHeader()->setStretchLastSection(false);
    m_textView->setShowGrid(false);
    m_textView->setWordWrap(false);
    m_textView->setTextElideMode(Qt::ElideRight);
    m_textView->setSelectionMode(QAbstractItemView::NoSelection);
    m_textView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_textView->setFocusPolicy(Qt::NoFocus);
    m_textView->setFrameShape(QFrame::NoFrame);
    // applyTextWidths makes the view as high as all its rows, so it never needs to scroll
    // vertically itself.
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_body = m_textView;
    m_outer->addWidget(m_textView);
    applyTextWidths();
}

// Measures each shown column over all rows, spreads the spare width and sets the height to match.
// It runs after a build, after new rows and after a change of width; updateCell does not call it,
// so a longer text is elided until then.
void PcResponsiveTable::applyTextWidths() {
    if (!m_textView) return;
    const QFontMetrics plain(m_textView->font());
    QFont boldFont = m_textView->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    constexpr int kPadding = 24;
    QList<int> natural, weights;
    // The cast holds because buildTextTable installs a PcHeaderView on every view it creates.
    const auto* header = static_cast<const PcHeaderView*>(m_textView->horizontalHeader());
    for (int c : m_tableColumns) {
        const PcColumn& col = m_columns[c];
        int width = col.vertical ? header->rotatedWidth(col.label) + kPadding / 2
                                 : bold.horizontalAdvance(col.label) + kPadding;
        for (const QList<PcCell>& row : m_rows)
            if (c < row.size()) {
                // Badges and actions report a width with their insets included; -1 marks a text
                // cell, which is measured in its own weight and gets the padding added. A plain
                // text of 76 pixels needs 100.
                const int control = m_delegate ? m_delegate->naturalWidth(row[c]) : -1;
                width = std::max(width, control >= 0
                                            ? control
                                            : (row[c].bold ? bold : plain).horizontalAdvance(row[c].text) + kPadding);
            }
        // The limit caps the natural width only; the share of spare width added afterwards may
        // still make the column wider.
        if (col.maxWidth) width = std::min(width, *col.maxWidth);
        natural << width;
        weights << std::max(1, width);
    }
    const int available = std::max(0, m_width);
    const QList<int> widths = pcProportionalWidths(natural, weights, available);
    int total = 0;
    for (int j = 0; j < widths.size(); ++j) {
        m_textView->horizontalHeader()->resizeSection(j, widths[j]);
        total += widths[j];
    }
    // The whole list is shown (the page around it scrolls); the view paints only what is visible.
    const int rows = int(m_rows.size());
    // Ten rows of 46 under a heading of 48 give 48 + 460 + 2 = 510. The scroll bar's height is
    // added only when the columns are wider than the widget; otherwise the bar would cover the
    // last row.
    const int height = m_textView->horizontalHeader()->height() +
                       rows * m_textView->verticalHeader()->defaultSectionSize() +
                       (total > m_width ? m_textView->horizontalScrollBar()->sizeHint().height() : 0) + 2;
    m_textView->setFixedHeight(height);
}

void PcResponsiveTable::applyWidths() {
    if (!m_grid) return;
    QList<int> natural, weights;
    for (int j = 0; j < m_tableColumns.size(); ++j) {
        int width = 0;
        if (QLayoutItem* item = m_grid->itemAtPosition(0, j))
            if (item->widget() && item->widget()->objectName() == QLatin1String("pcHeader"))
                width = item->widget()->sizeHint().width();
        for (int i = 0; i < m_rows.size(); ++i)
            if (QLayoutItem* item = m_grid->itemAtPosition(i + 1, j))
                if (item->widget() && item->widget()->objectName() == QLatin1String("pcCell"))
                    width = std::max(width, item->widget()->sizeHint().width());
        const PcColumn& col = m_columns[m_tableColumns[j]];
        if (col.maxWidth) width = std::min(width, *col.maxWidth);
        natural << width;
        weights << std::max(1, width);
    }
    // The gaps between columns plus the two 10 pixel side margins, which the columns cannot use.
    // Five columns with gaps of 14 take 4 * 14 + 20 = 76, leaving 724 of 800 pixels.
    const int spacing = m_grid->horizontalSpacing() * std::max(0, int(m_tableColumns.size()) - 1) + 20;
    const int available = std::max(0, m_width - spacing);
    const QList<int> widths = pcProportionalWidths(natural, weights, available);
    int total = spacing;
    for (int j = 0; j < widths.size(); ++j) {
        m_grid->setColumnMinimumWidth(j, widths[j]);
        m_grid->setColumnStretch(j, 0);
        total += widths[j];
    }
    if (QWidget* table = m_scroll ? m_scroll->widget() : nullptr) {
        // At least as wide as the widget, so the row backgrounds reach its right edge; wider when
        // the columns need it, and then the scroll area scrolls sideways.
        table->setMinimumWidth(std::max(total, m_width));
        // Asked after the column widths are set, because the height hint depends on them. The area
        // does not scroll vertically, so its height is fixed to the whole table.
        const int height = table->sizeHint().height();
        m_scroll->setFixedHeight(height + (total > m_width ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
    }
}

void PcResponsiveTable::buildCards() {
    const AppTheme& theme = AppTheme::current();
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pcCards"));
    m_body = column;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* card = new QFrame(column);
        card->setObjectName(QStringLiteral("pcCard"));
        m_rowBackgrounds << card;
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(12, 10, 12, 10);
        v->setSpacing(0);
        QList<Shown> shownRow;
        for (int c = 0; c < m_columns.size(); ++c) shownRow << Shown{};
        // Unlike the tables, a card leaves out columns the row has no cell for, instead of showing
        // a label with nothing beside it.
        const int cells = std::min<int>(int(m_columns.size()), int(m_rows[i].size()));
        int titleColumn = -1;
        QList<int> badges, values, actions;
        for (int c = 0; c < cells; ++c) {
            switch (m_columns[c].role) {
                case PcRole::title:
                    // A card has one title: if several columns have that role, the last one is
                    // used and the others do not appear.
                    titleColumn = c;
                    break;
                case PcRole::badge:
                    badges << c;
                    break;
                case PcRole::value:
                    values << c;
                    break;
                case PcRole::action:
                    actions << c;
                    break;
            }
        }
        if (titleColumn >= 0 || !badges.isEmpty()) {
            auto* top = new QHBoxLayout;
            top->setSpacing(8);
            if (titleColumn >= 0) {
                Shown s = makeCell(m_columns[titleColumn], m_rows[i][titleColumn], card, true);
                top->addWidget(s.box, 1);
                shownRow[titleColumn] = s;
            } else {
                // Without a title the stretch takes its place and keeps the badges on the right.
                top->addStretch(1);
            }
            if (!badges.isEmpty()) {
                auto* stack = new QVBoxLayout;
                stack->setSpacing(4);
                for (int c : badges) {
                    Shown s = makeCell(m_columns[c], m_rows[i][c], card, true);
                    stack->addWidget(s.box, 0, Qt::AlignRight);
                    shownRow[c] = s;
                }
                top->addLayout(stack);
            }
            v->addLayout(top);
        }
        if (!values.isEmpty()) {
            v->addSpacing(6);
            for (int c : values) {
                auto* line = new QHBoxLayout;
                line->setContentsMargins(0, 3, 0, 3);
                line->setSpacing(8);
                auto* name = new QLabel(card);
                name->setObjectName(QStringLiteral("pcCardLabel"));
                name->setTextFormat(Qt::PlainText);
                name->setText(m_columns[c].label);
                name->setWordWrap(true);
                name->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
                line->addWidget(name, 5);
                Shown s = makeCell(m_columns[c], m_rows[i][c], card, true);
                line->addWidget(s.box, 6);
                shownRow[c] = s;
                v->addLayout(line);
            }
        }
        if (!actions.isEmpty()) {
            v->addSpacing(6);
            auto* holder = new QWidget(card);
            // The flow layout moves buttons to a further line when a narrow card cannot hold them
            // side by side.
            auto* flow = new FlowLayout(holder, 8);
            for (int c : actions) {
                Shown s = makeCell(m_columns[c], m_rows[i][c], holder, true);
                flow->addWidget(s.box);
                shownRow[c] = s;
            }
            v->addWidget(holder, 0, Qt::AlignRight);
        }
        // Stored even for columns that got no box, so rows and columns keep their numbers for
        // updateCell.
        m_shown << shownRow;
        layout->addWidget(card);
        paintRow(i);
    }
    m_outer->addWidget(column);
}

void PcResponsiveTable::paintRow(int row) {
    // The list is empty for the painted table, which gets its row colours from the model, so
    // nothing happens there.
    if (row >= m_rowBackgrounds.size()) return;
    const AppTheme& theme = AppTheme::current();
    const std::optional<QColor> colour = row < m_rowColors.size() ? m_rowColors[row] : std::nullopt;
    QWidget* w = m_rowBackgrounds[row];
    if (m_cards) {
        const QColor border = theme.divider.isValid() ? theme.divider : QColor(0xFFCAC4D0);
        // The selector names the card itself, so the border and the rounded corners are not passed
        // on to the labels inside it.
        w->setStyleSheet(
            QStringLiteral("QFrame#pcCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg((colour ? *colour : theme.surface).name(QColor::HexArgb), border.name(QColor::HexArgb)));
    } else {
        // Without a colour the sheet is emptied, which also removes the one set earlier.
        w->setStyleSheet(colour ? QStringLiteral("background: %1;").arg(colour->name(QColor::HexArgb)) : QString());
    }
}

void PcResponsiveTable::setRowColor(int row, std::optional<QColor> colour) {
    while (m_rowColors.size() <= row) m_rowColors << std::nullopt;
    // Setting the same colour again does nothing, which spares repeated calls the cost of a new
    // style sheet.
    if (m_rowColors[row] == colour) return;
    m_rowColors[row] = colour;
    if (m_textView) {
        // The model reads m_rowColors through its pointer, so the new colour is already there and
        // the view only needs to be told.
        m_textModel->rowChanged(row);
        return;
    }
    paintRow(row);
}

// Stores the cell first, so whatever is built later shows it, then refreshes only what is on
// screen. Positions outside the rows or columns are ignored, and a short row is filled with empty
// cells up to the column.
void PcResponsiveTable::updateCell(int row, int column, const PcCell& cell) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size()) return;
    while (m_rows[row].size() <= column) m_rows[row] << PcCell{};
    m_rows[row][column] = cell;
    if (m_textView) {
        // The painted table can show neither a widget nor a sub text, so such a cell turns the
        // whole table into the grid of widgets.
        if (cell.widget || cell.subText) {
            m_built = false;
            rebuild();
        } else {
            m_textModel->cellChanged(row, column);
        }
        return;
    }
    if (row >= m_shown.size()) return;
    Shown& shown = m_shown[row][column];
    // A column hidden at this width has no box; the stored cell appears when a rebuild shows the
    // column.
    if (!shown.box) return;
    fillCell(shown, m_columns[column], cell, m_cards);
}

// Searches all cells of the row, hidden columns included, and returns the first match. The pointer
// leads into m_rows and must not be kept past a change of the rows.
const PcAction* PcResponsiveTable::action(int row, const QString& objectName) const {
    if (row < 0 || row >= m_rows.size()) return nullptr;
    for (const PcCell& cell : m_rows[row])
        for (const PcAction& a : cell.actions)
            if (a.objectName == objectName) return &a;
    return nullptr;
}

bool PcResponsiveTable::clickAction(int row, const QString& objectName) {
    const PcAction* a = action(row, objectName);
    if (!a || !a->enabled || !a->onClick) return false;
    // Copied before the call, because the action may set new rows and so destroy the function
    // while it runs.
    const std::function<void()> run = a->onClick;
    run();
    return true;
}

// Gives the button's place in the coordinates of the table view's viewport. Only the painted table
// has such places: cards, the grid, unknown names and hidden columns give an empty rectangle.
QRect PcResponsiveTable::actionRect(int row, const QString& objectName) const {
    if (!m_textView || !m_delegate || row < 0 || row >= m_rows.size()) return {};
    for (int j = 0; j < m_tableColumns.size(); ++j) {
        const int c = m_tableColumns[j];
        if (c >= m_rows[row].size()) continue;
        const PcCell& cell = m_rows[row][c];
        for (int k = 0; k < cell.actions.size(); ++k)
            if (cell.actions[k].objectName == objectName)
                return m_delegate->actionRects(cell, m_textView->visualRect(m_textModel->index(row, j))).value(k);
    }
    return {};
}
