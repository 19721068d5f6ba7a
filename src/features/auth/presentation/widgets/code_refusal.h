// A mailed code the server refused (wrong, expired, or spent by too many tries): its message
// stays under the code field, where the person typed it, and the snack bar that says it stays
// with the offer to send a new code at once.
#pragma once

#include "core/utils/qt_fwd.h"

#include <exception>
#include <functional>

class CustomTextField;

namespace CodeRefusal {

// Shows the refusal and answers true when `error` is the server's answer about the code (its
// "otp_code" field); answers false for any other failure, which the caller shows as usual.
bool show(QWidget* page, CustomTextField* codeField, const std::exception& error, std::function<void()> sendNewCode);

}  // namespace CodeRefusal
