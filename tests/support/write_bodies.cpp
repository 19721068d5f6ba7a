/*
 * Turns request bodies into fixture bodies and back, stores them as one JSON object in the source
 * tree, and compares their shapes. withPlaceholders() and filled() run the same recursive copy,
 * mapped(), and differ only in the function applied to each text. read() and write() share the
 * path given by fixtureFile(). shapeDifferences() walks two bodies side by side and gathers its
 * messages in one list.
 */
#include "support/write_bodies.h"

#include <boost/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace WriteBodies {

namespace {

// Anchored at both ends: a longer text that merely contains a uuid does not count and is left as
// it is.
bool isUuid(const QString& text) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(text).hasMatch();
}

// Takes lower-case letters and underscores only: "{class_rooms}" gives "class_rooms", while
// "{Room1}" is ordinary text. `collection` is written only on a match.
bool isPlaceholder(const QString& text, QString* collection) {
    static const QRegularExpression placeholder(QStringLiteral("^\\{([a-z_]+)\\}$"));
    const QRegularExpressionMatch m = placeholder.match(text);
    if (m.hasMatch() && collection) *collection = m.captured(1);
    return m.hasMatch();
}

// Builds a new value and leaves the input alone. Only string values go through `text`; object
// keys, numbers, booleans and nulls are copied unchanged.
Json mapped(const Json& value, const std::function<Json(const QString&)>& text) {
    if (const JsonObject* o = value.if_object()) {
        JsonObject out;
        for (const auto& entry : *o) out[entry.key()] = mapped(entry.value(), text);
        return out;
    }
    if (const JsonArray* a = value.if_array()) {
        JsonArray out;
        for (const Json& item : *a) out.push_back(mapped(item, text));
        return out;
    }
    if (value.is_string()) return text(JsonValue::toQString(value.get_string()));
    return value;
}

// Integers and decimals are one kind, so 5 on one run and 5.5 on the next is no difference.
QString kind(const Json& v) {
    if (v.is_object()) return QStringLiteral("objet");
    if (v.is_array()) return QStringLiteral("liste");
    if (v.is_null()) return QStringLiteral("null");
    if (v.is_bool()) return QStringLiteral("booléen");
    if (v.is_number()) return QStringLiteral("nombre");
    return QStringLiteral("texte");
}

void compareShapes(const Json& kept, const Json& built, const QString& path, QStringList& out) {
    const QString at = path.isEmpty() ? QStringLiteral("(corps)") : path;
    // A value that may be empty (null) on one run and set on another is the same field.
    if (kept.is_null() || built.is_null()) return;
    if (kind(kept) != kind(built)) {
        out << QStringLiteral("%1 : %2 gardé, %3 construit").arg(at, kind(kept), kind(built));
        return;
    }
    if (const JsonObject* k = kept.if_object()) {
        // The kinds were found equal above, so as_object() cannot fail here, nor as_array() below.
        const JsonObject& b = built.as_object();
        // Kept {"a":1,"b":"x"} against built {"a":2,"c":true} reports b as no longer built and, in
        // the second loop, c as absent from the file; a differs only in value and is not reported.
        for (const auto& entry : *k) {
            const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            const QString child = path.isEmpty() ? key : path + u'.' + key;
            if (const Json* other = b.if_contains(entry.key())) compareShapes(entry.value(), *other, child, out);
            else out << child + QStringLiteral(" : gardé, plus construit");
        }
        for (const auto& entry : b)
            if (!k->contains(entry.key())) {
                const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
                out << (path.isEmpty() ? key : path + u'.' + key) + QStringLiteral(" : construit, absent du fichier");
            }
        return;
    }
    if (const JsonArray* k = kept.if_array()) {
        const JsonArray& b = built.as_array();
        // The first item stands for the whole list, and an empty list matches any other. A field
        // of the items of "lines" is reported as "lines[].amount".
        if (!k->empty() && !b.empty()) compareShapes(k->front(), b.front(), path + QStringLiteral("[]"), out);
    }
}

}  // namespace

QString fixtureFile() {
    return QDir(QStringLiteral(VELTRA_TEST_SOURCE_DIR)).filePath(QStringLiteral("fixtures/demo_server/write_bodies.json"));
}

QMap<QString, Json> read() {
    QFile file(fixtureFile());
    QMap<QString, Json> out;
    // A file that cannot be opened, does not parse or is not an object at its root gives the same
    // empty map.
    if (!file.open(QIODevice::ReadOnly)) return out;
    const std::optional<Json> all = JsonText::parse(file.readAll());
    if (!all || !all->is_object()) return out;
    for (const auto& entry : all->as_object())
        out.insert(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())), entry.value());
    return out;
}

bool write(const QMap<QString, Json>& bodies) {
    JsonObject all;
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) all[it.key().toStdString()] = it.value();
    QDir().mkpath(QFileInfo(fixtureFile()).absolutePath());
    QFile file(fixtureFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // One body per line: a change of one feature's body is one line of the diff.
    QByteArray text = "{\n";
    // QMap iterates in key order, so unchanged bodies keep their lines from one run to the next.
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
        text += "  " + JsonText::toBytes(Json(JsonValue::fromQString(it.key()))) + ": " + JsonText::toBytes(it.value());
        // JSON allows no comma after the last entry, hence the look ahead with std::next.
        text += std::next(it) == bodies.cend() ? "\n" : ",\n";
    }
    text += "}\n";
    return file.write(text) == text.size();
}

Json withPlaceholders(const Json& body, const std::function<QString(const QString& uuid)>& collectionOf) {
    // Each uuid is looked up on its own, wherever it is nested: if collectionOf gives "levels" the
    // text becomes "{levels}", and if it gives an empty text, "{new}".
    return mapped(body, [&](const QString& text) -> Json {
        if (!isUuid(text)) return JsonValue::fromQString(text);
        const QString collection = collectionOf(text);
        return JsonValue::fromQString(u'{' + (collection.isEmpty() ? QStringLiteral("new") : collection) + u'}');
    });
}

Json filled(const Json& body, const std::function<QString(const QString& collection)>& idOf) {
    return mapped(body, [&](const QString& text) -> Json {
        QString collection;
        // Only a text that is a placeholder from end to end is replaced; "salle {class_rooms}"
        // stays as it is. Whatever idOf returns goes in as a string, even when empty.
        if (!isPlaceholder(text, &collection)) return JsonValue::fromQString(text);
        return JsonValue::fromQString(idOf(collection));
    });
}

QStringList shapeDifferences(const Json& kept, const Json& built) {
    QStringList out;
    compareShapes(kept, built, QString(), out);
    return out;
}

}  // namespace WriteBodies
