/*
 * Turns a stored rich text into a column of PDF paragraphs in two passes. The operations are first
 * cut into lines, each holding its runs and the attributes of the line break that closed it; then
 * each line becomes one paragraph, its attributes choosing size, indent, alignment and list
 * marker, and each run is styled on top of that. The number of an ordered list is the one state
 * carried from line to line, so lines must be handled in document order.
 */
#include "core/utils/quill_pdf.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/pdf_fonts.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A run of text with the attributes of the whole operation it came from. An operation that spans
// several lines gives one span per non-empty piece, each with its own copy.
struct StyledSpan {
    QString text;  // never empty, no line break
    JsonObject attributes;
};

struct PdfLine {
    QList<StyledSpan> spans;  // empty: a blank line
    JsonObject attributes;    // those of the operation that ended the line

    // None when the attribute is absent, which leaves the fallback to the caller: no indent, or
    // the body size for a line that is no heading.
    std::optional<int> number(const char* key) const {
        const auto* v = attributes.if_contains(key);
        if (!v) return std::nullopt;
        return JsonParse::numberAsInt(*v);
    }
    std::optional<int> indent() const { return number("indent"); }
    std::optional<int> headerLevel() const { return number("header"); }
    std::optional<QString> listType() const {
        const auto* v = attributes.if_contains("list");
        if (!v || !v->is_string()) return std::nullopt;
        return JsonValue::toQString(v->as_string());
    }
};

// For attributes that are plain switches: only a JSON true counts, so "true" as text or 1 leaves
// the run unchanged.
bool isTrue(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}

// Wider than isTrue, for attributes that may carry a value: a code block can be true or the name
// of its language. Only absent, null and false count as not set; an empty text counts as set.
bool isSet(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    return v && !v->is_null() && !(v->is_bool() && !v->as_bool());
}

QString textOf(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    return v && v->is_string() ? JsonValue::toQString(v->as_string()) : QString();
}

const QColor kCodeBackground(0xF1, 0xF3, 0xF5);
const QColor kLinkColour(0x1a, 0x5f, 0xb4);
const QColor kQuoteColour(0x55, 0x5B, 0x66);

// A run's size after its "size" attribute: the three named sizes of the editor, or pixels.
double sizeOfRun(const JsonObject& attributes, double lineSize) {
    const QString size = textOf(attributes, "size");
    if (size == QLatin1String("small")) return lineSize * 0.8;
    if (size == QLatin1String("large")) return lineSize * 1.3;
    if (size == QLatin1String("huge")) return lineSize * 1.7;
    // Unlike the named sizes, a pixel size ignores the line's own size: "24px" gives 18 even
    // inside a heading. A text that is not a number, or a value outside the open range 0 to 400,
    // falls through to the line's size.
    if (size.endsWith(QLatin1String("px"))) {
        bool ok = false;
        const double px = size.chopped(2).toDouble(&ok);
        if (ok && px > 0 && px < 400) return px * 0.75;
    }
    return lineSize;
}

PdfTextStyle runStyle(const JsonObject& a, double lineSize, const PdfLine& line) {
    PdfTextStyle style{.size = sizeOfRun(a, lineSize),
                       .bold = isTrue(a, "bold"),
                       .italic = isTrue(a, "italic"),
                       .underline = isTrue(a, "underline"),
                       .strike = isTrue(a, "strike")};
    // The order decides which colour wins: the quote's colour is replaced by the link's, and both
    // by an explicit "color" on the run.
    if (isSet(line.attributes, "blockquote")) style.color = kQuoteColour;
    if (!textOf(a, "link").isEmpty()) {
        style.color = kLinkColour;
        style.underline = true;
    }
    // An absent attribute reads as an empty text, which makes an invalid QColor, so the colour
    // chosen above stays. The same holds for a name QColor cannot parse.
    if (const QColor colour(textOf(a, "color")); colour.isValid()) style.color = colour;
    if (isTrue(a, "code") || isSet(line.attributes, "code-block")) style.background = kCodeBackground;
    if (const QColor colour(textOf(a, "background")); colour.isValid()) style.background = colour;
    const QString script = textOf(a, "script");
    if (script == QLatin1String("sub")) style.script = PdfTextStyle::Script::sub;
    if (script == QLatin1String("super")) style.script = PdfTextStyle::Script::super;
    return style;
}

JsonArray parseOps(const QString& stored) {
    if (const auto json = JsonText::parse(stored)) {
        if (json->is_array()) return json->as_array();
        if (json->is_object()) {
            const auto* ops = json->as_object().if_contains("ops");
            if (ops && ops->is_array()) return ops->as_array();
        }
    }
    // Reached for text that is not JSON, but also for valid JSON of another shape, such as a bare
    // number or an object without an "ops" list. The whole text becomes one insert without
    // attributes, so the caller needs no second path.
    JsonObject op;
    op["insert"] = JsonValue::fromQString(stored);
    return JsonArray{op};
}

