/*
 * Converts rich text between Quill delta JSON and a QTextDocument. On the way in, parseOps()
 * checks the operations, splitLines() regroups them into lines and writeLines() makes one text
 * block of each. On the way out, opsFromDocument() walks blocks and fragments and OpsWriter merges
 * neighbours with equal attributes. Values that Qt's own format cannot give back unambiguously are
 * kept twice: as a QuillDelta property holding the delta's value and as the Qt property that draws
 * it. Reading back trusts the former, so colours and fonts added only for looks do not leak into
 * the JSON.
 */
#include "core/utils/quill_delta.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace {

// Headings are drawn larger and semi-bold: a weight below Bold, so that reading the document back
// does not take the heading's own weight for a bold attribute.
constexpr int kHeadingWeight = QFont::DemiBold;

// The attributes point into the operations being read, which outlive the lines: the spans of one
// operation share its attributes, which lets the formats built for them be reused.
struct Span {
    QString text;
    const JsonObject* attributes;
};

// In a delta the layout of a line sits on the newline that ends it, so these attributes come from
// the operation holding that newline and may differ from those of the spans.
struct Line {
    QList<Span> spans;
    const JsonObject* attributes;
};

// One shared object rather than a fresh empty one each time: its address stays valid, and lines
// without attributes compare equal by pointer in layLine() and writeLines().
const JsonObject& noAttributes() {
    static const JsonObject empty;
    return empty;
}

std::optional<int> intAttribute(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    if (!v) return std::nullopt;
    return JsonParse::numberAsInt(*v);
}

// Only a JSON true counts; the text "true" or the number 1 does not.
bool isTrue(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}

QString textAttribute(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    if (!v || !v->is_string()) return {};
    return JsonValue::toQString(v->as_string());
}

// Expects operations that parseOps() has accepted, since as_object() and at() throw on others. The
// result points into ops, which must stay alive and unchanged while the lines are in use. Example:
// "Hi" followed by "\n" with header 1 gives one line with the span "Hi" and the header attributes.
QList<Line> splitLines(const JsonArray& ops) {
    QList<Line> lines;
    QList<Span> open;
    for (const auto& value : ops) {
        const auto& op = value.as_object();
        const auto& insert = op.at("insert");
        if (!insert.is_string()) continue;  // an embed
        const JsonObject* attributes = &noAttributes();
        if (const auto* a = op.if_contains("attributes"); a && a->is_object()) attributes = &a->as_object();
        const QStringList pieces = JsonValue::toQString(insert.as_string()).split(u'\n');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty()) open.append({pieces[i], attributes});
            // Each piece but the last was followed by a newline, which closes the line. "a\nb"
            // closes "a" and leaves "b" open for the next operation to continue; "a\n" leaves only
            // an empty piece, which adds no span.
            if (i + 1 < pieces.size()) {
                lines.append({std::move(open), attributes});
                open.clear();
            }
        }
    }
    // Text after the last newline still becomes a line, with no layout. When the text ends in a
    // newline nothing is open, and no extra empty line appears.
    if (!open.isEmpty()) lines.append({std::move(open), &noAttributes()});
    return lines;
}

// Builds the drawn format of a span from its own attributes and the heading level of its line. An
// explicit bold wins over the heading weight, so it can still be told apart when the document is
// read back.
QTextCharFormat charFormatFor(const JsonObject& attributes, std::optional<int> heading) {
    QTextCharFormat format;
    format.setFontWeight(isTrue(attributes, "bold") ? QFont::Bold : (heading ? kHeadingWeight : QFont::Normal));
    format.setFontItalic(isTrue(attributes, "italic"));
    format.setFontUnderline(isTrue(attributes, "underline"));
    format.setFontStrikeOut(isTrue(attributes, "strike"));
    // Level 1 gives a step of 2, level 2 gives 1, and levels 3 to 6 give 0. It is set before the
    // "size" attribute is applied below, so that a named size replaces it.
    if (heading) format.setProperty(QTextFormat::FontSizeAdjustment, std::max(0, 3 - *heading));
    const QString link = textAttribute(attributes, "link");
    if (!link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link);
        // Drawn without setting colorProperty, so a link is not read back as coloured text.
        format.setForeground(QColor(0x1a, 0x5f, 0xb4));
    }
    // The order counts: "code" follows "font" so that its monospace families win, and "background"
    // follows "code" so that a colour of its own replaces the code shade. "color" likewise comes
    // after the link colour above.
    for (const char* key : {"font", "size", "code", "script", "color", "background"})
        if (const auto* v = attributes.if_contains(key)) QuillDelta::setInlineAttribute(format, QLatin1String(key), *v);
    return format;
}

