/*
 * Draws formula tokens as one row of chips and turns mouse actions into requests, without changing
 * the token list itself. `setTokens` stores the list and `layoutChips` computes one rectangle per
 * token; painting, hit testing and the size hint all read those rectangles, so they must be
 * recomputed whenever tokens or font change. A press on a cross emits `removeRequested`, and a
 * drag ends in `moveRequested`. The holder is expected to answer with a new `setTokens`.
 */
#include "features/payroll/presentation/widgets/payroll_formula_token_strip.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadX = 10;
constexpr int kGap = 6;
constexpr int kClose = 14;
constexpr int kMargin = 6;

QColor mix(const QColor& c, const QColor& base, double a) {
    return QColor::fromRgbF(float(c.redF() * a + base.redF() * (1 - a)), float(c.greenF() * a + base.greenF() * (1 - a)),
                            float(c.blueF() * a + base.blueF() * (1 - a)));
}

}  // namespace

namespace PayrollFormulaColours {

// Containers of the theme's roles: the role tinted over the background.
QColor chipBackground(PayrollFormulaTokenKind kind) {
    const AppTheme& t = AppTheme::current();
    switch (kind) {
        case PayrollFormulaTokenKind::variable:
            return WidgetTones::primaryContainer(t);
        case PayrollFormulaTokenKind::operator_:
        case PayrollFormulaTokenKind::paren:
            return mix(t.secondary, t.background, 0.24);
        case PayrollFormulaTokenKind::number:
            return mix(mix(t.primary, t.secondary, 0.5), t.background, 0.18);
        case PayrollFormulaTokenKind::function:
            return WidgetTones::withOpacity(mix(t.error, t.background, 0.24), 0.55);
    }
    // Reached only for a value outside the enumerators handled above. Having no default case lets
    // the compiler warn when a new kind is not handled.
    return t.surface;
}

QColor chipForeground(PayrollFormulaTokenKind kind) {
    const AppTheme& t = AppTheme::current();
    switch (kind) {
        case PayrollFormulaTokenKind::variable:
            // `darker(160)` divides the HSV value by 1.6, so 240 becomes 150. Dark themes use the
            // plain text colour instead.
            return t.isDark ? t.onSurface : t.primary.darker(160);
        case PayrollFormulaTokenKind::operator_:
        case PayrollFormulaTokenKind::paren:
            return t.isDark ? t.onSurface : t.secondary.darker(170);
        case PayrollFormulaTokenKind::number:
            return t.onSurface;
        case PayrollFormulaTokenKind::function:
            return t.isDark ? t.onSurface : t.error.darker(150);
    }
    return t.onSurface;
}

}  // namespace PayrollFormulaColours

PayrollFormulaTokenStrip::PayrollFormulaTokenStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formulaTokenStrip"));
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PayrollFormulaTokenStrip::setTokens(const QList<PayrollFormulaToken>& tokens) {
    m_tokens = tokens;
    // An index from the old list may now name another token or none, so a press or drag in
    // progress is dropped.
    m_pressed = -1;
    m_dragging = false;
    // Must come before `updateGeometry` and `adjustSize`, whose size hint is read from the
    // rectangles.
    layoutChips();
    updateGeometry();
    adjustSize();
    update();
}

// Measures in bold because `paintChip` draws in bold; the normal font would give chips too narrow
// for their text. A text 40 px wide gives 10 + 40 + 6 + 14 + 5 = 75, so the first chip covers x 6
// to 80 and the next starts at 87. The row never wraps.
void PayrollFormulaTokenStrip::layoutChips() {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int h = fm.height() + 12;
    m_rects.clear();
    m_rects.reserve(m_tokens.size());
    int x = kMargin;
    for (const PayrollFormulaToken& token : m_tokens) {
        const int w = kPadX + fm.horizontalAdvance(token.shown()) + 6 + kClose + kPadX / 2;
        m_rects.append(QRect(x, kMargin, w, h));
        x += w + kGap;
    }
}

QRect PayrollFormulaTokenStrip::chipRect(int index) const {
    return index >= 0 && index < m_rects.size() ? m_rects[index] : QRect();
}

// For a chip covering x 6 to 80 the square covers 61 to 74. `paintChip` repeats this formula on
// its own rectangle, so change both together or clicks will miss the drawn cross.
QRect PayrollFormulaTokenStrip::closeRect(int index) const {
    const QRect r = chipRect(index);
    if (r.isNull()) return {};
    return QRect(r.right() - kPadX / 2 - kClose, r.center().y() - kClose / 2, kClose, kClose);
}

QString PayrollFormulaTokenStrip::chipId(int index) const {
    if (index < 0 || index >= m_tokens.size()) return {};
    // The index fills both %1 places: "floor" at 0 gives "tok-0-floor-0". It keeps equal tokens
    // apart, but changes when a chip moves.
    return QStringLiteral("tok-%1-%2-%1").arg(index).arg(m_tokens[index].value);
}

