/*
 * Breaks its text into a limited number of lines and paints them itself. `linesFor` is the one
 * source of those lines: the height, the tooltip and the painting all call it, so they agree for a
 * given width and font.
 */
#include "core/widgets/wrapped_text_label.h"

#include "core/widgets/plain_label.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include <algorithm>

WrappedTextLabel::WrappedTextLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent), m_maxLines(maxLines) {
    setTextFormat(Qt::PlainText);
    setText(text);
    // Its lines follow its width, as a wrapped label's do, and break inside a long word.
    setWordWrap(true);
    setProperty("breaksWords", true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void WrappedTextLabel::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

int WrappedTextLabel::heightForWidth(int width) const {
    return int(linesFor(width).size()) * fontMetrics().lineSpacing();
}

QSize WrappedTextLabel::sizeHint() const {
    // Before layout the width may be tiny, which would ask for a very tall label; the height is
    // therefore worked out for at least 200 px.
    return {fontMetrics().horizontalAdvance(text()), heightForWidth(std::max(width(), 200))};
}

QSize WrappedTextLabel::minimumSizeHint() const {
    // Room for one ellipsis on one line, so a layout may shrink the label far below its text's
    // width.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().lineSpacing()};
}

void WrappedTextLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Cut to its lines, the text is whole in the tooltip.
    bool cut = false;
    // `cut` is written only when the last allowed line is reached, so it must start out false.
    linesFor(width(), &cut);
    setProperty("cutText", cut);
    setToolTip(cut ? PlainLabel::toolTip(text()) : QString());
}

void WrappedTextLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_colour.isValid() ? m_colour : palette().color(foregroundRole()));
    p.setFont(font());
    // drawText takes a baseline, so the first line sits one ascent below the top; the step matches
    // `heightForWidth`.
    int y = fontMetrics().ascent();
    for (const QString& line : linesFor(width())) {
        p.drawText(0, y, line);
        y += fontMetrics().lineSpacing();
    }
}

QStringList WrappedTextLabel::linesFor(int width, bool* cut) const {
    const QString all = text();
    QStringList lines;
    // Without a usable width nothing can be wrapped: the whole text counts as one line.
    if (width <= 0) return {all};
    QTextLayout layout(all, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // On the last allowed line, everything left is joined and elided. With a limit of 2, the
        // second line takes all the text from its start, line breaks folded into spaces. The limit
        // must be at least 1, since 0 never matches here.
        if (lines.size() == m_maxLines - 1) {
            const QString rest = all.mid(line.textStart()).simplified();
            lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
            // Text that fits comes back from elidedText unchanged, so a difference means it was
            // cut.
            if (cut) *cut = lines.last() != rest;
            break;
        }
        lines << all.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Keeps the height at one line or more.
    if (lines.isEmpty()) lines << QString();
    return lines;
}
