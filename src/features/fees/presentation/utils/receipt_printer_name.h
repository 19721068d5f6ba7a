// The name printed after "Par" on a receipt: the signed-in user's display name.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

#include <optional>

class UserModel;

// The user of the signed-in session (the user cubit's, else the sign-in state's) found from
// `context`; none when no name can be found.
std::optional<QString> receiptPrinterName(const QWidget* context);

namespace ReceiptPrinterName {
// The person's first and last name, else the person's name, the user's name, the e-mail.
std::optional<QString> displayName(const UserModel& user);
}  // namespace ReceiptPrinterName
