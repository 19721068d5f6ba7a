// The bodies the app's features build for their writes, kept as a fixture so that the checks of
// the demo back end that do not link the app (the rights walk) send them instead of an empty
// object. The round trip, which writes through the features' own code, makes the fixture and
// holds it to what the code builds; each uuid in it is a placeholder naming the collection of the
// record it named ("{class_rooms}"), or "{new}" for the record the write itself made.
//
//     const QMap<QString, Json> bodies = WriteBodies::read();           // "POST levels" -> body
//     const Json body = WriteBodies::filled(bodies.value(key), idOf);   // the account's own ids
#pragma once

#include "core/utils/json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace WriteBodies {

// tests/fixtures/demo_server/write_bodies.json in the source tree.
QString fixtureFile();
// Key "VERB entry" -> body; empty when the file is absent or unreadable.
QMap<QString, Json> read();
bool write(const QMap<QString, Json>& bodies);

// `body` with each uuid text replaced by the placeholder of its collection (`collectionOf` gives
// it; empty: the uuid the write made itself, "{new}"). Other values are kept.
Json withPlaceholders(const Json& body, const std::function<QString(const QString& uuid)>& collectionOf);
// `body` with each placeholder replaced by what `idOf` gives for its collection ("new" for
// "{new}").
Json filled(const Json& body, const std::function<QString(const QString& collection)>& idOf);

// Where two bodies differ in shape (keys, and the kind of each value), as dotted paths: the
// values themselves (texts, dates, amounts typed by the trip) may differ.
QStringList shapeDifferences(const Json& kept, const Json& built);

}  // namespace WriteBodies
