// Every form that edits a record the server holds goes through EditedRecord: it sends only the
// fields the person changed, checked against the record read again just before (a field changed
// on both sides is shown, never written over).
//
// The inventory is the endpoint catalogue: every entry the app sends PUT to. Each must be named,
// with the mechanism, by a screen's source (a file outside the data sources that uses
// EditedRecord and the entry), or be one of the few entries written otherwise, each with its
// reason (a grid that sends its changed cells one by one, an action that sends the one field it
// sets). `inventory` reads it from the source tree.
//
// `install` (test main) also watches every PUT the app sends while a window is shown: one to an
// entry that needs the mechanism and that no EditedRecord check announced just before fails the
// running test, with the request.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace EditFormAudit {

struct Route {
    QString name;          // the catalogue's entry: "studentDetail"
    QString path;          // "/students/{id}"
    QStringList forms;     // the screens' files that edit it through EditedRecord
    QString writtenOtherwise;  // the reason, for an entry that is not a form's
};

struct Inventory {
    QList<Route> routes;   // every PUT entry of the catalogue the app calls
    QStringList unreadable;
    QStringList faults;    // "entry : what"
    int formCount() const;  // the distinct files that edit a record through EditedRecord
};

Inventory inventory();
// The entries written otherwise than by a form, and why.
const QMap<QString, QString>& writtenOtherwise();

void install();
void beginTest();
// Off for a test that sends a PUT of its own while a window is shown.
void setEnabled(bool enabled);

}  // namespace EditFormAudit