enum class ListKind { none, ordered, bullet, checked, unchecked };

ListKind listKindOf(const QString& list) {
    if (list == QLatin1String("ordered")) return ListKind::ordered;
    if (list == QLatin1String("bullet")) return ListKind::bullet;
    if (list == QLatin1String("checked")) return ListKind::checked;
    if (list == QLatin1String("unchecked")) return ListKind::unchecked;
    return ListKind::none;
}

// How a line's attributes lay it out. Lines from one operation share their attributes, so this is
// built once for each run of them rather than again for every line.
struct LineLayout {
    const JsonObject* attributes = nullptr;
    std::optional<int> heading;
    ListKind kind = ListKind::none;
    int indent = 0;
    QTextBlockFormat blockFormat;
    QTextCharFormat lineFormat;
};

void layLine(LineLayout& layout, const JsonObject* attributes) {
    // Compares addresses, not contents. Line attributes are never null, so the first line always
    // gets past this test and fills the layout.
    if (layout.attributes == attributes) return;
    layout.attributes = attributes;
    layout.heading = intAttribute(*attributes, "header");
    // A level outside 1 to 6 is dropped, and the line is laid out as ordinary text.
    if (layout.heading && (*layout.heading < 1 || *layout.heading > 6)) layout.heading.reset();
    layout.kind = listKindOf(textAttribute(*attributes, "list"));
    layout.indent = std::clamp(intAttribute(*attributes, "indent").value_or(0), 0, 8);

    QTextBlockFormat blockFormat;
    if (layout.heading) blockFormat.setHeadingLevel(*layout.heading);
    for (const char* key : {"code-block", "blockquote", "align"})
        if (const auto* v = attributes->if_contains(key))
            QuillDelta::setLineAttribute(blockFormat, QLatin1String(key), *v);
    if (layout.kind == ListKind::checked) blockFormat.setMarker(QTextBlockFormat::MarkerType::Checked);
    if (layout.kind == ListKind::unchecked) blockFormat.setMarker(QTextBlockFormat::MarkerType::Unchecked);
    // For list lines the indent goes into the list format in writeLines() instead; setting it here
    // as well would shift them twice.
    if (layout.kind == ListKind::none) blockFormat.setIndent(layout.indent);
    QTextCharFormat lineFormat = charFormatFor({}, layout.heading);
    // The line's character format gets the same look as its text, so that an empty heading, quote
    // or code line is already styled.
    QuillDelta::applyLineLook(blockFormat, lineFormat);
    layout.blockFormat = blockFormat;
    layout.lineFormat = lineFormat;
}

