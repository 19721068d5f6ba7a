// What the app changed on the server, told to whatever shows those records. Every write the server
// accepted (ApiClient, for every screen and the offline queue's replay alike) and every write kept
// on the device to be sent later (the offline queue) is announced here by the collection of
// records it touched: the first segment of its path under the API base ("/students/…" is
// "students", "/academic-structure/filters-context" is "academic-structure"). Lists, tables,
// counters and pickers follow these notices through ChangeFollower (core/state), which reloads
// them when they are on screen or when they come back into sight.
//
// A read of a collection's list is noted too (a GET of it, but not of one record "/students/{id}"
// nor of what belongs to one record "/students/{id}/schooling"), so that a list the page reloads
// by itself after its own write is not asked a second time. The reads a follower's own reload
// starts do not count: they keep up another view of the same records.
//
//     connect(&RecordChanges::instance(), &RecordChanges::changed, this, [](const RecordChange& c) { ... });
//     RecordChanges::instance().noteQueued(ApiEndpoints::students(), RecordChange::Kind::created);
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

struct RecordChange {
    enum class Kind { created, updated, deleted };
    QString collection;
    Kind kind = Kind::updated;
    bool queued = false;  // kept on the device, sent when the server is back
    quint64 serial = 0;   // RecordChanges::serial() once noted
};
Q_DECLARE_METATYPE(RecordChange)

class RecordChanges : public QObject {
    Q_OBJECT
public:
    static RecordChanges& instance();

    // The collection of a URL or path: its first segment under the active API base, "" for none.
    static QString collectionOf(const QString& url);
    // Whether a change of `written` alters what a list of `read` shows: the same records, or
    // records that list carries (a class's students count, a context's levels, a payment's student).
    static bool affects(const QString& written, const QString& read);

    // ApiClient: a write the server accepted, by its method and URL. Writes that change no record
    // (a sign-in, a read mark, a computation asked by POST) announce nothing. Any thread.
    void noteWrite(const QByteArray& method, const QString& url);
    // The offline queue: a write kept on the device that will go to `url`.
    void noteQueued(const QString& url, RecordChange::Kind kind);
    // ApiClient: a GET starts. Any thread.
    void noteRead(const QString& url);

    // Grows with every write and read noted (on the UI thread).
    quint64 serial() const { return m_serial; }
    // Whether a list of `collection` was asked after `since` (a serial), by anything but a follower.
    bool listReadAfter(const QString& collection, quint64 since) const;

    // While one lives, the reads that start are a follower's own (ChangeFollower holds one around
    // its reload; only what starts before the scope ends is concerned).
    class FollowerReload {
    public:
        FollowerReload() { ++instance().m_followerReloads; }
        ~FollowerReload() { --instance().m_followerReloads; }
        FollowerReload(const FollowerReload&) = delete;
        FollowerReload& operator=(const FollowerReload&) = delete;
    };

    void resetForTests();

signals:
    void changed(const RecordChange& change);

private:
    RecordChanges();
    void announce(RecordChange change);
    void read(const QString& url);

    quint64 m_serial = 0;
    int m_followerReloads = 0;
    QHash<QString, quint64> m_lastListRead;  // collection → serial of its last list read
};
