// Rich text stored as Quill Delta (evaluation statements, announcement bodies) read into and written
// from a QTextDocument, the model of the rich-text editor.
//
// Kept both ways: bold, italic, underline, strike-through, links, font ("serif", "monospace" or a
// family name), size ("small", "large", "huge" or "NNpx"), inline code, sub- and superscript, text
// and background colours on text; headings (1 to 6), ordered, bullet and check lists (checked or
// not), code blocks, quotes, alignment and indentation on lines. Attributes the document has no
// field for travel in the formats' custom properties below. Any other attribute is dropped;
// embedded objects are skipped.
#pragma once

#include "core/utils/json.h"

#include <QString>
#include <QStringList>
#include <QTextFormat>

#include <optional>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace QuillDelta {

// The operations of a stored statement: a JSON list of operations, or an object holding them as
// "ops". None when the text is not such JSON, or an element is not an operation with an insert.
std::optional<JsonArray> parseOps(const QString& stored);

// Replaces the content of `document` by the statement. An empty text gives an empty document; text
// that is not Delta JSON is put in as it is, as one unformatted paragraph. False in that last case.
bool toDocument(const QString& stored, QTextDocument* document);

// The document as Delta operations, consecutive inserts of the same attributes merged. An empty
// document still gives the one line break of an empty Delta.
JsonArray opsFromDocument(const QTextDocument* document);
// The same, as the JSON text that is stored.
QString fromDocument(const QTextDocument* document);

// Where the formats keep the Quill values they have no field for: the text as written in the Delta
// (colours, font and size names, a code block's language; empty for a plain code block).
enum Property {
    fontProperty = QTextFormat::UserProperty + 1,
    sizeProperty,
    codeProperty,
    colorProperty,
    backgroundProperty,
    codeBlockProperty,
    blockquoteProperty,
};

// Sets one inline attribute ("font", "size", "code", "script", "color", "background") with its look;
// null, false or an empty text clears it. The editor's toolbar uses the same calls.
void setInlineAttribute(QTextCharFormat& format, const QString& key, const Json& value);
// The same for the line attributes "code-block", "blockquote" and "align".
void setLineAttribute(QTextBlockFormat& format, const QString& key, const Json& value);
// The look a line gives its text (monospace in a code block, muted in a quote), never stored.
void applyLineLook(const QTextBlockFormat& block, QTextCharFormat& format);
QStringList monospaceFamilies();

// What a reader sees of a statement, without formatting: "" for an empty text, the text itself
// when it is not Delta JSON.
QString plainText(const QString& stored);

}  // namespace QuillDelta
