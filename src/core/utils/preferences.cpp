/*
 * Keeps settings as tagged text in an INI file that is opened on first use. Getters go through
 * settings(), encodeKey() and tagged(), so a value comes back only under the type it was written
 * with. Setters put the tag in front and share write(), which reports whether the file took the
 * change. All callers of instance() share one path and one open QSettings object.
 */
#include "core/utils/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Values are stored with a type tag so that a read of the wrong kind is detected.
constexpr char kStringTag[] = "s:";
constexpr char kBoolTag[] = "b:";
constexpr char kIntTag[] = "i:";
constexpr char kDoubleTag[] = "d:";
constexpr char kListTag[] = "l:";

// Every tag is two characters long, which mid(2) relies on. With the tag "i:", "i:42" gives "42"
// and "s:42" gives nothing. A bare tag gives an empty text rather than an absent value, so an
// empty string survives storing.
std::optional<QString> tagged(const QVariant& raw, const char* tag) {
    if (!raw.isValid()) return std::nullopt;
    const QString text = raw.toString();
    if (!text.startsWith(QLatin1String(tag))) return std::nullopt;
    return text.mid(2);
}
}  // namespace

Preferences& Preferences::instance() {
    static Preferences prefs;
    return prefs;
}

// Constructor and destructor are defined here because the header only forward-declares QSettings,
// and unique_ptr needs the complete type to delete it.
Preferences::Preferences() = default;
Preferences::~Preferences() = default;

void Preferences::setFilePath(const QString& path) {
    // Dropping the open store makes the next settings() call open one at the new path.
    m_settings.reset();
    m_path = path;
}

QString Preferences::filePath() const {
    if (!m_path.isEmpty()) return m_path;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
}

QSettings& Preferences::settings() const {
    if (!m_settings) {
        const QString path = filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *m_settings;
}

QString Preferences::encodeKey(const QString& key) {
    QString out;
    out.reserve(key.size());
    for (QChar c : key) {
        // "%" is encoded too, or the keys "a%2Fb" and "a/b" would share one entry; they are stored
        // as "a%252Fb" and "a%2Fb".
        if (c == u'%') out += QStringLiteral("%25");
        else if (c == u'/') out += QStringLiteral("%2F");
        else if (c == u'\\') out += QStringLiteral("%5C");
        else out += c;
    }
    return out;
}

QString Preferences::decodeKey(const QString& stored) {
    QString out = stored;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    out.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    // Must come last: "%252F" stands for the text "%2F", and undoing "%25" first would turn it
    // into "/".
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

std::optional<QString> Preferences::getString(const QString& key) const {
    return tagged(settings().value(encodeKey(key)), kStringTag);
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    const auto text = tagged(settings().value(encodeKey(key)), kBoolTag);
    if (!text) return std::nullopt;
    if (*text == QLatin1String("1")) return true;
    if (*text == QLatin1String("0")) return false;
    return std::nullopt;
}

std::optional<int> Preferences::getInt(const QString& key) const {
    const auto text = tagged(settings().value(encodeKey(key)), kIntTag);
    if (!text) return std::nullopt;
    bool ok = false;
    const int v = text->toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> Preferences::getDouble(const QString& key) const {
    const auto text = tagged(settings().value(encodeKey(key)), kDoubleTag);
    if (!text) return std::nullopt;
    bool ok = false;
    const double v = text->toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const QString& key) const {
    const auto text = tagged(settings().value(encodeKey(key)), kListTag);
    if (!text) return std::nullopt;
    // split() gives one empty entry for an empty text, so the empty list is handled apart.
    if (text->isEmpty()) return QStringList{};
    // Entries are percent-encoded and joined by ",".
    QStringList out;
    for (const QString& part : text->split(u',')) out << QUrl::fromPercentEncoding(part.toUtf8());
    return out;
}

// Looks at the key alone, so it can be true where a getter of another type finds nothing.
bool Preferences::contains(const QString& key) const { return settings().contains(encodeKey(key)); }

bool Preferences::write(const QString& key, const QVariant& value) {
    auto& s = settings();
    s.setValue(encodeKey(key), value);
    // setValue() changes only memory; a failed write shows in status() once sync() has run.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool Preferences::setString(const QString& key, const QString& value) { return write(key, QString(kStringTag) + value); }
bool Preferences::setBool(const QString& key, bool value) {
    return write(key, QString(kBoolTag) + (value ? u'1' : u'0'));
}
bool Preferences::setInt(const QString& key, int value) { return write(key, QString(kIntTag) + QString::number(value)); }
bool Preferences::setDouble(const QString& key, double value) {
    // With 17 significant digits every finite double reads back exactly equal.
    return write(key, QString(kDoubleTag) + QString::number(value, 'g', 17));
}
bool Preferences::setStringList(const QString& key, const QStringList& value) {
    QStringList parts;
    // Encoding turns a comma inside an entry into "%2C", so the only plain commas are the joining
    // ones: {"a,b", "c"} is stored as "l:a%2Cb,c".
    for (const QString& v : value) parts << QString::fromUtf8(QUrl::toPercentEncoding(v));
    return write(key, QString(kListTag) + parts.join(u','));
}

bool Preferences::remove(const QString& key) {
    auto& s = settings();
    s.remove(encodeKey(key));
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList Preferences::keysWithPrefix(const QString& prefix) const {
    QStringList out;
    // childKeys() lists top-level keys only, which is enough because encodeKey() leaves no "/" to
    // open a group. The prefix is compared with the decoded key, so "a/" finds the stored "a%2Fb".
    for (const QString& k : settings().childKeys()) {
        const QString decoded = decodeKey(k);
        if (decoded.startsWith(prefix)) out << decoded;
    }
    return out;
}

void Preferences::clearAll() {
    auto& s = settings();
    s.clear();
    s.sync();
}
