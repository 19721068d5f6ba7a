/*
 * Runs a password request between two setBusy calls and turns the outcome into a message, closing
 * the page only on success.
 */
#include "features/auth/presentation/pages/password_page_request.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"

#include <QPointer>
#include <QWidget>

#include <optional>

QCoro::Task<> runPasswordPageRequest(QWidget* page, std::function<void(bool)> setBusy,
                                     std::function<QCoro::Task<>()> startRequest, QString successMessage,
                                     std::function<bool(const std::exception&)> showFailure) {
    QPointer<QWidget> self(page);
    setBusy(true);
    std::optional<QString> failure;
    bool failed = false;
    try {
        co_await startRequest();
    } catch (const std::exception& e) {
        failed = true;
        // The order matters: the handler may use the page, so the page is tested first. The
        // general message is kept only when no handler showed the failure.
        if (!self || !showFailure || !showFailure(e)) failure = UserFacingError::message(e);
    }
    if (!self) co_return;
    setBusy(false);
    if (failure) SnackBar::error(page, *failure);
    // `failed` is separate from `failure` because an error shown by the handler leaves `failure`
    // empty, yet must not count as success.
    if (failed) co_return;
    SnackBar::show(page, successMessage);
    if (Navigator* navigator = Navigator::of(page)) navigator->popRoute(page, true);
}
