// The demo back end's data model, declared once: the routes of each collection, which collection
// points at which by which key and what deleting the record pointed at does to those pointing at
// it, the keys that are unique, the numbers a create is given from a stored sequence, the records
// a validation locks, the bounds a write keeps, and the school each record belongs to. DemoRules
// holds every route to it; the rights guard asks it who owns a record.
#pragma once

#include "core/utils/json.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DemoStore;

namespace DemoSchema {

// What becomes of the records pointing at one that is deleted.
enum class OnDelete {
    refuse,   // the deletion is refused while one points at it, with the reason `inUse`
    cascade,  // they go with it (and what points at them, as declared for them)
    clear,    // their key is cleared (taken out of the list, for a list of ids)
    end,      // they are ended: "inactive", kept in the history
    keep,     // the route deleting it does what is needed itself, or the history keeps them
};

struct Reference {
    const char* from;  // "students"
    const char* key;   // "class_room_id"
    const char* to;    // "class_rooms"
    OnDelete onDelete = OnDelete::refuse;
    // refuse: the reason, "%1" being the count and its noun ("25 élèves").
    const char* inUse = "";
    const char* noun = "";   // one record pointing at it
    const char* nouns = "";  // several
    // Only the rows this accepts point at it (an enrolment that is still active); all without it.
    bool (*applies)(const JsonObject& from) = nullptr;
    // The record belongs to the school of the record it names here.
    bool owner = false;
    // What it does to a record naming an agent who leaves the section it belongs to (users only).
    OnDelete onLeave = OnDelete::keep;
    // The key holds a list of ids (a level's "option_ids").
    bool list = false;
};
const std::vector<Reference>& references();
// The references declared from `collection` (its own keys).
std::vector<const Reference*> referencesFrom(const QString& collection);

// Whether a record is validated: then neither edited nor deleted ("Opération déjà validée").
using Locked = bool (*)(const JsonObject& row);
// Why a record cannot go although nothing points at it (a register still holding money).
using Holds = std::optional<QString> (*)(const DemoStore& store, const JsonObject& row);
// A bound a write keeps, asked of the record as the write would leave it (`held`: the record
// before an edit, null for a create): the French reason when it is broken, and the key it is on.
struct Broken {
    QString key;
    QString reason;
};
using Bound = std::optional<Broken> (*)(const DemoStore& store, const JsonObject& row, const JsonObject* held);

struct Collection {
    const char* name;          // "class_rooms"
    QStringList paths;         // its routes: "/class-rooms" (list, create), "/class-rooms/*" (one)
    const char* missing = "";  // a write naming one that is not there: "La classe choisie n'existe plus."
    bool shared = false;       // the platform's catalogue: no school owns it
    // A record naming no section is the platform's catalogue (a course of the catalogue, an event
    // of every section); one naming a section is that school's.
    bool catalogue = false;
    Holds holds = nullptr;
    std::vector<Bound> bounds = {};
};
const std::vector<Collection>& collections();
const Collection* collection(const QString& name);

// A collection whose records are validated: a validated one is neither edited nor deleted (409
// "Opération déjà validée"), but as its pages allow.
struct Validation {
    const char* collection;
    Locked validated;
    bool administratorDeletes = false;  // the school's administrator may still delete one
    bool administratorEdits = false;    // and edit one
    Locked stillEditable = nullptr;     // a validated one that still takes edits (a credit's repayment)
    Locked final = nullptr;             // one that not even the administrator changes (a salary paid out)
};
const std::vector<Validation>& validations();
const Validation* validation(const QString& collection);

// A unique key: the fields (compared trimmed and case-insensitively, ids as the records they
// name), within one school (the records' owner) or within the whole store. A field absent or
// null counts as a value of its own ("no hour").
struct UniqueKey {
    const char* collection;
    QStringList fields;
    const char* field;    // the error's key
    const char* message;  // "Ce matricule est déjà utilisé"
    bool perSchool = true;
};
const std::vector<UniqueKey>& uniqueKeys();

// A flag one record of a school holds at most: a write that sets it takes it from the others.
struct OnlyOne {
    const char* collection;
    const char* flag;  // "is_default"
};
const std::vector<OnlyOne>& onlyOnes();

// A number a create is given from a stored sequence when its body has none ("REC-100764"), or,
// not `onCreate`, the first time its document is made (a withdrawal slip's).
struct Sequence {
    const char* collection;
    const char* field;
    const char* prefix;
    int width;
    bool onCreate = true;
};
const std::vector<Sequence>& sequences();
const Sequence& sequence(const char* collection, const char* field);
// The next number of the sequence, above every one held by the collection's records.
QString nextNumber(DemoStore& store, const Sequence& sequence);

// What a route pattern writes or reads: the collection whose path it starts with (the longest),
// and whether it is that collection's own route (list or create), one record of it ("/x/*", the
// record being the path's `param`-th "*"), an action on one record ("/x/*/approve"), or another
// route under its path ("/payments/student/*").
struct RouteTarget {
    enum class Kind { collection, record, action, other };
    const Collection* collection = nullptr;
    Kind kind = Kind::other;
    int param = -1;
};
std::optional<RouteTarget> routeTarget(const QString& pattern);
// The collection the `index`-th "*" of a route pattern names: the record of its own route, else
// the word before it ("/payments/student/*": students), else none.
QString paramCollection(const QString& pattern, int index);
// The collection a key names ("class_room_id": class_rooms; a list "degree_school_ids":
// degree_schools), as declared from `collection`, else as the key spells it; empty when it names
// none that the data model declares.
QString keyCollection(const QString& collection, const QString& key);

// The schools a record belongs to, through its section, its school or the record it hangs on
// (a score through its evaluation's class); a user, the schools he works or studies in, or owns.
// Empty: the platform's, every school's.
QSet<qint64> ownersOf(const DemoStore& store, const QString& collection, const JsonObject& row);
// The section a record belongs to, the same way; 0 when none.
qint64 sectionOf(const DemoStore& store, const QString& collection, const JsonObject& row);

}  // namespace DemoSchema
