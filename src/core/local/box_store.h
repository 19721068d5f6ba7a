// Named key-value boxes of text, kept in a table of the local database and held in memory once
// opened, so reads never wait.
#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <optional>

class BoxStore {
public:
    // Opens the box (loading its entries once); the same box is returned for the rest of the run.
    static QCoro::Task<BoxStore*> open(QString name);
    // The box when it is already open, else nullptr.
    static BoxStore* opened(const QString& name);

    const QString& name() const { return m_name; }
    std::optional<QString> get(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(key); }
    // The memory copy changes at once; the call completes when the file has it.
    QCoro::Task<> put(QString key, QString value);
    QCoro::Task<> remove(QString key);

    // Tests: forget every open box (the entries stay in the file).
    static void closeAllForTests();

private:
    BoxStore(QString name, QHash<QString, QString> values) : m_name(std::move(name)), m_values(std::move(values)) {}

    QString m_name;
    QHash<QString, QString> m_values;
};