void writeLines(const QList<Line>& lines, QTextDocument* document) {
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextList* previousList = nullptr;
    ListKind previousKind = ListKind::none;
    int previousIndent = -1;
    LineLayout layout;
    // The format of the last span, for the next span of the same attributes on a line of the same.
    const JsonObject* lastSpanAttributes = nullptr;
    const JsonObject* lastLineAttributes = nullptr;
    QTextCharFormat spanFormat;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        layLine(layout, line.attributes);
        const ListKind kind = layout.kind;
        const int indent = layout.indent;
        // A cleared document already holds one empty block. The first line formats that block,
        // since inserting another would leave a blank line on top.
        if (i > 0)
            cursor.insertBlock(layout.blockFormat, layout.lineFormat);
        else {
            cursor.setBlockFormat(layout.blockFormat);
            cursor.setBlockCharFormat(layout.lineFormat);
        }
        // The block starts outside any list, so that the code below alone decides which list it
        // belongs to.
        if (QTextList* current = cursor.currentList()) current->remove(cursor.block());

        if (kind != ListKind::none) {
            // Check lists and bullet lists share one list style; the block's marker tells them apart.
            const bool sameKind =
                previousKind == kind || ((previousKind == ListKind::checked || previousKind == ListKind::unchecked) &&
                                         (kind == ListKind::checked || kind == ListKind::unchecked));
            // Only the line directly above can be continued, and only at the same indent;
            // otherwise a new list starts.
            if (previousList && sameKind && previousIndent == indent) {
                previousList->add(cursor.block());
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(kind == ListKind::ordered ? QTextListFormat::ListDecimal
                                                              : QTextListFormat::ListDisc);
                // Qt counts list levels from 1 and the delta from 0: indent 2 becomes 3 here, and
                // lineAttributes() takes the one off again.
                listFormat.setIndent(indent + 1);
                previousList = cursor.createList(listFormat);
            }
            previousKind = kind;
            previousIndent = indent;
        } else {
            // A line without a list ends the run, so a list after it is a new one and is not
            // joined to the one before.
            previousList = nullptr;
            previousKind = ListKind::none;
            previousIndent = -1;
        }
        for (const Span& span : line.spans) {
            // Both pointers are compared because the format also depends on the line: the same
            // plain span attributes give larger text in a heading and another colour in a quote.
            if (span.attributes != lastSpanAttributes || line.attributes != lastLineAttributes) {
                lastSpanAttributes = span.attributes;
                lastLineAttributes = line.attributes;
                spanFormat = charFormatFor(*span.attributes, layout.heading);
                QuillDelta::applyLineLook(layout.blockFormat, spanFormat);
            }
            cursor.insertText(span.text, spanFormat);
        }
    }
    cursor.endEditBlock();
}

// The reverse of charFormatFor(). Font, size, code and colours are read from the QuillDelta
// properties and not from what is drawn, so the monospace of a code line or the blue of a link
// adds nothing.
JsonObject spanAttributes(const QTextCharFormat& format) {
    JsonObject a;
    // The heading weight lies below Bold, so only text that was made bold itself passes.
    if (format.fontWeight() >= QFont::Bold) a["bold"] = true;
    if (format.fontItalic()) a["italic"] = true;
    if (format.fontUnderline()) a["underline"] = true;
    if (format.fontStrikeOut()) a["strike"] = true;
    if (format.isAnchor() && !format.anchorHref().isEmpty()) a["link"] = JsonValue::fromQString(format.anchorHref());
    if (format.hasProperty(QuillDelta::fontProperty))
        a["font"] = JsonValue::fromQString(format.stringProperty(QuillDelta::fontProperty));
    if (format.hasProperty(QuillDelta::sizeProperty))
        a["size"] = JsonValue::fromQString(format.stringProperty(QuillDelta::sizeProperty));
    if (format.boolProperty(QuillDelta::codeProperty)) a["code"] = true;
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) a["script"] = "sub";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) a["script"] = "super";
    if (format.hasProperty(QuillDelta::colorProperty))
        a["color"] = JsonValue::fromQString(format.stringProperty(QuillDelta::colorProperty));
    if (format.hasProperty(QuillDelta::backgroundProperty))
        a["background"] = JsonValue::fromQString(format.stringProperty(QuillDelta::backgroundProperty));
    return a;
}

