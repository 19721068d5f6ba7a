// The foot of a form or dialog: a row pushed to the right holding "Annuler" then the save button,
// added to the form's column. The caller wires both buttons (cancel may close a card, reject a
// dialog or go back) and may style them further. A card or panel that gets the row is a form: the
// writes sent from it hold it (WriteInFlight), as a dialog is held.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

#include "core/utils/source_origin.h"

struct SaveCancelRow {
    QHBoxLayout* row;
    QPushButton* cancel;
    QPushButton* save;
};

struct SaveCancelNames {
    QString cancel;  // the object names of the two buttons
    QString save;
    QString saveText = QStringLiteral("Enregistrer");  // empty when the form writes it as it changes
    bool saveIsDefault = true;                       // Enter in the form saves
};

// The buttons are children of `parent`; the row goes at the end of `column`.
SaveCancelRow addSaveCancelRow(QBoxLayout* column, QWidget* parent, const SaveCancelNames& names,
                               SourceOrigin::Where where = SourceOrigin::Where::current());
// The same row at the foot of a dialog, already wired: "Annuler" rejects it, the save button accepts it.
SaveCancelRow addRejectAcceptRow(QBoxLayout* column, QDialog* dialog, const SaveCancelNames& names,
                                 SourceOrigin::Where where = SourceOrigin::Where::current());
