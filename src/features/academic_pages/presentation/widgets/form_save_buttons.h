// The "Annuler" / "Enregistrer" row that ends a catalogue form card. While a save runs both are
// off and the save button shows a spinner in place of its text; its outcome is told in a snack bar.
//
// Children (of the card): "<prefix>FormCancel", "<prefix>FormSave", "<prefix>FormSpinner".
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

class CircularSpinner;
class QBoxLayout;
class QPushButton;
class QWidget;

struct FormSaveButtons {
    QPushButton* cancel = nullptr;
    QPushButton* save = nullptr;
    CircularSpinner* spinner = nullptr;

    // Adds the row at the end of `column`; the buttons belong to `card`.
    static FormSaveButtons add(QBoxLayout* column, const QString& prefix, QWidget* card, std::function<void()> onCancel,
                               std::function<void()> onSave);
    void setSaving(bool saving) const;
    // Awaits `sending`, then shows `success`, or the error's message, over `card`. Answers whether
    // it was sent; once `card` is gone nothing is shown and the answer is false.
    static QCoro::Task<bool> report(QWidget* card, QCoro::Task<> sending, QString success);
};
