// Before a payment is collected on a tranche: what the student still owes on it is read again
// from the server, never decided on the figure the card showed.
#pragma once

#include "features/fees/data/models/class_installment_model.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

namespace CollectRecheck {

// When what is left moved since `shownCents` was shown, the person sees both and goes on with the
// server's, or goes back (false). Throws, with the French reason, when `amountCents` is above what
// is left now; a remainder that cannot be read leaves the decision to the server.
// `submission` names the payment: sent again after an answer that never came, it is the same
// payment, checked once (what is left may already count its first try).
QCoro::Task<bool> beforeCollect(QWidget* screen, qint64 studentId, std::optional<QString> studentApiId,
                                ClassInstallmentModel installment, qint64 shownCents, qint64 amountCents,
                                QString symbol, QString submission);

}  // namespace CollectRecheck