// The reverse of layLine() and the list handling of writeLines(): gives the attributes for the
// newline that ends this block.
JsonObject lineAttributes(const QTextBlock& block) {
    JsonObject a;
    const QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() >= 1 && format.headingLevel() <= 6) a["header"] = format.headingLevel();
    // Tested with hasProperty() because the value may be an empty text: a code block without a
    // language is stored as "" and written as true, one with a language as its name.
    if (format.hasProperty(QuillDelta::codeBlockProperty)) {
        const QString language = format.stringProperty(QuillDelta::codeBlockProperty);
        if (language.isEmpty())
            a["code-block"] = true;
        else
            a["code-block"] = JsonValue::fromQString(language);
    }
    if (format.boolProperty(QuillDelta::blockquoteProperty)) a["blockquote"] = true;
    // Left alignment is the default and is not written, so a block aligned left gives no "align".
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            a["align"] = "center";
        else if (align & Qt::AlignRight)
            a["align"] = "right";
        else if (align & Qt::AlignJustify)
            a["align"] = "justify";
    }
    if (const QTextList* list = block.textList()) {
        const auto marker = format.marker();
        // The style settles "ordered" first. The other kinds share the disc style, and the marker
        // tells them apart.
        if (list->format().style() == QTextListFormat::ListDecimal)
            a["list"] = "ordered";
        else if (marker == QTextBlockFormat::MarkerType::Checked)
            a["list"] = "checked";
        else if (marker == QTextBlockFormat::MarkerType::Unchecked)
            a["list"] = "unchecked";
        else
            a["list"] = "bullet";
        // Takes off the level writeLines() added: list level 1 means no indent and is left out,
        // level 3 is written as 2.
        const int indent = list->format().indent() - 1;
        if (indent > 0) a["indent"] = indent;
    } else if (format.indent() > 0) {
        a["indent"] = format.indent();
    }
    return a;
}

// Gathers the inserts of a document: consecutive texts of the same attributes become one insert.
// The text waiting to be written grows in one QString and becomes JSON once, when the attributes
// change, so a long run of plain lines is not converted again at every line.
class OpsWriter {
public:
    void append(const QString& text, JsonObject attributes) {
        if (text.isEmpty()) return;
        // Merging keeps the output short: "a", "\n", "b", "\n" without attributes become the
        // single insert "a\nb\n".
        if (m_pending && attributes == m_attributes) {
            m_text += text;
            return;
        }
        flush();
        m_text = text;
        m_attributes = std::move(attributes);
        m_pending = true;
    }

    // Writes out the pending text before handing over the operations; without that the last insert
    // would be lost. The array is moved out, so this is the last call on a writer.
    JsonArray take() {
        flush();
        return std::move(m_ops);
    }

private:
    void flush() {
        if (!m_pending) return;
        JsonObject op;
        op["insert"] = JsonValue::fromQString(m_text);
        // Empty attributes are left out altogether, so plain text becomes a bare insert.
        if (!m_attributes.empty()) op["attributes"] = std::move(m_attributes);
        m_ops.push_back(std::move(op));
        // The object may have been moved from, so it is put back to a known empty state before the
        // next use.
        m_attributes = {};
        m_pending = false;
    }

    JsonArray m_ops;
    QString m_text;
    JsonObject m_attributes;
    bool m_pending = false;
};

}  // namespace

// Accepts a bare array of operations or an object holding one under "ops". A single operation
// whose "insert" is missing or is neither text nor object rejects the whole value, so later steps
// can read each one unchecked. The array is returned by copy because the parsed value ends with
// this function.
std::optional<JsonArray> QuillDelta::parseOps(const QString& stored) {
    const auto json = JsonText::parse(stored);
    if (!json) return std::nullopt;
    const JsonArray* ops = json->if_array();
    if (!ops && json->is_object()) {
        if (const auto* inner = json->as_object().if_contains("ops")) ops = inner->if_array();
    }
    if (!ops) return std::nullopt;
    for (const auto& op : *ops) {
        const auto* object = op.if_object();
        const auto* insert = object ? object->if_contains("insert") : nullptr;
        if (!insert || !(insert->is_string() || insert->is_object())) return std::nullopt;
    }
    return *ops;
}

// Returns false when the stored text is not a delta. The document then shows that text as it
// stands, so nothing stored is hidden from the user.
bool QuillDelta::toDocument(const QString& stored, QTextDocument* document) {
    document->clear();
    if (stored.isEmpty()) return true;
    const auto ops = parseOps(stored);
    if (!ops) {
        QTextCursor(document).insertText(stored);
        return false;
    }
    // The lines point into ops, which lives until this function returns and so outlasts the
    // writing.
    writeLines(splitLines(*ops), document);
    return true;
}

