// Rich text stored as Quill Delta (evaluation statements, announcement bodies) read into and written
// from a QTextDocument, the model of the rich-text editor.
//
// Kept both ways: bold, italic, underline, strike-through and links on text; headings (1 to 6),
// ordered, bullet and check lists (checked or not) and indentation on lines. Any other attribute
// (colours, fonts, sizes, alignment, code, quotes) is dropped; embedded objects are skipped.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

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

// What a reader sees of a statement, without formatting: "" for an empty text, the text itself
// when it is not Delta JSON.
QString plainText(const QString& stored);

}  // namespace QuillDelta
