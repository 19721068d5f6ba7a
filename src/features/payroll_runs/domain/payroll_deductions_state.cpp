/*
 * Turns the deductions answer into a table whose cells belong to their columns by position alone.
 * read() settles the column list first, then walks that same list to fill the rows and the footer,
 * so changing the list between those steps would put figures under the wrong heading. Totals come
 * from the answer where it holds a usable one and are otherwise added up from the single amounts.
 */
#include "features/payroll_runs/domain/payroll_deductions_state.h"

#include "features/payroll_runs/domain/payroll_run_values.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <algorithm>

namespace PayrollDeductions {

namespace {

std::optional<double> number(const Json& v) {
    if (v.is_number()) return v.to_number<double>();
    return std::nullopt;
}

// Accepts a null map, so what mapOf() returned can be passed on untested.
std::optional<double> numberAt(const JsonObject* map, const QString& code) {
    if (!map) return std::nullopt;
    const Json* v = map->if_contains(code.toStdString());
    return v ? number(*v) : std::nullopt;
}

// The sum of the numeric amounts whose key is not TOTAL.
double sumAmounts(const JsonObject* amounts) {
    double sum = 0;
    if (!amounts) return sum;
    for (const auto& [key, value] : *amounts)
        if (QString::fromUtf8(key.data(), qsizetype(key.size())).toUpper() != QLatin1String("TOTAL"))
            if (const auto n = number(value)) sum += *n;
    return sum;
}

// A zero counts as not given in both stored places, so the search goes on to the sum: total 0 with
// amounts A 10 and B 5 gives 15. There is no empty result, so a TOTAL cell always holds a value.
double rowTotal(const JsonObject& row) {
    const JsonObject* amounts = PayrollRunValues::mapOf(row, "amounts");
    if (const auto t = number(JsonParse::field(row, "total")); t && *t != 0) return *t;
    if (const auto t = numberAt(amounts, QStringLiteral("TOTAL")); t && *t != 0) return *t;
    return sumAmounts(amounts);
}

}  // namespace

QColor parseColor(const std::optional<QString>& text, QColor fallback) {
    if (!text || text->trimmed().isEmpty()) return fallback;
    QString t = text->trimmed();
    const qsizetype hash = t.indexOf(u'#');
    if (hash >= 0) t.remove(hash, 1);
    bool ok = false;
    const quint64 value = t.toULongLong(&ok, 16);
    if (!ok || t.isEmpty()) return fallback;
    // Six digits carry no alpha, so it is set to opaque. Otherwise the top byte is read as alpha:
    // 802F3A44 gives alpha 128 over the colour 2F3A44.
    if (t.size() == 6) return QColor::fromRgb(QRgb(0xFF000000u | quint32(value)));
    return QColor::fromRgba(QRgb(quint32(value)));
}

QColor mix(const QColor& colour, const QColor& toward, double blend) {
    // The 0.5 makes the truncating int() round: 47 toward 58 at 0.35 is 50.85 and gives 51.
    auto lerp = [blend](int a, int b) { return int(a + (b - a) * blend + 0.5); };
    return QColor(lerp(colour.red(), toward.red()), lerp(colour.green(), toward.green()),
                  lerp(colour.blue(), toward.blue()), lerp(colour.alpha(), toward.alpha()));
}

QColor soft(const QColor& colour, double blend) { return mix(colour, QColor(0xFF3A4652), blend); }

bool isTotalColumn(const QString& code, const QString& label) {
    const QString c = code.toUpper(), l = label.toUpper();
    return c == QLatin1String("TOTAL") || c.contains(QLatin1String("TOTAL_RET")) ||
           c == QLatin1String("TOTAL_RETENUES") || l.contains(QLatin1String("TOTAL RETENU")) ||
           l == QLatin1String("TOTAL");
}

// A non-null total in meta wins over the count in totals, even when it is 0. numberCount() reads
// JSON numbers only, so a total sent as text counts as 0 and ends in the empty label.
QString rangeLabel(const JsonObject& answer) {
    const JsonObject* meta = PayrollRunValues::mapOf(answer, "meta");
    const JsonObject* totals = PayrollRunValues::mapOf(answer, "totals");
    qint64 total = 0;
    if (meta && PayrollRunValues::has(*meta, "total"))
        total = PayrollRunValues::numberCount(JsonParse::field(*meta, "total"));
    else if (totals)
        total = PayrollRunValues::numberCount(JsonParse::field(*totals, "count"));
    if (total == 0 || !meta || !PayrollRunValues::has(*meta, "from") || !PayrollRunValues::has(*meta, "to"))
        return QStringLiteral("0 agent");
    return QStringLiteral("%1–%2 sur %3 agent(s)")
        .arg(PayrollRunValues::numberCount(JsonParse::field(*meta, "from")))
        .arg(PayrollRunValues::numberCount(JsonParse::field(*meta, "to")))
        .arg(total);
}

State read(const JsonObject& answer, int requestedPage) {
    State s;
    for (const JsonObject& c : JsonRecords::lenientList<JsonObject>(answer, "columns")) {
        const QString code = JsonParse::asText(c, "code").value_or(QString());
        // Only the exact code TOTAL, in any case, is left out, because one is appended after the
        // loop. A column such as TOTAL_RET stays with its own amounts and is merely marked as a
        // total.
        if (code.toUpper() == QLatin1String("TOTAL")) continue;
        const QString label = JsonParse::asText(c, "label").value_or(code);
        s.columns << Column{code, label, parseColor(JsonParse::asText(c, "color")), isTotalColumn(code, label)};
    }
    s.columns << Column{QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), QColor(0xFF2F3A44), true};

