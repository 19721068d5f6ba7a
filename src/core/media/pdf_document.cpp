/*
 * Turns a list of content blocks into the bytes of a PDF. Layouter converts blocks into Units,
 * measured in device pixels and carrying closures that paint them; paginate then gives those units
 * a page, a position and sometimes a new height; build finally runs the closures on a QPdfWriter.
 * Content nested in columns, frames, headers and footers skips pagination and goes through
 * stackHeight and paintStack instead. The order matters: the writer must exist before layout,
 * since fonts are measured for it, and the units must outlive the pages, which point into them.
 * buildAsync runs the same build on a worker thread with its own copy of the document.
 */
#include "core/media/pdf_document.h"

#include "core/media/qr_code_matrix.h"
#include "core/utils/pdf_fonts.h"

#include <qcoro/qcorofuture.h>

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

PdfMarker PdfMarker::label(QString text, PdfTextStyle style) {
    PdfMarker m;
    m.kind = Kind::text;
    m.text = std::move(text);
    m.style = style;
    return m;
}

PdfMarker PdfMarker::checkbox(bool checked, double side) {
    PdfMarker m;
    m.kind = Kind::checkbox;
    m.checked = checked;
    // In points, like the other sizes given to blocks; conversion to device pixels happens in
    // Layouter.
    m.checkboxSide = side;
    return m;
}

PdfParagraph PdfParagraph::text(const QString& text, PdfTextStyle style, Qt::Alignment alignment) {
    PdfParagraph p;
    // The run and the paragraph get the same style, which makes the layout eligible for the cache
    // in Layouter::textLayout.
    p.runs = {PdfRun{text, style}};
    p.style = style;
    p.alignment = alignment;
    return p;
}

PdfParagraph PdfParagraph::heading(const QString& text, int level) {
    // Levels 1, 2 and 3 give 18, 15 and 13 pt; any other level, 0 included, falls to 11 pt.
    const double size = level == 1 ? 18 : level == 2 ? 15 : level == 3 ? 13 : 11;
    PdfParagraph p = PdfParagraph::text(text, PdfTextStyle{.size = size, .bold = true});
    p.spaceBefore = 6;
    p.spaceAfter = 6;
    // Paginate then moves the heading to the next page when the unit after it would not fit below
    // it.
    p.keepWithNext = true;
    return p;
}

PdfTableCell PdfTableCell::styled(QString text, PdfTextStyle style) {
    PdfTableCell c(std::move(text));
    // A style set on the cell replaces the row's style entirely; the two are not merged field by
    // field.
    c.style = style;
    return c;
}

namespace {

// The writer's resolution: layout happens in its device pixels, fine enough that no rounding shows.
constexpr int kResolution = 1200;
// Pixels per point: 1200 / 72 = 16.67, so 12 pt become 200 px.
constexpr double kScale = kResolution / 72.0;
// Blocks speak in points and Units in device pixels; a length must pass through here exactly once
// on its way from one to the other.
double px(double pt) { return pt * kScale; }

// One piece that pagination moves as a whole: a line of a paragraph, a table row, a picture.
struct Unit {
    // Natural height in device pixels. Pagination may hand a different one to paintSized, but this
    // field stays as laid out.
    double height = 0;
    double spaceBefore = 0;  // dropped at the top of a page
    double spaceAfter = 0;
    bool keepWithNext = false;
    // A pure marker with no height or closure: paginate acts on it, while stackHeight and
    // paintStack skip it.
    bool pageBreak = false;
    bool spacer = false;
    std::shared_ptr<const Unit> repeatHeader;       // placed first when this unit opens a page
    std::function<void(QPainter&, QPointF)> paint;  // at the unit's top-left corner
    // Rows of a table that fills its page: the units of one group, of which `stretch` ones may grow,
    // painted at the height pagination gives them.
    int fillGroup = -1;
    bool stretch = false;
    std::function<void(QPainter&, QPointF, double)> paintSized;
    // A table kept on one page: pagination gives it what is left of its page, and it paints itself
    // scaled down (or, with `stretch`, its rows grown) to that height through `paintSized`.
    bool keepOnOnePage = false;
};
using Units = std::vector<Unit>;

// Height of units stacked without page breaks. The first unit's spaceBefore and the last one's
// spaceAfter are left out, and between two units both spaces add up: heights 100 and 100 with 20
// after and 30 before give 250.
double stackHeight(const Units& units) {
    double h = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].pageBreak) continue;
        if (i > 0) h += units[i].spaceBefore;
        h += units[i].height;
        if (i + 1 < units.size()) h += units[i].spaceAfter;
    }
    return h;
}

// Has to advance y by the same rules as stackHeight, because callers size the surrounding box with
// that function. It calls paint and never paintSized, so nested tables keep their natural height.
void paintStack(const Units& units, QPainter& painter, QPointF at) {
    double y = at.y();
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].pageBreak) continue;
        if (i > 0) y += units[i].spaceBefore;
        if (units[i].paint) units[i].paint(painter, QPointF(at.x(), y));
        y += units[i].height + units[i].spaceAfter;
    }
}

// Splits a width among columns: a positive first value is a fixed width in points, otherwise the
// second is a share of what remains. With a total of 1000 px, no spacing, one column of 12 pt and
// two of flex 1 and 3, the widths are 200, 200 and 600. Fixed widths are not reduced when they
// exceed the total; flexible columns then get 0.
std::vector<double> shareWidths(const std::vector<std::pair<double, double>>& widthAndFlex, double total,
                                double spacing) {
    // There is one gap fewer than columns. The max keeps the unsigned size from wrapping around
    // when the list is empty.
    double fixed = spacing * double(std::max<size_t>(widthAndFlex.size(), 1) - 1);
    double flex = 0;
    for (const auto& [w, f] : widthAndFlex) {
        if (w > 0)
            fixed += px(w);
        else
            flex += std::max(0.0, f);
    }
    const double rest = std::max(0.0, total - fixed);
    std::vector<double> widths;
    for (const auto& [w, f] : widthAndFlex)
        widths.push_back(w > 0 ? px(w) : flex > 0 ? rest * std::max(0.0, f) / flex : 0);
    return widths;
}

