// The foot of a create/edit card, "Annuler" then the save button whose text gives way to a spinner
// while the card saves, and the save itself: the card is marked as saving while the request runs,
// a success is announced and handed on, a failure shows its French message and the card keeps
// what was typed.
//
// Children of the card: "<prefix>Cancel", "<prefix>Save", "<prefix>Spinner".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <functional>

class BusyButtonRing;

class FormSaveButtons : public QObject {
public:
    // Adds the row to `column`; `refresh` redraws the card when the saving state changes.
    FormSaveButtons(QVBoxLayout* column, const QString& prefix, QWidget* card, std::function<void()> onCancel,
                    std::function<void()> onSave, std::function<void()> refresh, bool saveIsDefault = true);

    bool isSaving() const { return m_saving; }
    // Both buttons are disabled while saving, the save button also without `saveAllowed`; it reads
    // `idleText` when not saving.
    void showState(const QString& idleText, bool saveAllowed = true) const;
    // Sends with the card marked as saving. `send` answers the success message; `onSaved(true)`
    // follows it, or `onSaved(false)` alone when the card was closed while the request ran. An
    // empty message says nothing was sent: the card stays as it is, without a word.
    QCoro::Task<> run(std::function<QCoro::Task<QString>()> send, std::function<void(bool stillShown)> onSaved);
    // The same where only a save the card still shows is handed on.
    QCoro::Task<> run(std::function<QCoro::Task<QString>()> send, std::function<void()> onSaved);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

private:
    QWidget* m_card;
    std::function<void()> m_refresh;
    bool m_saving = false;
    QPushButton* m_cancel;
    QPushButton* m_save;
    BusyButtonRing* m_ring;
};
