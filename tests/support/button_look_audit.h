// "Annuler" is the way out of a form or a dialog: it is drawn as a text or outlined button (or a
// flat one), never filled like the action beside it, which the user must be able to tell apart.
#pragma once

#include <QStringList>

class QWidget;

namespace ButtonLookAudit {

// The visible "Annuler" buttons under `root` drawn as a filled action, one line each:
// "objectName (Class) dans parent > parent…". Empty when there is none.
QStringList cancelsDrawnAsActions(QWidget* root);
// The same for every visible window of the app (the main window, its dialogs).
QStringList cancelsDrawnAsActionsOnScreen();

}  // namespace ButtonLookAudit
