// The app's endpoint catalogue (src/core/network/api_endpoints.{h,cpp}) read from its own source:
// each entry the app calls, the path it builds with its arguments as "{name}" segments, the verbs
// its declaration lists, and the folders whose code calls it. The demo back end's contract and
// round-trip tests walk it, so that a route added to the catalogue is walked without a word.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One entry of the endpoint catalogue: the path it builds, with its arguments as "{name}"
// segments, and the verbs the app sends there (as the catalogue lists them: GET, POST, PUT,
// DELETE, or getBytes, postBytes and uploadBytes for documents and files).
struct CatalogueRoute {
    QString name;
    QString path;
    QStringList verbs;
    QStringList callers;    // the folders whose code calls it: a feature's whole folder, else the file's own
    QStringList functions;  // the app's functions that call it ("deleteLevel")
};

struct Catalogue {
    QList<CatalogueRoute> routes;  // those the app calls, in the catalogue's order
    QStringList unreadable;        // entries whose path or verbs could not be read
};

namespace EndpointCatalogue {
// The root of the source tree.
QString sourceRoot();
Catalogue read();
// The collections of the demo store a path argument may name, the likeliest first: "{id}" the
// resource before it ("/payroll/periods/{id}/validate": payroll_periods, else periods), a named one
// its own ("{classRoomId}": class_rooms).
QStringList collectionsFor(const QString& param, const QStringList& segmentsBefore);

// Whether the test `testName` of `testFile` (under tests/) calls `route`: its body, or a function
// of the same file that it calls, names the entry (`ApiEndpoints::name`), one of the app's
// functions that call it, or its path (the literal parts of it in order). Empty when it does;
// else why not, in French.
QString uncalledBy(const QString& testFile, const QString& testName, const CatalogueRoute& route);
// Whether that test walks the whole catalogue (its body, or a function of the file it calls,
// reads it), and so calls every route of it.
bool walksCatalogue(const QString& testFile, const QString& testName);
}  // namespace EndpointCatalogue