// A cell's text as laid out once: a table repeats the same texts row after row (a class, a year,
// "Oui"), and each is shaped and broken into lines only the first time.
struct LayoutKey {
    QString text;
    PdfTextStyle style;
    double width = 0;
    int alignment = 0;
    bool operator==(const LayoutKey&) const = default;
};
// Hashes part of the style only. Equality still compares the complete key, so styles that differ
// in a field left out here merely land in the same bucket.
size_t qHash(const LayoutKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.text, key.width, key.alignment, key.style.size, key.style.bold);
}

// Converts blocks to units for one device, font family and body height, and keeps the fonts and
// single-style text layouts it makes for reuse. Closures share ownership of the layouts, so units
// remain paintable after the cache is gone, as long as the device exists.
class Layouter {
public:
    Layouter(QPaintDevice* device, QString family, double bodyHeight)
        : m_device(device), m_family(std::move(family)), m_bodyHeight(bodyHeight) {}

    // Overload resolution picks the addBlock for the block's type. Units are appended to out, so
    // one block may yield none, one or many, and containers recurse through here.
    void add(const PdfBlock& block, double width, Units& out) {
        std::visit([&](const auto& b) { addBlock(b, width, out); }, block.variant());
    }

    Units layout(const std::vector<PdfBlock>& blocks, double width) {
        Units units;
        for (const auto& b : blocks) add(b, width, units);
        return units;
    }

private:
    // The returned reference points into m_fonts and may dangle after the next call that adds a
    // font; use or copy it at once.
    const QFont& font(const PdfTextStyle& s) {
        // One bit per attribute: bold with underline gives 1 + 4 = 5.
        const int flags = int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.strike) << 3;
        // A document uses a handful of fonts: a list searched in place of a text key built per run.
        for (const auto& [size, fontFlags, spacing, f] : m_fonts)
            if (size == s.size && fontFlags == flags && spacing == s.letterSpacing) return f;
        {
            QFont f(m_family);
            f.setPointSizeF(s.size);
            f.setWeight(s.bold ? QFont::Bold : QFont::Normal);
            f.setItalic(s.italic);
            f.setUnderline(s.underline);
            f.setStrikeOut(s.strike);
            f.setHintingPreference(QFont::PreferNoHinting);
            if (s.letterSpacing != 0)
                f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);  // in the size unit of the font
            // Binding the font to the device makes its point size resolve at the writer's
            // resolution instead of the screen's, which keeps text measures in the same pixels as
            // the rest of the layout.
            m_fonts.push_back({s.size, flags, s.letterSpacing, QFont(f, m_device)});
        }
        return std::get<3>(m_fonts.back());
    }

    // Lays out runs in lines no wider than `width` (unbounded when width <= 0).
    std::shared_ptr<QTextLayout> textLayout(const QList<PdfRun>& runs, const PdfTextStyle& base, double width,
                                            Qt::Alignment alignment) {
        // Only text made of a single run in the base style is cached, since the key has room for
        // one text and one style. Width and alignment belong to the key because both change where
        // lines fall.
        std::optional<LayoutKey> key;
        if (runs.size() == 1 && runs.front().style == base)
            key = LayoutKey{runs.front().text, base, width, int(alignment)};
        if (key) {
            // The same layout object may be shared by many cells and paragraphs, so callers may
            // read and draw it but must not lay it out again.
            if (auto it = m_layouts.constFind(*key); it != m_layouts.cend()) return *it;
        }
        auto layout = newTextLayout(runs, base, width, alignment);
        if (key) m_layouts.insert(std::move(*key), layout);
        return layout;
    }

    std::shared_ptr<QTextLayout> newTextLayout(const QList<PdfRun>& runs, const PdfTextStyle& base, double width,
                                               Qt::Alignment alignment) {
        // Formats are made only when a run differs from the base style (or the base is not black).
        bool uniform = true;
        for (const auto& run : runs) {
            // A run that is empty or holds nothing but carriage returns adds no text, so its style
            // must not force the use of formats.
            const bool shows = std::any_of(run.text.cbegin(), run.text.cend(), [](QChar c) { return c != u'\r'; });
            if (shows && !(run.style == base)) uniform = false;
        }
        const bool formatted = !uniform || base.color != Qt::black;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        for (const auto& run : runs) {
            QString piece = run.text;
            // QTextLayout breaks lines at the Unicode line separator, not at a newline character.
            // With the carriage returns removed next, a Windows line ending counts as one break.
            piece.replace(u'\n', QChar::LineSeparator);
            piece.remove(u'\r');
            if (piece.isEmpty()) continue;
            if (formatted) {
                QTextCharFormat format;
                format.setFont(font(run.style));
                format.setForeground(run.style.color);
                if (run.style.background) format.setBackground(*run.style.background);
                if (run.style.script == PdfTextStyle::Script::sub)
                    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                else if (run.style.script == PdfTextStyle::Script::super)
                    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                // The range starts at the length of the text gathered so far, so this must come
                // before the piece is appended: runs "ab" and "cde" give start 0 length 2, then
                // start 2 length 3.
                formats.append({int(text.size()), int(piece.size()), format});
            }
            text += piece;
        }
        auto layout = std::make_shared<QTextLayout>(text, font(base), m_device);
        QTextOption option(alignment & (Qt::AlignHorizontal_Mask));
        // A word wider than the line is cut anywhere instead of running past the edge. Without a
        // width, only explicit line breaks start a new line.
        option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout->setTextOption(option);
        if (formatted) layout->setFormats(formats);
        // Keeps the shaped glyphs after endLayout, so drawing later, perhaps many times for a
        // repeated cell text, need not shape the text again.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        double y = 0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            // A line needs its width before the next one is created, because that decides where
            // the next one starts. The unbounded case uses a width of 100000 pt.
            line.setLineWidth(width > 0 ? width : px(100000));
            // Lines are stacked by hand from 0; layoutHeight and the paint closures rely on these
            // y values.
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        return layout;
    }

    static double layoutHeight(const QTextLayout& layout) {
        const int n = layout.lineCount();
        if (n == 0) return 0;
        const QTextLine last = layout.lineAt(n - 1);
        return last.y() + last.height();
    }

    static double alignedX(Qt::Alignment alignment, double available, double width) {
        // Content wider than the room starts at 0 instead of a negative offset. Alignments other
        // than centre and right fall through to the left edge.
        if (alignment & Qt::AlignHCenter) return std::max(0.0, (available - width) / 2);
        if (alignment & Qt::AlignRight) return std::max(0.0, available - width);
        return 0;
    }

    // Makes one unit per line, so that a paragraph can be split between pages at any line. The
    // space before goes on the first line, the space after and keepWithNext on the last; a single
    // line gets all three.
    void addBlock(const PdfParagraph& p, double width, Units& out) {
        const double indent = px(std::max(0.0, p.indent));
        std::shared_ptr<QTextLayout> marker;
        double markerWidth = 0;
        double boxSide = 0;
        if (p.marker.kind == PdfMarker::Kind::text && !p.marker.text.isEmpty()) {
            // Width 0 means no wrapping; only the first line of the marker is measured and drawn.
            marker = textLayout({PdfRun{p.marker.text, p.marker.style}}, p.marker.style, 0, Qt::AlignLeft);
            markerWidth = marker->lineAt(0).horizontalAdvance();  // with its trailing blank
        } else if (p.marker.kind == PdfMarker::Kind::checkbox) {
            boxSide = px(p.marker.checkboxSide);
            markerWidth = boxSide + px(p.marker.checkboxGap);
        }
        // Every line of the text starts after the marker, which gives a hanging indent: an indent
        // of 10 pt and a marker of 15 pt put all lines at 25 pt.
        const double textX = indent + markerWidth;
        // The floor of 8 pt matters beyond looks: a deep indent could bring the width to zero or
        // below, which textLayout takes as unbounded.
        const double textWidth = std::max(px(8), width - textX);
        auto layout = textLayout(p.runs, p.style, textWidth, p.alignment);
        const int n = layout->lineCount();
        for (int i = 0; i < n; ++i) {
            const QTextLine line = layout->lineAt(i);
            Unit u;
            u.height = line.height();
            if (i == 0) {
                u.spaceBefore = px(p.spaceBefore);
                // The box is drawn 1 pt below the top of the unit, so the line must be at least
                // that much taller than the box or it would overlap the next line.
                if (boxSide > 0) u.height = std::max(u.height, boxSide + px(1));
            }
            if (i == n - 1) {
                u.spaceAfter = px(p.spaceAfter);
                u.keepWithNext = p.keepWithNext;
            }
            const double lineTop = line.y();
            const double ascent = line.ascent();
            std::shared_ptr<QTextLayout> lineMarker = i == 0 ? marker : nullptr;
            const bool box = i == 0 && boxSide > 0;
            const bool checked = p.marker.checked;
            // Everything is captured by value or shared pointer, because the closure runs during
            // painting, long after this function has returned.
            u.paint = [layout, i, lineTop, ascent, textX, indent, lineMarker, box, boxSide, checked](QPainter& painter,
                                                                                                     QPointF at) {
                // Drawing a line adds its own y within the layout; subtracting lineTop puts it at
                // the unit's top wherever pagination placed it.
                layout->lineAt(i).draw(&painter, QPointF(at.x() + textX, at.y() - lineTop));
                if (lineMarker) {
                    const QTextLine m = lineMarker->lineAt(0);
                    // Aligns baselines, not tops: with a text ascent of 200 px and a marker ascent
                    // of 150, the marker starts 50 px lower.
                    m.draw(&painter, QPointF(at.x() + indent, at.y() + ascent - m.ascent()));
                }
                if (box) {
                    // Outline 0.7 pt; the tick (1.1 pt, round) goes through three points of the square.
                    const QPointF o(at.x() + indent, at.y() + px(1));
                    painter.save();
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(QPen(Qt::black, px(0.7)));
                    painter.drawRect(QRectF(o.x() + px(0.5), o.y() + px(0.5), boxSide - px(1), boxSide - px(1)));
                    if (checked) {
                        painter.setPen(QPen(Qt::black, px(1.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        // The tick's points are given with y upwards from the box's bottom-left corner.
                        const auto point = [&](double fx, double fyUp) {
                            // With a side of 120 px, the point (0.8, 0.75) falls 96 px from the
                            // left and 30 px below the top.
                            return QPointF(o.x() + fx * boxSide, o.y() + (1 - fyUp) * boxSide);
                        };
                        const QPointF tick[3] = {point(0.22, 0.55), point(0.4, 0.25), point(0.8, 0.75)};
                        painter.drawPolyline(tick, 3);
                    }
                    painter.restore();
                }
            };
            out.push_back(std::move(u));
        }
    }

    // Lays out a table as one unit per row, header first, then adapts those units to the page
    // options: keepOnOnePage folds them into a single unit, while fillPage tags them as a group
    // for paginate to stretch. Without declared columns, the longest row or header sets their
    // number.
    void addBlock(const PdfTable& t, double width, Units& out) {
        qsizetype count = t.columns.size();
        if (count == 0) {
            count = t.header.size();
            for (const auto& row : t.rows) count = std::max(count, row.size());
        }
        if (count == 0) return;
        std::vector<std::pair<double, double>> columnSizes;
        QList<PdfTableColumn> columns = t.columns;
        if (columns.isEmpty()) columns.resize(count);
        for (const auto& c : columns) columnSizes.emplace_back(c.width, c.flex);
        const std::vector<double> widths = shareWidths(columnSizes, width, 0);
        const double pad = px(t.padding);
        const double border = px(t.borderWidth);
        const QColor borderColor = t.borderColor;

        // A paragraph of a cell laid out, with the height its shown lines take.
        struct Text {
            std::shared_ptr<QTextLayout> layout;
            double height = 0;
            int shownLines = -1;  // the lines painted when its limit cuts it; -1: all
        };
        struct Cell {
            std::vector<Text> texts;
            double x = 0;
            double width = 0;
            double textHeight = 0;
            std::optional<QColor> background;
            double pad = 0;
        };
        // Builds one row as a unit. Its height is that of the tallest cell with padding, and at
        // least minHeight: text heights of 200 and 350 px with 50 px of padding give 450. The
        // lambda refers to locals of addBlock, but the closures it creates copy what they need.
        auto makeRow = [&](const PdfTableRow& row, const PdfTextStyle& style, std::optional<QColor> rowBackground,
                           double minHeight) {
            auto cells = std::make_shared<std::vector<Cell>>();
            double x = 0;
            double height = 0;
            for (qsizetype c = 0; c < count; ++c) {
                // A row shorter than the column count is completed with empty cells, so borders
                // and backgrounds run the full width; cells beyond the count are ignored.
                const PdfTableCell cell = c < row.size() ? row[c] : PdfTableCell();
                const PdfTextStyle cellStyle = cell.style.value_or(style);
                QList<PdfCellParagraph> paragraphs = cell.paragraphs;
                // Content is chosen in this order: paragraphs, then runs, then plain text. The
                // cell's own maxLines applies in the last two cases; otherwise each paragraph
                // brings its limit.
                if (paragraphs.isEmpty())
                    paragraphs << PdfCellParagraph{
                        cell.runs.isEmpty() ? QList<PdfRun>{PdfRun{cell.text, cellStyle}} : cell.runs, cell.maxLines};
                const Qt::Alignment alignment = cell.alignment.value_or(columns[c].alignment);
                Cell laid;
                laid.x = x;
                laid.width = widths[size_t(c)];
                laid.pad = cell.padding ? px(*cell.padding) : pad;
                for (const PdfCellParagraph& paragraph : paragraphs) {
                    Text text;
                    text.layout =
                        textLayout(paragraph.runs, cellStyle, std::max(px(4), laid.width - 2 * laid.pad), alignment);
                    text.height = layoutHeight(*text.layout);
                    // A limit below 1 is ignored. For five lines and a limit of 2, the height
                    // stops at the bottom of the second line, so the row does not reserve room for
                    // hidden text.
                    if (paragraph.maxLines && *paragraph.maxLines >= 1 &&
                        text.layout->lineCount() > *paragraph.maxLines) {
                        const QTextLine last = text.layout->lineAt(*paragraph.maxLines - 1);
                        text.height = last.y() + last.height();
                        text.shownLines = *paragraph.maxLines;
                    }
                    laid.textHeight += text.height;
                    laid.texts.push_back(std::move(text));
                }
                laid.background = cell.background ? cell.background : rowBackground;
                height = std::max(height, laid.textHeight + 2 * laid.pad);
                x += laid.width;
                cells->push_back(std::move(laid));
            }
            height = std::max(height, minHeight);
            Unit u;
            u.height = height;
            // The height comes from the caller so that a row can grow after layout. The paragraphs
            // are centred vertically as one block: 200 px of text in a row of 450 starts 125 px
            // down.
            u.paintSized = [cells, border, borderColor](QPainter& painter, QPointF at, double height) {
                for (const Cell& cell : *cells) {
                    const QRectF box(at.x() + cell.x, at.y(), cell.width, height);
                    if (cell.background) painter.fillRect(box, *cell.background);
                    QPointF origin(box.x() + cell.pad, box.y() + (height - cell.textHeight) / 2);
                    for (const Text& text : cell.texts) {
                        if (text.shownLines >= 0) {
                            // Only the lines within the limit are written: the cut words are not in
                            // the document at all (nor in its text).
                            for (int i = 0; i < text.shownLines; ++i) text.layout->lineAt(i).draw(&painter, origin);
                        } else {
                            text.layout->draw(&painter, origin);
                        }
                        origin.ry() += text.height;
                    }
                }
                // Borders are drawn in a second pass, once all cells are filled; otherwise a
                // cell's background would cover half of the border it shares with the cell on its
                // left.
                if (border > 0) {
                    painter.save();
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(QPen(borderColor, border));
                    for (const Cell& cell : *cells)
                        painter.drawRect(QRectF(at.x() + cell.x, at.y(), cell.width, height));
                    painter.restore();
                }
            };
            // The natural-height variant, for callers such as paintStack that do not assign
            // heights.
            u.paint = [sized = u.paintSized, height](QPainter& painter, QPointF at) { sized(painter, at, height); };
            return u;
        };

        // The list may already hold units of earlier blocks; this table owns those from this index
        // on.
        const size_t first = out.size();
        std::shared_ptr<const Unit> header;
        if (!t.header.isEmpty()) {
            Unit h = makeRow(t.header, t.headerStyle, t.headerBackground, 0);
            h.keepWithNext = true;
            // The header is copied before being moved into the list. Body rows share this copy,
            // which keeps it alive for the pages that repeat it.
            header = std::make_shared<const Unit>(h);
            out.push_back(std::move(h));
        }
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            // Rows are counted from 0 without the header, so the second, fourth and following even
            // rows are striped.
            const bool striped = t.stripeBackground && r % 2 == 1;
            Unit u = makeRow(t.rows[r], t.style, striped ? t.stripeBackground : std::nullopt, px(t.minRowHeight));
            if (t.repeatHeader) u.repeatHeader = header;
            out.push_back(std::move(u));
        }
        if (out.size() > first && t.keepOnOnePage) {
            // Moves the rows out into shared storage; the erase that follows drops the emptied
            // elements before the single replacement unit is added.
            auto rows = std::make_shared<Units>(std::make_move_iterator(out.begin() + long(first)),
                                                std::make_move_iterator(out.end()));
            out.erase(out.begin() + long(first), out.end());
            const bool hasHeader = bool(header);
            Unit one;
            one.height = stackHeight(*rows);
            one.spaceBefore = px(t.spaceBefore);
            one.spaceAfter = px(t.spaceAfter);
            one.keepOnOnePage = true;
            one.stretch = t.fillPage;
            // Paints the table at the height paginate chose. Below the natural height it scales
            // down: 800 for 1000 gives 0.8 in both directions, so the table also gets narrower.
            // Above it, body rows share the surplus: 1300 for 1000 with three rows adds 100 to
            // each.
            one.paintSized = [rows, hasHeader, natural = one.height](QPainter& painter, QPointF at, double height) {
                if (natural <= 0) return;
                painter.save();
                // The translation must precede the scaling, so that the table shrinks towards its
                // own top-left corner and not towards the page's.
                painter.translate(at);
                if (height < natural) {
                    // Taller than its room: the whole table shrinks, its text with it.
                    const double scale = height / natural;
                    painter.scale(scale, scale);
                }
                const size_t bodyRows = rows->size() - (hasHeader ? 1 : 0);
                const double extra = height > natural && bodyRows > 0 ? (height - natural) / double(bodyRows) : 0;
                double y = 0;
                for (size_t i = 0; i < rows->size(); ++i) {
                    const Unit& row = (*rows)[i];
                    // The header keeps its height. When shrinking, extra is 0 and rows are painted
                    // at natural size, the painter's scale doing the reduction.
                    const double rowHeight = row.height + (hasHeader && i == 0 ? 0 : extra);
                    row.paintSized(painter, QPointF(0, y), rowHeight);
                    y += rowHeight;
                }
                painter.restore();
            };
            one.paint = [sized = one.paintSized, natural = one.height](QPainter& painter, QPointF at) {
                sized(painter, at, natural);
            };
            out.push_back(std::move(one));
            return;
        }
        if (out.size() > first) {
            out[first].spaceBefore = px(t.spaceBefore);
            out.back().spaceAfter = px(t.spaceAfter);
            if (t.fillPage) {
                // A number of its own for each table keeps two filling tables in a row from being
                // treated as one. Inside columns or frames the group has no effect, since those do
                // not go through paginate.
                const int group = m_nextFillGroup++;
                for (size_t i = first; i < out.size(); ++i) {
                    out[i].fillGroup = group;
                    out[i].stretch = !(header && i == first);
                }
            }
        }
    }

    void addBlock(const PdfImage& img, double width, Units& out) {
        // Leaving early for a null image also avoids dividing by a width of zero.
        if (img.image.isNull()) return;
        const double ratio = double(img.image.height()) / double(img.image.width());
        double w = px(img.width);
        double h = px(img.height);
        // With no size given, a pixel counts as 0.75 pt: 400 by 200 pixels become 300 by 150 pt.
        // With one dimension given, the other follows from the image's ratio.
        if (w <= 0 && h <= 0) {
            w = px(img.image.width() * 0.75);
            h = px(img.image.height() * 0.75);
        } else if (w <= 0) {
            w = h / ratio;
        } else if (h <= 0) {
            h = w * ratio;
        }
        // Shrinks to the available width and body height but never enlarges: 300 by 150 pt in a
        // width of 200 pt becomes 200 by 100.
        const double fit = std::min({1.0, width / w, m_bodyHeight / h});
        w *= fit;
        h *= fit;
        Unit u;
        u.height = h;
        u.spaceBefore = px(img.spaceBefore);
        u.spaceAfter = px(img.spaceAfter);
        const QRectF box(alignedX(img.alignment, width, w), 0, w, h);
        const QImage image = img.image;
        u.paint = [image, box](QPainter& painter, QPointF at) { painter.drawImage(box.translated(at), image); };
        out.push_back(std::move(u));
    }

    void addBlock(const PdfQrCode& qr, double width, Units& out) {
        // Indexed by the numeric value of qr.errorCorrection, so this order must stay in step with
        // that enumeration.
        static const QrCodeMatrix::ErrorCorrection levels[] = {
            QrCodeMatrix::ErrorCorrection::low, QrCodeMatrix::ErrorCorrection::medium,
            QrCodeMatrix::ErrorCorrection::quartile, QrCodeMatrix::ErrorCorrection::high};
        const auto matrix = QrCodeMatrix::encode(qr.data.toUtf8(), levels[int(qr.errorCorrection)]);
        // Unlike an image without content, a code that cannot be encoded stops the whole build;
        // buildAsync passes the message on to its caller.
        if (!matrix) {
            throw std::runtime_error(qr.data.isEmpty() ? "Le code QR n'a aucun contenu."
                                                       : "Le texte est trop long pour un code QR.");
        }
        const double side = std::min(px(qr.size), width);
        const double module = side / matrix->size();
        // One path for every dark module: viewers fill it in one go, without seams between modules.
        QPainterPath path;
        for (int y = 0; y < matrix->size(); ++y) {
            int x = 0;
            // Adjacent dark modules of a row are joined in one rectangle: dark cells 3 to 6 give a
            // rectangle starting at 3 and 4 modules wide.
            while (x < matrix->size()) {
                if (!matrix->isDark(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < matrix->size() && matrix->isDark(x, y)) ++x;
                path.addRect(QRectF(start * module, y * module, (x - start) * module, module));
            }
        }
        Unit u;
        u.height = side;
        u.spaceBefore = px(qr.spaceBefore);
        u.spaceAfter = px(qr.spaceAfter);
        const double left = alignedX(qr.alignment, width, side);
        u.paint = [path, left](QPainter& painter, QPointF at) {
            painter.save();
            // Build turns antialiasing on for the whole document; here it would soften the edges
            // between dark and light modules.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillPath(path.translated(at.x() + left, at.y()), Qt::black);
            painter.restore();
        };
        out.push_back(std::move(u));
    }

    void addBlock(const PdfSpacer& s, double, Units& out) {
        Unit u;
        u.height = px(std::max(0.0, s.height));
        // Lets paginate drop the spacer at the top of a page; in a nested stack it keeps its
        // height wherever it stands.
        u.spacer = true;
        out.push_back(std::move(u));
    }

    // Takes effect when the unit reaches paginate, that is at the top level or inside a PdfStack.
    // Within columns, frames, headers and footers it is skipped.
    void addBlock(const PdfPageBreak&, double, Units& out) {
        Unit u;
        u.pageBreak = true;
        out.push_back(std::move(u));
    }

    void addBlock(const PdfDivider& d, double width, Units& out) {
        Unit u;
        const double thickness = px(std::max(0.0, d.thickness));
        u.height = thickness;
        u.spaceBefore = px(d.spaceBefore);
        u.spaceAfter = px(d.spaceAfter);
        QPen pen(d.color, thickness, d.style, Qt::FlatCap);
        // The thickness test also protects the division below. A dash of 6 pt with a line of 2 pt
        // becomes 3.
        if (!d.dashPattern.empty() && thickness > 0) {
            // A pen's dash pattern counts in line widths.
            QList<qreal> pattern;
            for (const double length : d.dashPattern) pattern << px(std::max(0.0, length)) / thickness;
            // Qt expects dashes and gaps in pairs, so an odd pattern repeats its last entry: 4, 2,
            // 1 becomes 4, 2, 1, 1.
            if (pattern.size() % 2) pattern << pattern.back();
            pen.setDashPattern(pattern);
        }
        u.paint = [pen, width, thickness](QPainter& painter, QPointF at) {
            painter.save();
            painter.setPen(pen);
            // A pen is centred on its path; half the thickness down, the stroke stays inside the
            // unit.
            const double y = at.y() + thickness / 2;
            painter.drawLine(QPointF(at.x(), y), QPointF(at.x() + width, y));
            painter.restore();
        };
        out.push_back(std::move(u));
    }

    // Columns form a single unit as tall as the tallest one, aligned at the top, so they move to
    // the next page together and are not split.
    void addBlock(const PdfColumns& c, double width, Units& out) {
        if (c.columns.empty()) return;
        std::vector<std::pair<double, double>> columnSizes;
        for (const auto& col : c.columns) columnSizes.emplace_back(col.width, col.flex);
        const double spacing = px(c.spacing);
        const std::vector<double> widths = shareWidths(columnSizes, width, spacing);
        auto stacks = std::make_shared<std::vector<std::pair<double, Units>>>();
        double x = 0;
        double height = 0;
        for (size_t i = 0; i < c.columns.size(); ++i) {
            Units units = layout(c.columns[i].blocks, widths[i]);
            // The spacing after a column is added to x only; shareWidths has already taken the
            // gaps out of the widths.
            height = std::max(height, stackHeight(units));
            stacks->emplace_back(x, std::move(units));
            x += widths[i] + spacing;
        }
        Unit u;
        u.height = height;
        u.spaceBefore = px(c.spaceBefore);
        u.spaceAfter = px(c.spaceAfter);
        u.paint = [stacks](QPainter& painter, QPointF at) {
            for (const auto& [left, units] : *stacks) paintStack(units, painter, QPointF(at.x() + left, at.y()));
        };
        out.push_back(std::move(u));
    }

    // Adds no unit of its own: the children join the surrounding flow and can be split between
    // pages, unlike those of a frame or of columns.
    void addBlock(const PdfStack& s, double width, Units& out) {
        for (const auto& b : s.blocks) add(b, width, out);
    }

    // Lays its content out in the width left inside border and padding and becomes one unit that
    // is not split. Content of 300 px with a border of 10 and a vertical padding of 40 gives 300 +
    // 2 * 50 = 400.
    void addBlock(const PdfFrame& f, double width, Units& out) {
        const double border = px(std::max(0.0, f.borderWidth));
        const double padX = px(std::max(0.0, f.paddingHorizontal));
        const double padY = px(std::max(0.0, f.paddingVertical));
        const double inner = std::max(px(8), width - 2 * (border + padX));
        auto units = std::make_shared<Units>(layout(f.blocks, inner));
        Unit u;
        u.height = stackHeight(*units) + 2 * (border + padY);
        u.spaceBefore = px(f.spaceBefore);
        u.spaceAfter = px(f.spaceAfter);
        const QColor color = f.borderColor;
        const double height = u.height;
        const double radius = px(std::max(0.0, f.cornerRadius));
        u.paint = [units, border, padX, padY, width, height, color, radius](QPainter& painter, QPointF at) {
            if (border > 0) {
                painter.save();
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(color, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                // Inset by half the border on each side, because the pen straddles the rectangle
                // and would otherwise spill outside the unit.
                const QRectF box(at.x() + border / 2, at.y() + border / 2, width - border, height - border);
                if (radius > 0) {
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.drawRoundedRect(box, radius, radius);
                } else {
                    painter.drawRect(box);
                }
                painter.restore();
            }
            paintStack(*units, painter, QPointF(at.x() + border + padX, at.y() + border + padY));
        };
        out.push_back(std::move(u));
    }

    QPaintDevice* m_device;
    QString m_family;
    // Used to limit the height of pictures, so that one fits on a page.
    double m_bodyHeight;
    // Size, style flags, letter spacing, then the font; the first three are what font() searches
    // by.
    std::vector<std::tuple<double, int, double, QFont>> m_fonts;
    QHash<LayoutKey, std::shared_ptr<QTextLayout>> m_layouts;
    int m_nextFillGroup = 0;
};

// Points into the vector given to paginate, or to a header shared by its rows. That vector must
// neither change nor go away before the pages are painted.
struct Placed {
    const Unit* unit;
    double y;
    double height = -1;  // the height a filling table row is painted at; -1: its own
};
using Page = std::vector<Placed>;

// Fills pages from top to bottom: a unit that does not fit opens a new page (a table row first puts
// its header there), a unit kept with the next moves with it, space is dropped at the top of a page.
std::vector<Page> paginate(const Units& units, double top, double bottom) {
    // Starting with one page means that a document without blocks still produces a page.
    std::vector<Page> pages(1);
    double y = top;
    // True while nothing has been placed on the current page. Leading space, spacers and page
    // breaks are dropped in that state.
    bool empty = true;
    // The space after a unit is held back until the next one is placed, so that it cannot push a
    // unit off the page on its own account.
    double pendingAfter = 0;
    auto newPage = [&] {
        pages.emplace_back();
        y = top;
        empty = true;
        pendingAfter = 0;
    };
    const double pageHeight = bottom - top;
    int fillGroup = -1;
    double fillExtra = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (u.pageBreak) {
            // A break on a page that is still empty does nothing, so two breaks in a row do not
            // leave a blank page.
            if (!empty) newPage();
            continue;
        }
        if (u.spacer && empty) continue;
        if (u.keepOnOnePage) {
            double gap = empty ? 0 : pendingAfter + u.spaceBefore;
            double room = bottom - y - gap;
            // A table kept on one page moves on when less than a quarter of a page is left. On a
            // page of 1000 px, a remainder of 200 opens a new page, while a remainder of 300 is
            // used, with the table shrunk to it if need be.
            if (!empty && room < pageHeight * 0.25) {
                newPage();
                gap = 0;
                room = pageHeight;
            }
            y += gap;
            // With stretch the table takes all the room, growing or shrinking; without it, it
            // shrinks when necessary but does not grow.
            const double height = u.stretch ? std::max(room, 0.0) : std::min(u.height, std::max(room, 0.0));
            pages.back().push_back({&u, y, height});
            y += height;
            pendingAfter = u.spaceAfter;
            empty = false;
            continue;
        }
        double gap = empty ? 0 : pendingAfter + u.spaceBefore;
        double need = u.height;
        // Adds up the units that must stay together: a kept unit brings in its successor, which
        // may itself be kept, as with a heading, a table header and the first row. The chain ends
        // at a page break, or once it needs a full page, since no page could hold more.
        for (size_t j = i;
             units[j].keepWithNext && j + 1 < units.size() && !units[j + 1].pageBreak && need < pageHeight; ++j)
            // A table kept on one page shrinks to its room: what follows it needs only that much.
            need +=
                units[j + 1].spaceBefore +
                (units[j + 1].keepOnOnePage ? std::min(units[j + 1].height, pageHeight * 0.25) : units[j + 1].height);
        // The half pixel absorbs rounding in the summed heights. Testing empty first places a unit
        // taller than a page where it is, instead of leaving a blank page before it.
        if (!empty && y + gap + need > bottom + 0.5) {
            newPage();
            gap = 0;
            if (u.spacer) continue;
            if (u.repeatHeader) {
                // The header is placed without a gap and the row follows directly, the gap having
                // just been reset. Its height is the default of -1, so it is painted at its
                // natural size.
                pages.back().push_back({u.repeatHeader.get(), y});
                y += u.repeatHeader->height;
                empty = false;
            }
        }
        y += gap;
        if (u.fillGroup >= 0 && u.fillGroup != fillGroup) {
            // The first unit of a filling table: it fills the rest of this page when all of it fits.
            fillGroup = u.fillGroup;
            fillExtra = 0;
            double natural = 0;
            int stretchable = 0;
            // Measures the table from here to its last row, spaces between rows included. With
            // 1000 px left, a natural height of 700 and three rows to stretch, each gains 100. If
            // it does not fit, the extra stays 0 and the rows flow over the pages at natural
            // height.
            for (size_t j = i; j < units.size() && units[j].fillGroup == u.fillGroup; ++j) {
                if (j > i) natural += units[j - 1].spaceAfter + units[j].spaceBefore;
                natural += units[j].height;
                if (units[j].stretch) ++stretchable;
            }
            if (stretchable > 0 && y + natural <= bottom + 0.5)
                fillExtra = std::max(0.0, bottom - y - natural) / stretchable;
        }
        const double height = u.height + (u.fillGroup >= 0 && u.fillGroup == fillGroup && u.stretch ? fillExtra : 0);
        // A height of -1 makes build call paint; rows of a filling table get an explicit height
        // and go through paintSized.
        pages.back().push_back({&u, y, u.fillGroup >= 0 ? height : -1});
        y += height;
        pendingAfter = u.spaceAfter;
        empty = false;
    }
    return pages;
}

}  // namespace

PdfDocument::PdfDocument(PdfPageFormat format) : m_format(format) {}

// Blocks are laid out in the order they were added. Returning the document allows calls to be
// chained.
PdfDocument& PdfDocument::add(PdfBlock block) {
    m_blocks.push_back(std::move(block));
    return *this;
}

PdfDocument& PdfDocument::add(std::vector<PdfBlock> blocks) {
    for (auto& b : blocks) m_blocks.push_back(std::move(b));
    return *this;
}

PdfDocument& PdfDocument::setTitle(QString title) {
    m_title = std::move(title);
    return *this;
}

// The callable receives the page number, from 1, and the page count. It runs several times per
// build, first for measuring and then for painting, and on a worker thread under buildAsync, so it
// should give the same blocks for the same numbers. The spacing is in points.
PdfDocument& PdfDocument::setHeader(Decoration header, double spacing) {
    m_header = std::move(header);
    m_headerSpacing = spacing;
    return *this;
}

PdfDocument& PdfDocument::setFooter(Decoration footer, double spacing) {
    m_footer = std::move(footer);
    m_footerSpacing = spacing;
    return *this;
}

// Blocks until the document is complete. Throws std::runtime_error when the painter cannot start
// or a QR code cannot be encoded.
QByteArray PdfDocument::build() const {
    const QString family = PdfFonts::family();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Veltra SCHOOL"));
        writer.setTitle(m_title);
        // QPageLayout turns the page itself when told Landscape, so it must be given the portrait
        // size; a size already turned would be turned back.
        const PdfPageFormat portrait = m_format.portrait();
        writer.setPageLayout(QPageLayout(QPageSize(portrait.size(), QPageSize::Point),
                                         m_format.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));

        const QMarginsF margins = m_format.margins();
        const double left = px(margins.left());
        const double width = px(m_format.contentWidth());
        const double pageBottom = px(m_format.height() - margins.bottom());
        const double pageTop = px(margins.top());

        // A separate layouter, because the height of the body is unknown until header and footer
        // have been measured.
        Layouter measure(&writer, family, px(m_format.contentHeight()));
        // A header may differ from page to page (none on page 1, a running title from page 2): the
        // room kept on every page is that of the tallest of a first and a later page.
        double headerHeight = 0;
        if (m_header) {
            for (const auto& [page, count] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 2}})
                headerHeight = std::max(headerHeight, stackHeight(measure.layout(m_header(page, count), width)));
            headerHeight += px(m_headerSpacing);
        }
        // The footer is measured once, as page 1 of 1, and that height is reserved on all pages; a
        // footer callable should therefore return the same height everywhere.
        const double footerHeight =
            m_footer ? stackHeight(measure.layout(m_footer(1, 1), width)) + px(m_footerSpacing) : 0;
        const double top = pageTop + headerHeight;
        // Leaves at least 36 pt, that is 600 px, for the body however tall header and footer are,
        // so paginate never works with a zero or negative page height.
        const double bottom = std::max(top + px(36), pageBottom - footerHeight);

        Layouter layouter(&writer, family, bottom - top);
        // Must stay alive until painting ends, since pages hold pointers to its elements.
        const Units units = layouter.layout(m_blocks, width);
        const std::vector<Page> pages = paginate(units, top, bottom);

        QPainter painter;
        if (!painter.begin(&writer)) throw std::runtime_error("Impossible d'écrire le document PDF.");
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The page count is known only now, after pagination, so headers and footers are laid out
        // again in the loop with their real numbers.
        const int count = int(pages.size());
        for (int p = 0; p < count; ++p) {
            // The writer already has its first page open when painting begins.
            if (p > 0) writer.newPage();
            if (m_header) paintStack(layouter.layout(m_header(p + 1, count), width), painter, QPointF(left, pageTop));
            if (m_footer) {
                const Units footer = layouter.layout(m_footer(p + 1, count), width);
                // Placed from the bottom margin upwards by its actual height, so its last line
                // sits at the same level on every page.
                paintStack(footer, painter, QPointF(left, pageBottom - stackHeight(footer)));
            }
            for (const Placed& placed : pages[size_t(p)]) {
                // A height assigned by paginate is honoured when the unit can be painted at a
                // given size; otherwise the natural paint is used. Spacers have neither closure
                // and draw nothing.
                if (placed.height >= 0 && placed.unit->paintSized)
                    placed.unit->paintSized(painter, QPointF(left, placed.y), placed.height);
                else if (placed.unit->paint)
                    placed.unit->paint(painter, QPointF(left, placed.y));
            }
        }
        painter.end();
    }
    return bytes;
}

