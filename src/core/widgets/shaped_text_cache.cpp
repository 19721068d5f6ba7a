/*
 * Draws one-line texts from glyph runs kept between paints. draw and drawMeasured both go through
 * drawEntry, which looks a text up by its characters, room and font slot, shapes and elides it on
 * a miss, then places the runs in the rectangle. Texts with control characters or line separators
 * take QPainter::drawText instead and leave no entry. Colour is not in the key: the runs take the
 * painter's pen at each draw, so callers set it first.
 */
#include "core/widgets/shaped_text_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QTextLayout>

namespace {

// Texts drawText lays out on more lines or with tab stops; they keep its own path.
bool isSingleLine(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x2028 || u == 0x2029) return false;
    }
    return true;
}

// Fonts kept apart before the cache starts afresh (a table draws in its font, a bolder one and
// its badges' one).
constexpr int kMaxFonts = 8;

}  // namespace

ShapedTextCache::Entry ShapedTextCache::shape(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Alignment is done later by drawEntry, so this width only has to exceed the text.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    Entry entry;
    if (!line.isValid()) return entry;
    entry.runs = layout.glyphRuns();
    entry.width = line.naturalTextWidth();
    entry.ascent = line.ascent();
    entry.descent = line.descent();
    return entry;
}

int ShapedTextCache::fontSlot(const QFont& font) {
    for (int i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font) return i;
    // Entries hold a slot number, not a font, so both go together: fonts dropped alone would let a
    // new font in slot 0 find the old one's glyphs.
    if (m_fonts.size() >= kMaxFonts) clear();
    m_fonts.append(font);
    return int(m_fonts.size()) - 1;
}

void ShapedTextCache::clear() {
    m_entries.clear();
    m_fonts.clear();
}

void ShapedTextCache::draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                           const QFont& font) {
    drawEntry(painter, rect, alignment, text, font, nullptr);
}

int ShapedTextCache::drawMeasured(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                                  const QFont& font) {
    int uncached = 0;
    Entry* entry = drawEntry(painter, rect, alignment, text, font, &uncached);
    // No entry: the text was empty (0) or drawn by drawText, with its width left in uncached.
    if (!entry) return uncached;
    if (entry->advance < 0) entry->advance = QFontMetrics(font).horizontalAdvance(entry->shown);
    return entry->advance;
}

ShapedTextCache::Entry* ShapedTextCache::drawEntry(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                                                   const QString& text, const QFont& font, int* uncachedWidth) {
    if (text.isEmpty()) return nullptr;
    const int room = rect.width();
    if (!isSingleLine(text)) {
        const QFontMetrics metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
        painter.save();
        painter.setFont(font);
        painter.drawText(rect, int(alignment), shown);
        painter.restore();
        if (uncachedWidth) *uncachedWidth = metrics.horizontalAdvance(shown);
        return nullptr;
    }
    // fontSlot may empty the cache, so it runs before the lookup; an iterator taken earlier would
    // dangle.
    const Key key{text, room, fontSlot(font)};
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        if (m_entries.size() >= m_maxEntries) m_entries.clear();
        Entry entry = shape(text, font);
        entry.shown = text;
        // Shaped once, the text is measured too: only one wider than its room (or ending in a
        // blank, which the measure leaves out) goes through elidedText's own rule.
        if (text.back().isSpace() || entry.width > room) {
            const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
            if (shown != text) {
                entry = shape(shown, font);
                entry.shown = shown;
            }
        }
        it = m_entries.insert(key, std::move(entry));
    }
    // The reference, and the pointer returned, hold only until the next insert or clear.
    Entry& entry = *it;
    // With left 10, a width of 100 and a text 40 wide, right gives 10 + 100 - 40 = 70, centre 10 +
    // 30 = 40, and left stays 10.
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.left() + rect.width() - entry.width;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - entry.width) / 2;
    qreal y = rect.top();
    const qreal height = entry.ascent + entry.descent;
    if (alignment & Qt::AlignBottom)
        y = rect.top() + rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - height) / 2;
    for (const QGlyphRun& run : entry.runs) painter.drawGlyphRun(QPointF(x, y), run);
    return &entry;
}