// Writes the text of each block and then a newline with the block's layout. A heading "Hi" above
// the plain lines "a" and "b" gives "Hi", "\n" with header 1, and "a\nb\n".
JsonArray QuillDelta::opsFromDocument(const QTextDocument* document) {
    OpsWriter ops;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QString text = fragment.text();
            // This character marks an object placed in the text and has no text form. If nothing
            // else is left, append() ignores the empty piece.
            text.remove(QChar::ObjectReplacementCharacter);
            // A soft break within a block becomes a real newline, which splitLines() later reads
            // as the end of a line.
            text.replace(QChar::LineSeparator, u'\n');
            ops.append(text, spanAttributes(fragment.charFormat()));
        }
        ops.append(QStringLiteral("\n"), lineAttributes(block));
    }
    JsonArray out = ops.take();
    if (out.empty()) out.push_back(JsonObject{{"insert", "\n"}});
    return out;
}

QString QuillDelta::fromDocument(const QTextDocument* document) {
    return JsonText::toString(opsFromDocument(document));
}

QString QuillDelta::plainText(const QString& stored) {
    if (stored.isEmpty()) return {};
    QTextDocument document;
    // Text that is not a delta is returned untouched instead of going through the document.
    if (!toDocument(stored, &document)) return stored;
    return document.toPlainText();
}