std::vector<PdfLine> parseToLines(const QString& stored) {
    std::vector<PdfLine> lines;
    if (stored.trimmed().isEmpty()) return lines;
    const JsonArray ops = parseOps(stored);
    // Runs of the line still being read. It lives outside the loop because one line may be built
    // from several operations.
    QList<StyledSpan> open;
    for (const auto& value : ops) {
        if (!value.is_object()) continue;
        const auto& op = value.as_object();
        const auto* insert = op.if_contains("insert");
        if (!insert || !insert->is_string()) continue;  // images and other embeds
        JsonObject attributes;
        if (const auto* a = op.if_contains("attributes"); a && a->is_object()) attributes = a->as_object();
        // A text with n line breaks splits into n + 1 pieces, so the last piece has no break after
        // it and stays open for the next operation. "a\nb" closes the line "a" and leaves "b" in
        // `open`.
        const QStringList pieces = JsonValue::toQString(insert->as_string()).split(u'\n');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty()) open.append({pieces[i], attributes});
            if (i + 1 < pieces.size()) {  // a line break follows this piece
                // Delta puts line attributes on the break, not on the text before it: "Title"
                // followed by "\n" with header 1 gives one line whose span is plain and whose
                // attributes hold the header.
                lines.push_back({open, attributes});
                open.clear();
            }
        }
    }
    // Text after the last line break still gets a line, but without line attributes, since no
    // break supplied them.
    if (!open.isEmpty()) lines.push_back({open, {}});
    return lines;
}

double sizeForHeader(std::optional<int> level) {
    switch (level.value_or(0)) {
        case 1:
            return 18;
        case 2:
            return 15;
        case 3:
            return 13;
        // Levels 4 to 6 share the body size with lines that have no heading.
        default:
            return 11;
    }
}

}  // namespace

PdfBlock QuillPdf::content(const QString& stored) {
    const std::vector<PdfLine> lines = parseToLines(stored);
    // No lines come from a blank text, nor from a Delta whose inserts are all embeds or empty.
    if (lines.empty()) return PdfStack{{PdfParagraph::text(QStringLiteral("—"), PdfTextStyle{.size = 11})}};

    PdfStack column;
    int counter = 0;
    std::optional<QString> previousList;
    for (const PdfLine& line : lines) {
        const std::optional<QString> list = line.listType();
        if (list == QStringLiteral("ordered")) {
            if (previousList != QStringLiteral("ordered")) counter = 0;
            ++counter;
        } else {
            // Any line that is not ordered ends the numbering, a blank one included: ordered,
            // ordered, bullet, ordered prints 1, 2, a bullet, then 1 again.
            counter = 0;
        }
        previousList = list;

        const double size = sizeForHeader(line.headerLevel());
        PdfParagraph p;
        p.style = PdfTextStyle{.size = size};
        // The stored level is clamped before scaling: 3 gives 42, while 12 counts as 8 and gives
        // 112. Quote and code block then add to this, so a quote at level 1 starts at 28.
        p.indent = std::clamp(line.indent().value_or(0), 0, 8) * 14.0;
        if (isSet(line.attributes, "blockquote")) p.indent += 14;
        if (isSet(line.attributes, "code-block")) p.indent += 6;
        // Every line of a code block is a paragraph of its own, so a gap here would pull the block
        // apart.
        p.spaceAfter = isSet(line.attributes, "code-block") ? 0 : 4;
        const QString align = textOf(line.attributes, "align");
        if (align == QLatin1String("center")) p.alignment = Qt::AlignHCenter;
        if (align == QLatin1String("right")) p.alignment = Qt::AlignRight;
        if (align == QLatin1String("justify")) p.alignment = Qt::AlignJustify;
        if (list == QStringLiteral("checked") || list == QStringLiteral("unchecked")) {
            p.marker = PdfMarker::checkbox(list == QStringLiteral("checked"), size + 2);
        } else if (list == QStringLiteral("bullet")) {
            p.marker = PdfMarker::label(QStringLiteral("• "), PdfTextStyle{.size = size, .bold = true});
        } else if (list == QStringLiteral("ordered")) {
            p.marker = PdfMarker::label(QStringLiteral("%1. ").arg(counter), PdfTextStyle{.size = size, .bold = true});
        }
        // The heading size is the base for the run's named size: "large" in a level 1 heading
        // gives 18 * 1.3 = 23.4.
        for (const StyledSpan& span : line.spans) p.runs.append({span.text, runStyle(span.attributes, size, line)});
        column.blocks.push_back(std::move(p));
    }
    return column;
}

// `stored` is taken by value so that the coroutine keeps its own copy, whatever becomes of the
// caller's string.
QCoro::Task<PdfBlock> QuillPdf::buildContent(QString stored) {
    PdfFonts::loadAll();
    co_return content(stored);
}
