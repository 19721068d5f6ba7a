// Dialogs and bottom sheets are shown with open() and awaited, never exec()'d.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include "core/utils/source_origin.h"

namespace Dialogs {

// Opens `dialog` window-modal and completes with its result code (QDialog::Rejected when it
// was destroyed while open). The dialog is deleted later: read its fields right after the
// co_await, before awaiting anything else.
QCoro::Task<int> open(QDialog* dialog, SourceOrigin::Where where = SourceOrigin::Where::current());

// Wraps `content` in a sheet that rises from the bottom of the parent's window.
// The content's own buttons end the sheet through QDialog::done on its window().
QDialog* makeBottomSheet(QWidget* parent, QWidget* content);

// A question with two answers; true when the confirm button was chosen.
QCoro::Task<bool> confirm(QWidget* parent, QString title, QString text, QString confirmLabel,
                          QString cancelLabel = QStringLiteral("Annuler"), bool destructive = false);

}  // namespace Dialogs
