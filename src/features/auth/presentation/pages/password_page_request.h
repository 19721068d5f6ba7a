// The last step shared by the two password pages: the request that sets the new password.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

// Shows the page busy through setBusy while the request started by startRequest runs, then
// either the error in a snack bar, or the success message and the page's route closed with true.
// Nothing is touched once the page is gone, so startRequest must capture copies, never the page.
// `showFailure`, when given, is offered the failure first (while the page is still shown) and
// answers whether it showed it itself.
QCoro::Task<> runPasswordPageRequest(QWidget* page, std::function<void(bool)> setBusy,
                                     std::function<QCoro::Task<>()> startRequest, QString successMessage,
                                     std::function<bool(const std::exception&)> showFailure = {});
