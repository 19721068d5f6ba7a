// What the round-trip test of the demo back end needs around the app's own code: a relay in front
// of the demo that keeps every request and answer (the body the app's code built, as it went on
// the wire), the demo's store read beside it (which id a uuid names), and the comparison of a
// written body with the record read back.
//
//     WireRelay relay(demoPort);                       // the app talks to relay.baseUrl()
//     ... the feature's data source writes, then reads back ...
//     const auto body = relay.lastBody("PUT", "/students/{id}");
//     const QStringList faults = RoundTripCompare::faults(*body, readBack, ids, options);
#pragma once

#include "core/utils/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;
namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

class WireRelay {
public:
    struct Exchange {
        QString method;
        QString path;  // under /api/v1
        QByteArray body;
        int status = 0;
        QByteArray answer;
    };

    // Relays every request to the demo on 127.0.0.1:`demoPort`, from a port of its own.
    explicit WireRelay(int demoPort);
    ~WireRelay();
    WireRelay(const WireRelay&) = delete;
    WireRelay& operator=(const WireRelay&) = delete;
    QString baseUrl() const;

    QList<Exchange> exchanges() const;
    // The last request of `method` whose path matches `pattern` ("{x}" is one segment).
    std::optional<Exchange> last(const QString& method, const QString& pattern) const;
    static bool matches(const QString& path, const QString& pattern);

private:
    struct Server;
    void relay(const httplib::Request& req, httplib::Response& res);

    int m_demoPort;
    std::unique_ptr<Server> m_http;
    mutable std::mutex m_lock;
    QList<Exchange> m_log;
};

// The demo's own store, read-only beside the running server.
class DemoIdentity {
public:
    explicit DemoIdentity(const QString& databaseFile);
    ~DemoIdentity();
    DemoIdentity(const DemoIdentity&) = delete;
    DemoIdentity& operator=(const DemoIdentity&) = delete;
    bool isOpen() const { return m_db; }
    // The id of the record that has this uuid, whatever its collection; 0 when none.
    qint64 idOfUuid(const QString& uuid) const;
    // The collection of that record; empty when none.
    QString collectionOfUuid(const QString& uuid) const;

private:
    sqlite3* m_db = nullptr;
};

namespace RoundTripCompare {

struct Options {
    // Body path -> where the reader keeps it ("period_max" -> "max_periods.max"); a list in the
    // read record is looked into element by element.
    QMap<QString, QString> readAs;
    // Body paths that are not fields of the record (a password, a flag that asks for a side
    // effect), checked elsewhere or not at all.
    QStringList unread;
    // Lists written in part: the list read holds the values or rows written and others besides
    // (a section's overrides, of which one course's was written; the roles an assignment adds).
    QStringList partial;
};

// The fields of `body` (leaves, by dotted path) that `read` does not hold with the value written,
// as French sentences. A list of values reads back with exactly its values; a list of records
// read back as a list is compared row by row, each written row one whole read row. A field is found at its own path, at the path `readAs` gives, or one level
// down inside a nested record of `read` ("last_name" in "person.last_name"); "x_id" also as
// "x.uuid", "x.id" or "x_uuid". Values are the same when equal as JSON, as numbers ("10", 10.0), as
// a uuid and the id of the record it names, or as a day and a date-time of that day.
QStringList faults(const Json& body, const Json& read, const DemoIdentity& ids, const Options& options = {});

// `read`'s values at a dotted path; lists are walked through.
QList<Json> valuesAt(const Json& read, const QString& path);

}  // namespace RoundTripCompare
