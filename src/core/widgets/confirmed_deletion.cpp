/*
 * Runs a deletion as one coroutine: ask, mark the row, send, announce, reload, unmark. The page
 * can be destroyed during any wait, so a QPointer to it is tested after each one before the page
 * or its set is used.
 */
#include "core/widgets/confirmed_deletion.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<bool> confirmDeletion(QWidget* parent, QString title, QString question) {
    const QString confirm = QStringLiteral("Supprimer");
    const QString cancel = QStringLiteral("Annuler");
    co_return co_await Dialogs::confirm(parent, title, question, confirm, cancel, true);
}

// The texts and callbacks are taken by value, so they stay alive in the coroutine while it is
// suspended.
QCoro::Task<> deleteAfterConfirmation(QWidget* page, QSet<qint64>* deleting, ConfirmedDeletion deletion,
                                      std::function<QCoro::Task<>()> send, std::function<QCoro::Task<>()> reload,
                                      std::function<void()> marked) {
    // The set lives in the page: it is only touched while the page does.
    if (deleting->contains(deletion.id)) co_return;
    QPointer self(page);
    const bool yes = co_await confirmDeletion(page, deletion.dialogTitle, deletion.question);
    if (!self || !yes) co_return;
    deleting->insert(deletion.id);
    marked();
    try {
        co_await send();
        if (!self) co_return;
        SnackBar::success(page, deletion.success);
        co_await reload();
        if (!self) co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(page, UserFacingError::message(std::current_exception()));
    }
    // Success and failure both arrive here; only a destroyed page skips it.
    deleting->remove(deletion.id);
    marked();
}