// Counts the chips whose centre lies left of `x`, from 0 (before the first) to the chip count
// (after the last). The dragged chip is counted at its old place: moving chip 0 to gap 2 puts it
// at index 1 once it has been taken out.
int PayrollFormulaTokenStrip::gapAt(int x) const {
    int gap = 0;
    for (const QRect& r : m_rects)
        if (r.center().x() < x) ++gap;
    return gap;
}

QSize PayrollFormulaTokenStrip::sizeHint() const {
    QFont bold = font();
    bold.setBold(true);
    const int h = QFontMetrics(bold).height() + 12 + 2 * kMargin;
    // An empty strip keeps its two margins and the full row height.
    const int w = m_rects.isEmpty() ? 2 * kMargin : m_rects.last().right() + kMargin;
    return {w, h};
}

QSize PayrollFormulaTokenStrip::minimumSizeHint() const { return sizeHint(); }

int PayrollFormulaTokenStrip::chipAt(const QPoint& pos) const {
    for (int i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(pos)) return i;
    return -1;
}

// Takes the rectangle as an argument because a lifted chip is drawn away from its stored place.
// The painter's font and pen are left changed.
void PayrollFormulaTokenStrip::paintChip(QPainter& painter, int index, const QRect& rect, bool lifted) const {
    const PayrollFormulaToken& token = m_tokens[index];
    const QColor fg = PayrollFormulaColours::chipForeground(token.kind);
    if (lifted) {
        QPainterPath shadow;
        shadow.addRoundedRect(rect.translated(0, 3), 8, 8);
        painter.fillPath(shadow, QColor(0, 0, 0, 60));
    }
    QPainterPath path;
    path.addRoundedRect(rect, 8, 8);
    painter.fillPath(path, PayrollFormulaColours::chipBackground(token.kind));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(fg);
    const QRect textRect(rect.left() + kPadX, rect.top(), rect.width() - kPadX - kClose - 6 - kPadX / 2, rect.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, token.shown());
    const QRect close(rect.right() - kPadX / 2 - kClose, rect.center().y() - kClose / 2, kClose, kClose);
    QPen pen(fg, 1.6);
    painter.setPen(pen);
    painter.drawLine(close.adjusted(3, 3, -3, -3).topLeft(), close.adjusted(3, 3, -3, -3).bottomRight());
    painter.drawLine(close.adjusted(3, 3, -3, -3).topRight(), close.adjusted(3, 3, -3, -3).bottomLeft());
}

void PayrollFormulaTokenStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_rects.size(); ++i) {
        // The dragged chip leaves its slot empty here and is painted last, above the others.
        if (m_dragging && i == m_pressed) continue;
        paintChip(painter, i, m_rects[i], false);
    }
    if (m_dragging && m_pressed >= 0 && m_pressed < m_rects.size()) {
        const int gap = gapAt(m_dragPos.x());
        // The mark sits in the middle of the gap: 3 px before the chip that follows, or 3 px after
        // the last one.
        const int markX = gap < m_rects.size() ? m_rects[gap].left() - kGap / 2
                                               : (m_rects.isEmpty() ? kMargin : m_rects.last().right() + kGap / 2);
        painter.setPen(QPen(AppTheme::current().primary, 2));
        painter.drawLine(markX, kMargin, markX, m_rects[m_pressed].bottom());
        QRect lifted = m_rects[m_pressed];
        // The lifted chip follows the pointer sideways only, centred on it and raised by 2 px.
        lifted.moveCenter(QPoint(m_dragPos.x(), lifted.center().y() - 2));
        paintChip(painter, m_pressed, lifted, true);
    }
}

void PayrollFormulaTokenStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = chipAt(event->position().toPoint());
    if (index < 0) return;
    if (closeRect(index).contains(event->position().toPoint())) {
        // Sent on press, not on release. `m_pressed` stays -1, so the moves and release that
        // follow do nothing, and returning at once avoids using an index the receiver may have
        // made stale.
        emit removeRequested(index);
        return;
    }
    m_pressed = index;
    m_pressPos = event->position().toPoint();
    m_dragPos = m_pressPos;
    m_dragging = false;
}

// Lifts the chip once horizontal and vertical distance add up to more than 2 px: (1, 1) does not,
// (2, 1) does. It then stays lifted even if the pointer comes back.
void PayrollFormulaTokenStrip::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed < 0) return;
    m_dragPos = event->position().toPoint();
    // The drag starts at once: any movement lifts the chip.
    if (!m_dragging && (m_dragPos - m_pressPos).manhattanLength() > 2) m_dragging = true;
    update();
}

void PayrollFormulaTokenStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pressed < 0) return;
    const int from = m_pressed;
    const bool dragged = m_dragging;
    // State is copied and cleared before the signal, since a slot may call `setTokens` at once. A
    // press released without a drag emits nothing.
    m_pressed = -1;
    m_dragging = false;
    update();
    if (dragged) emit moveRequested(from, gapAt(event->position().toPoint().x()));
}

void PayrollFormulaTokenStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Chip widths depend on the font, so they are measured again before the layout asks for
        // the new size hint.
        layoutChips();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
