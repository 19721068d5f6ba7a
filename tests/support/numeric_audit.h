// Every amount, count or score typed anywhere goes through the core's number field (NumericField):
// its kind and bounds refuse, with a French message, what cannot be such a value. The audit finds
// the numeric inputs shown under a root by the mechanism's mark and, to catch those that bypass
// it, by what makes a field look numeric: a validator, a numeric keyboard, a numeric placeholder
// ("0", "Ex: 150000"), a spin box, and the editors of a grid's editable cells. Each is typed, as
// the user types, "abc", "-3" (where negative makes no sense) and a 12-digit value (where an
// amount, a count or a score cannot be that large); each must be refused: not kept as typed, or
// kept and named by the field's message (for a grid cell, the model's NumericField::ErrorRole,
// or the cell keeping its value). The field gets its text back afterwards.
//
// `install` (test main) also watches every line edit any test shows: one that looks numeric
// without the mark fails the running test, and a marked one whose spec would take one of the
// three values too. With VELTRA_NUMERIC_INVENTORY set to a file, each marked field seen is
// appended to it (window, name, kind, bounds), one line each.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// One line per field: "name — kind (bounds)[, cellule]".
QString describe(const Field& field);

// Whether a line edit looks numeric to the heuristics (marked or not).
bool looksNumeric(const QWidget* edit);

void install();
void resetForTest();
QStringList findings();

}  // namespace NumericAudit