    const QList<JsonObject> rows = JsonRecords::lenientList<JsonObject>(answer, "rows");
    for (const JsonObject& r : rows) {
        Row row;
        row.no = JsonParse::asText(r, "no").value_or(QString());
        row.agentName = JsonParse::asText(r, "agent_name").value_or(QString());
        const JsonObject* amounts = PayrollRunValues::mapOf(r, "amounts");
        for (const Column& c : s.columns)
            row.values << (c.code.toUpper() == QLatin1String("TOTAL") ? std::optional<double>(rowTotal(r))
                                                                      : numberAt(amounts, c.code));
        s.rows << row;
    }

    const JsonObject* totals = PayrollRunValues::mapOf(answer, "totals");
    const JsonObject* totalAmounts = totals ? PayrollRunValues::mapOf(*totals, "amounts") : nullptr;
    std::optional<double> grand = numberAt(totalAmounts, QStringLiteral("TOTAL"));
    // A zero here is taken as not given and the separate total is tried; that one is accepted even
    // at 0. The last resort adds up the rows of this answer.
    if (!grand || *grand == 0) {
        if (const auto t = totals ? number(JsonParse::field(*totals, "total")) : std::nullopt) {
            grand = t;
        } else {
            double sum = 0;
            for (const JsonObject& r : rows) {
                if (const auto t = number(JsonParse::field(r, "total")))
                    sum += *t;
                else
                    sum += sumAmounts(PayrollRunValues::mapOf(r, "amounts"));
            }
            grand = sum;
        }
    }
    for (const Column& c : s.columns)
        s.footer << (c.code.toUpper() == QLatin1String("TOTAL") ? grand : numberAt(totalAmounts, c.code));

    const JsonObject* meta = PayrollRunValues::mapOf(answer, "meta");
    s.currentPage = requestedPage;
    if (meta && PayrollRunValues::has(*meta, "current_page"))
        s.currentPage = int(PayrollRunValues::numberCount(JsonParse::field(*meta, "current_page")));
    s.lastPage = meta && PayrollRunValues::has(*meta, "last_page")
                     ? int(PayrollRunValues::numberCount(JsonParse::field(*meta, "last_page")))
                     : 1;
    s.rangeLabel = rangeLabel(answer);
    return s;
}

// For a width of 1016, w is 1000 and the name starts at 280. With 3 columns the amounts stop at
// 160, 816 is needed and the name takes the rest: 464, past its 320 limit. With 12 columns the
// amounts are held at 72, 1200 is needed and the grid becomes wider than the space given.
Geometry geometry(double availableWidth, int columnCount) {
    Geometry g;
    const double w = std::clamp(availableWidth - 16, 640.0, 10000.0);
    // Keeps the division below away from zero.
    const int n = std::max(1, columnCount);
    g.nameWidth = std::clamp(w * 0.28, 180.0, 320.0);
    g.amountWidth = std::clamp((w - Geometry::kNoWidth - g.nameWidth) / n, 72.0, 160.0);
    const double needed = Geometry::kNoWidth + g.nameWidth + n * g.amountWidth;
    if (w > needed) {
        g.nameWidth = w - Geometry::kNoWidth - n * g.amountWidth;
        g.gridWidth = w;
    } else {
        g.gridWidth = needed;
    }
    return g;
}

}  // namespace PayrollDeductions