namespace {

// Generic names get fallbacks for systems that lack the first family; any other name is used as
// the only family.
QStringList familiesFor(const QString& font) {
    if (font == QLatin1String("serif"))
        return {QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
    if (font == QLatin1String("monospace")) return QuillDelta::monospaceFamilies();
    return {font};
}

// Drawn behind inline code and code blocks alike. It is never put into backgroundProperty, so it
// is not written out as a background chosen by the user.
const QColor kCodeBackground(0xF1, 0xF3, 0xF5);

}  // namespace

QStringList QuillDelta::monospaceFamilies() {
    return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"), QStringLiteral("monospace")};
}

// Sets or clears one attribute on an existing format. Null, false and an empty text clear it, and
// a key not listed here leaves the format as it was. Since keys share Qt properties, such as the
// background of "code" and "background", each branch looks at the other's QuillDelta property
// first.
void QuillDelta::setInlineAttribute(QTextCharFormat& format, const QString& key, const Json& value) {
    const QString text = value.is_string() ? JsonValue::toQString(value.as_string()) : QString();
    const bool clear =
        value.is_null() || (value.is_bool() && !value.as_bool()) || (value.is_string() && text.isEmpty());
    if (key == QLatin1String("font")) {
        if (clear) {
            format.clearProperty(fontProperty);
            if (!format.boolProperty(codeProperty)) format.clearProperty(QTextFormat::FontFamilies);
        } else if (value.is_string()) {
            format.setProperty(fontProperty, text);
            format.setFontFamilies(familiesFor(text));
        }
    } else if (key == QLatin1String("size")) {
        format.clearProperty(sizeProperty);
        format.clearProperty(QTextFormat::FontPointSize);
        if (clear || !value.is_string()) return;
        // The text is kept even when no branch below can draw it, so an unknown size is still
        // written back as it came.
        format.setProperty(sizeProperty, text);
        if (text == QLatin1String("small"))
            format.setProperty(QTextFormat::FontSizeAdjustment, -1);
        else if (text == QLatin1String("large"))
            format.setProperty(QTextFormat::FontSizeAdjustment, 1);
        else if (text == QLatin1String("huge"))
            format.setProperty(QTextFormat::FontSizeAdjustment, 2);
        else if (text.endsWith(QLatin1String("px"))) {
            bool ok = false;
            const double px = text.chopped(2).toDouble(&ok);
            // Pixels become points at 72 to 96, so "16px" gives 12 points. Zero, negative values
            // and 400 or more are not drawn.
            if (ok && px > 0 && px < 400) format.setFontPointSize(px * 0.75);
        }
    } else if (key == QLatin1String("code")) {
        if (clear) {
            format.clearProperty(codeProperty);
            if (!format.hasProperty(fontProperty)) format.clearProperty(QTextFormat::FontFamilies);
            // A background chosen by the user outlives the code formatting; only the code shade is
            // removed.
            if (!format.hasProperty(backgroundProperty)) format.clearBackground();
        } else {
            format.setProperty(codeProperty, true);
            format.setFontFamilies(monospaceFamilies());
            if (!format.hasProperty(backgroundProperty)) format.setBackground(kCodeBackground);
        }
    } else if (key == QLatin1String("script")) {
        format.setVerticalAlignment(text == QLatin1String("sub")     ? QTextCharFormat::AlignSubScript
                                    : text == QLatin1String("super") ? QTextCharFormat::AlignSuperScript
                                                                     : QTextCharFormat::AlignNormal);
    } else if (key == QLatin1String("color")) {
        // Text that QColor cannot read gives an invalid colour and is handled like a cleared one.
        const QColor colour(text);
        if (clear || !colour.isValid()) {
            format.clearProperty(colorProperty);
            // Without its own colour a link goes back to the link colour, not to that of plain
            // text.
            if (format.isAnchor())
                format.setForeground(QColor(0x1a, 0x5f, 0xb4));
            else
                format.clearForeground();
        } else {
            format.setProperty(colorProperty, text);
            format.setForeground(colour);
        }
    } else if (key == QLatin1String("background")) {
        const QColor colour(text);
        if (clear || !colour.isValid()) {
            format.clearProperty(backgroundProperty);
            // Text that is still inline code gets the code shade back when its own background
            // goes.
            if (format.boolProperty(codeProperty))
                format.setBackground(kCodeBackground);
            else
                format.clearBackground();
        } else {
            format.setProperty(backgroundProperty, text);
            format.setBackground(colour);
        }
    }
}

void QuillDelta::setLineAttribute(QTextBlockFormat& format, const QString& key, const Json& value) {
    // Unlike for inline attributes, an empty text does not clear here: for "code-block" it means a
    // block without a language.
    const bool clear = value.is_null() || (value.is_bool() && !value.as_bool());
    if (key == QLatin1String("code-block")) {
        if (clear) {
            format.clearProperty(codeBlockProperty);
            format.clearBackground();
        } else {
            // A value of true is stored as an empty text, which lineAttributes() turns back into
            // true.
            format.setProperty(codeBlockProperty,
                               value.is_string() ? JsonValue::toQString(value.as_string()) : QString());
            format.setBackground(kCodeBackground);
        }
    } else if (key == QLatin1String("blockquote")) {
        if (clear) {
            format.clearProperty(blockquoteProperty);
            format.clearProperty(QTextFormat::BlockLeftMargin);
        } else {
            format.setProperty(blockquoteProperty, true);
            format.setLeftMargin(16);
        }
    } else if (key == QLatin1String("align")) {
        const QString text = value.is_string() ? JsonValue::toQString(value.as_string()) : QString();
        if (text == QLatin1String("center"))
            format.setAlignment(Qt::AlignHCenter);
        else if (text == QLatin1String("right"))
            format.setAlignment(Qt::AlignRight);
        else if (text == QLatin1String("justify"))
            format.setAlignment(Qt::AlignJustify);
        else
            format.clearProperty(QTextFormat::BlockAlignment);
    }
}

// Adds the look a code block or quote gives its text, without touching any QuillDelta property. It
// must run after the span's own attributes are set, because it gives way to them: red text in a
// quote stays red, and a link there keeps its link colour.
void QuillDelta::applyLineLook(const QTextBlockFormat& block, QTextCharFormat& format) {
    if (block.hasProperty(codeBlockProperty) && !format.hasProperty(fontProperty))
        format.setFontFamilies(monospaceFamilies());
    if (block.boolProperty(blockquoteProperty) && !format.hasProperty(colorProperty) && !format.isAnchor())
        format.setForeground(QColor(0x55, 0x5B, 0x66));
}
