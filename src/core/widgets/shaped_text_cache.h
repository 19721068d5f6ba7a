// One-line cell texts shaped once and painted from their glyphs afterwards.
//
// A list repaints its visible cells on every scroll step, hover and page switch; drawing a text
// with QPainter::drawText shapes it again each time (and eliding it first shapes it once more).
// The cache keeps each text's glyph runs by text, room and font: a repaint of a text already
// shown draws its glyphs at once. Elision is QFontMetrics::elidedText's (ElideRight), and the text
// is placed as drawText places one line in a rectangle (vertically centred, horizontally by the
// alignment), so the cells look as before.
//
//     ShapedTextCache m_texts;  // one per delegate
//     m_texts.draw(*painter, cellRect, Qt::AlignLeft | Qt::AlignVCenter, text, font);
//
// It holds at most `maxEntries` texts (then it starts afresh) and a few fonts; a text with a line
// break or a tab is drawn by drawText, uncached.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QRect;

class ShapedTextCache {
public:
    explicit ShapedTextCache(int maxEntries = 1024) : m_maxEntries(maxEntries) {}

    // Draws `text` in `font` inside `rect`, elided at the right to the rect's width.
    void draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, const QFont& font);
    // The same, and gives the width of what was drawn as QFontMetrics::horizontalAdvance gives it
    // (measured once per text, for what is placed after it).
    int drawMeasured(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                     const QFont& font);

    int size() const { return int(m_entries.size()); }
    void clear();

private:
    struct Key {
        QString text;
        int room = 0;
        int font = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept { return qHashMulti(seed, key.text, key.room, key.font); }
    struct Entry {
        QList<QGlyphRun> runs;
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
        QString shown;     // the text drawn (elided or whole)
        int advance = -1;  // its QFontMetrics width, once asked
    };

    int fontSlot(const QFont& font);
    // The entry of `text` drawn, or none for a text drawText draws itself (done here).
    Entry* drawEntry(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                     const QFont& font, int* uncachedWidth);
    static Entry shape(const QString& text, const QFont& font);

    int m_maxEntries;
    QList<QFont> m_fonts;
    QHash<Key, Entry> m_entries;
};
