/*
 * Adds the cancel and save row to a card and runs its save as a coroutine. run() sets m_saving and
 * calls the card's refresh callback, which is expected to call showState() so that the buttons
 * follow the flag. The object is a child of the card, so a dead self after the await means that
 * the card is gone and no member may be used. Each path that leaves the card open clears the flag
 * and refreshes again, otherwise the buttons would stay busy.
 */
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/save_cancel_row.h"

#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

FormSaveButtons::FormSaveButtons(QVBoxLayout* column, const QString& prefix, QWidget* card,
                                 std::function<void()> onCancel, std::function<void()> onSave,
                                 std::function<void()> refresh, bool saveIsDefault)
    : QObject(card), m_card(card), m_refresh(std::move(refresh)) {
    const SaveCancelRow row = addSaveCancelRow(
        column, card,
        {prefix + QStringLiteral("Cancel"), prefix + QStringLiteral("Save"), QString(), saveIsDefault});
    m_cancel = row.cancel;
    m_save = row.save;
    m_ring = new BusyButtonRing(m_save, 16, 2);
    m_ring->ring()->setObjectName(prefix + QStringLiteral("Spinner"));
    connect(m_cancel, &QPushButton::clicked, card, [onCancel = std::move(onCancel)] { onCancel(); });
    connect(m_save, &QPushButton::clicked, card, [onSave = std::move(onSave)] { onSave(); });
}

void FormSaveButtons::showState(const QString& idleText, bool saveAllowed) const {
    m_cancel->setEnabled(!m_saving);
    m_ring->setBusy(m_saving);
    // The idle text and the enabled state wait until the save is over, so a refresh in the middle
    // of one cannot re-enable the button.
    if (m_saving) return;
    m_save->setText(idleText);
    m_save->setEnabled(saveAllowed);
}

QCoro::Task<> FormSaveButtons::run(std::function<QCoro::Task<QString>()> send,
                                   std::function<void(bool stillShown)> onSaved) {
    QPointer self(this);  // dies with the card
    m_saving = true;
    m_refresh();
    try {
        const QString success = co_await send();
        // The request succeeded but the card is closed: the caller still learns of it, for
        // instance to reload a list, and no message is shown.
        if (!self) {
            if (onSaved) onSaved(false);
            co_return;
        }
        // Nothing saved: the person went back to the card (a save that met another one's).
        if (success.isEmpty()) {
            m_saving = false;
            m_refresh();
            co_return;
        }
        SnackBar::success(m_card, success);
        // The flag is cleared and the card redrawn before the callback, because onSaved may close
        // the card; nothing of this object is used after it.
        m_saving = false;
        m_refresh();
        if (onSaved) onSaved(true);
        co_return;
    } catch (...) {
        // A failure after the card was closed is dropped without a message or a callback.
        if (!self) co_return;
        SnackBar::error(m_card, UserFacingError::message(std::current_exception()));
    }
    m_saving = false;
    m_refresh();
}

QCoro::Task<> FormSaveButtons::run(std::function<QCoro::Task<QString>()> send, std::function<void()> onSaved) {
    // Wraps the callback so that a save finishing after the card closed, stillShown being false,
    // is not handed on.
    std::function<void(bool)> whenShown = [onSaved = std::move(onSaved)](bool stillShown) {
        if (stillShown && onSaved) onSaved();
    };
    return run(std::move(send), std::move(whenShown));
}
