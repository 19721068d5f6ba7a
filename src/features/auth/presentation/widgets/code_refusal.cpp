/*
 * Turns a refused code into a message under its field and a snack bar that can send a new one.
 * Errors without an "otp_code" message are left to the caller.
 */
#include "features/auth/presentation/widgets/code_refusal.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/widgets/server_field_errors.h"

#include <QPointer>
#include <QWidget>

namespace CodeRefusal {

bool show(QWidget* page, CustomTextField* codeField, const std::exception& error, std::function<void()> sendNewCode) {
    const auto* api = dynamic_cast<const ApiException*>(&error);
    const std::optional<QString> message = api ? ServerFieldErrors::messageOf(api->errors(), "otp_code") : std::nullopt;
    // Nothing has been shown yet at this point, so the caller can report the error itself without
    // a double message.
    if (!message) return false;
    if (codeField) codeField->setExternalError(message);
    // The action may be pressed after the page is gone; the QPointer is then null and nothing is
    // sent.
    QPointer<QWidget> alive(page);
    SnackBar::Action action;
    action.label = QStringLiteral("Renvoyer le code");
    action.onPressed = [alive, send = std::move(sendNewCode)] {
        if (alive && send) send();
    };
    // It stays until taken or closed: a spent code is no use, the person needs the new one.
    action.persistent = true;
    action.scope = page;
    SnackBar::showWithAction(page, *message, std::move(action), SnackBar::Kind::Error);
    return true;
}

}  // namespace CodeRefusal
