// The persistent key-value preferences store (an INI file in the app's config folder).
// Reads are typed: a value of the wrong type or that does not parse reads as absent.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

class Preferences {
public:
    static Preferences& instance();

    // Tests point the store at a file of their own; the next access uses it.
    void setFilePath(const QString& path);
    QString filePath() const;

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<int> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool contains(const QString& key) const;

    // Writes are flushed to disk at once; false when the file could not be written.
    bool setString(const QString& key, const QString& value);
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, int value);
    bool setDouble(const QString& key, double value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);
    // Every key that starts with prefix (decoded), for per-id key families.
    QStringList keysWithPrefix(const QString& prefix) const;
    void clearAll();

    // Keys built from outside text must not create groups: "/" and "\\" are encoded.
    static QString encodeKey(const QString& key);
    static QString decodeKey(const QString& stored);

private:
    Preferences();
    ~Preferences();
    QSettings& settings() const;
    bool write(const QString& key, const QVariant& value);

    QString m_path;
    mutable std::unique_ptr<QSettings> m_settings;
};