namespace {
struct BuildOutcome {
    QByteArray bytes;
    // The message of a failed build, empty on success. Carrying it as text takes the failure from
    // the worker to the awaiting coroutine without an exception crossing the future.
    std::string error;
};

// Started outside the coroutine: GCC 12 destroys a lambda temporary inside a co_await expression twice.
QFuture<BuildOutcome> startBuild(PdfDocument document) {
    // The document is moved into the closure, so the worker builds from its own object while the
    // caller's may change or be destroyed.
    return QtConcurrent::run([doc = std::move(document)]() -> BuildOutcome {
        try {
            return {doc.build(), {}};
        } catch (const std::exception& e) {
            return {{}, e.what()};
        }
    });
}
}  // namespace

QCoro::Task<QByteArray> PdfDocument::buildAsync() const {
    // Fonts are registered on this thread; the worker only uses them.
    PdfFonts::loadAll();
    // The copy of the document is taken here, before the coroutine suspends; after the wait only
    // local variables are used, so this object need not outlive it.
    QFuture<BuildOutcome> future = startBuild(*this);
    const BuildOutcome outcome = co_await future;
    // Thrown again in the coroutine, where the awaiting caller receives it; the type becomes
    // runtime_error whatever it was on the worker.
    if (!outcome.error.empty()) throw std::runtime_error(outcome.error);
    co_return outcome.bytes;
}
