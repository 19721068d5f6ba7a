// Every amount, count or score typed anywhere goes through the core's number field (NumericField):
// it keeps every character typed, and its kind and bounds refuse, with a French message under the
// field, what cannot be such a value, while the action that would send it stays disabled. The
// audit finds the numeric inputs shown under a root by the mechanism's mark and, to catch those
// that bypass it, by what makes a field look numeric: a validator, a numeric keyboard, a numeric
// placeholder ("0", "Ex: 150000"), a spin box, and the editors of a grid's editable cells. Each is
// typed, as the user types, "1o0", "1e5", "-3", "12,5,0", "" and a 12-digit value: the text must
// stay as typed (a code keeps its digits only); what the field's kind refuses ("-3" where
// negative makes no sense) must be outlined, named under the field (for a grid cell, by the
// model's NumericField::ErrorRole) and leave the field's action disabled (NumericField::gate).
// The field gets its text back afterwards.
//
// Each field reached records the source files that attached its rule (NumericField::origins);
// `unreached` lists the places of the inventory — every source file that attaches a numeric rule
// — that no field checked so far came from.
//
// `install` (test main) also watches every line edit any test shows: one that looks numeric
// without the mark fails the running test, and a marked one whose spec would take one of the
// three values too. With VELTRA_NUMERIC_INVENTORY set to a file, each marked field seen is
// appended to it (window, name, kind, bounds), one line each.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DemoPageWalk;
class QWidget;

namespace NumericAudit {

struct Field {
    QString name;    // "dialog / objectName (class)"
    QString kind;    // "montant", "nombre entier", …, or "non marqué"
    QString bounds;  // "0 à 100 000 000 000"
    bool marked = false;
    bool cell = false;  // a grid cell's editor
    QStringList probes;  // the values typed
};

struct Result {
    QList<Field> fields;
    QStringList faults;  // "name : what"
};

// Every numeric input shown under `root`, each typed with the three values.
Result checkFields(QWidget* root);

// Every numeric input of every window shown (the main one and its dialogs), against the demo back
// end of `pages`: each field to `onField`, each fault and each write sent meanwhile to `problems`
// under `where`. Answers how many fields it typed into.
int checkShown(DemoPageWalk& pages, const QString& where, QStringList& problems,
               const std::function<void(const Field&)>& onField);

// One line per field: "name — kind (bounds)[, cellule]".
QString describe(const Field& field);

// The values typed into each field.
QStringList probes();

// Every source file (from the repository's root: "src/features/…/x.cpp") that attaches a numeric
// rule to a field or makes the spec of one, read from the source tree.
QStringList inventory();
// The source files the fields checked since the start of the run came from.
QStringList reached();
// The files of the inventory that no field checked since the start of the run came from.
QStringList unreached();

// Whether a line edit looks numeric to the heuristics (marked or not).
bool looksNumeric(const QWidget* edit);

void install();
void resetForTest();
QStringList findings();

}  // namespace NumericAudit
