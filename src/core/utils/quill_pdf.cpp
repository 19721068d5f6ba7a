#include "core/utils/quill_pdf.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/pdf_fonts.h"

#include <boost/json.hpp>

#include <cmath>
#include <optional>
#include <vector>

namespace {

struct StyledSpan {
    QString text;  // never empty, no line break
    JsonObject attributes;
};

struct PdfLine {
    QList<StyledSpan> spans;  // empty: a blank line
    JsonObject attributes;    // those of the operation that ended the line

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

bool isTrue(const JsonObject& attributes, const char* key) {
    const auto* v = attributes.if_contains(key);
    return v && v->is_bool() && v->as_bool();
}

JsonArray parseOps(const QString& stored) {
    if (const auto json = JsonText::parse(stored)) {
        if (json->is_array()) return json->as_array();
        if (json->is_object()) {
            const auto* ops = json->as_object().if_contains("ops");
            if (ops && ops->is_array()) return ops->as_array();
        }
    }
    JsonObject op;
    op["insert"] = JsonValue::fromQString(stored);
    return JsonArray{op};
}

std::vector<PdfLine> parseToLines(const QString& stored) {
    std::vector<PdfLine> lines;
    if (stored.trimmed().isEmpty()) return lines;
    const JsonArray ops = parseOps(stored);
    QList<StyledSpan> open;
    for (const auto& value : ops) {
        if (!value.is_object()) continue;
        const auto& op = value.as_object();
        const auto* insert = op.if_contains("insert");
        if (!insert || !insert->is_string()) continue;  // images and other embeds
        JsonObject attributes;
        if (const auto* a = op.if_contains("attributes"); a && a->is_object()) attributes = a->as_object();
        const QStringList pieces = JsonValue::toQString(insert->as_string()).split(u'\n');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty()) open.append({pieces[i], attributes});
            if (i + 1 < pieces.size()) {  // a line break follows this piece
                lines.push_back({open, attributes});
                open.clear();
            }
        }
    }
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
        default:
            return 11;
    }
}

}  // namespace

PdfBlock QuillPdf::content(const QString& stored) {
    const std::vector<PdfLine> lines = parseToLines(stored);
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
            counter = 0;
        }
        previousList = list;

        const double size = sizeForHeader(line.headerLevel());
        PdfParagraph p;
        p.style = PdfTextStyle{.size = size};
        p.indent = line.indent().value_or(0) * 14.0;
        p.spaceAfter = 4;
        if (list == QStringLiteral("checked") || list == QStringLiteral("unchecked")) {
            p.marker = PdfMarker::checkbox(list == QStringLiteral("checked"), size + 2);
        } else if (list == QStringLiteral("bullet")) {
            p.marker = PdfMarker::label(QStringLiteral("• "), PdfTextStyle{.size = size, .bold = true});
        } else if (list == QStringLiteral("ordered")) {
            p.marker = PdfMarker::label(QStringLiteral("%1. ").arg(counter), PdfTextStyle{.size = size, .bold = true});
        }
        for (const StyledSpan& span : line.spans) {
            p.runs.append({span.text, PdfTextStyle{.size = size,
                                                   .bold = isTrue(span.attributes, "bold"),
                                                   .italic = isTrue(span.attributes, "italic"),
                                                   .underline = isTrue(span.attributes, "underline"),
                                                   .strike = isTrue(span.attributes, "strike")}});
        }
        column.blocks.push_back(std::move(p));
    }
    return column;
}

QCoro::Task<PdfBlock> QuillPdf::buildContent(QString stored) {
    PdfFonts::loadAll();
    co_return content(stored);
}
