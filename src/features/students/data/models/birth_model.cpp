#include "features/students/data/models/birth_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "features/students/data/models/student_json.h"

#include <QRegularExpression>

namespace {

// "yyyy-MM-dd" in ASCII digits, the shape nearly every answer gives: read without a regular
// expression (a list reads one per student). Anything else takes the general path below.
std::optional<std::optional<QDateTime>> plainDay(QStringView text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    const QDate d(parts[0], parts[1], parts[2]);
    if (!d.isValid()) return std::optional<QDateTime>();
    return std::optional<QDateTime>(QDateTime(d, QTime(0, 0), Qt::UTC));
}

}  // namespace

std::optional<QDateTime> BirthModel::parseIsoDateTime(const QString& raw) {
    const QString text = raw.trimmed();
    if (const auto day = plainDay(text)) return *day;
    static const QRegularExpression kDateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (kDateOnly.match(text).hasMatch()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid()) return std::nullopt;
        // A day without a time: held at midnight UTC, which needs no time-zone look-up (a local
        // midnight costs a system call per row of a list). Its date() is the day as written.
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    // A blank may stand for "T"; Qt reads at most milliseconds, so longer fractions are cut.
    static const QRegularExpression kDateTime(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.(\\d+))?(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QRegularExpressionMatch m = kDateTime.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString normal = m.captured(1) + u'T' + m.captured(2);
    if (!m.captured(3).isEmpty()) normal += u'.' + m.captured(3).left(3).leftJustified(3, u'0');
    normal += m.captured(4);
    const QDateTime dt = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

BirthModel BirthModel::fromJson(const JsonObject& json) {
    BirthModel b;
    b.id = JsonParse::modelId(JsonParse::field(json, "id"));
    std::optional<QString> dateText = StudentJson::text(json, "date_of_birth");
    if (!dateText) dateText = StudentJson::text(json, "date");
    if (dateText) b.date = parseIsoDateTime(*dateText);
    std::optional<QString> place = StudentJson::text(json, "place_of_birth");
    if (!place) place = StudentJson::text(json, "place");
    if (place) b.place = place->trimmed();
    return b;
}

QString BirthModel::dateText() const { return date ? date->date().toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

JsonObject BirthModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    const Json day = date ? Json(JsonValue::fromQString(dateText())) : Json(nullptr);
    out["date"] = day;
    out["date_of_birth"] = day;
    out["place"] = JsonFields::text(place);
    out["place_of_birth"] = JsonFields::text(place);
    return out;
}

QString BirthModel::displayPlace() const { return place ? place->trimmed() : QString(); }
