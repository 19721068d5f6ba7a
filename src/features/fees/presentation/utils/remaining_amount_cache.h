// What one tranche still lacks for one student, worked out from all the student's payments (one
// request) and shared by every payments page of the run: requests made while the answer is on its
// way share it, and an answer is kept 300 s. A failure is never kept, and "not known" (the request
// failed or timed out, the student has no UUID) is none, never a guess such as 0 or the full amount.
#pragma once

#include "features/fees/data/models/class_installment_model.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace RemainingAmountCache {

inline constexpr std::chrono::seconds kKeepFor{300};
inline constexpr std::chrono::seconds kFetchTimeout{10};

// Cents, floored at 0; none when not known.
QCoro::Task<std::optional<qint64>> remainingCents(qint64 studentId, std::optional<QString> studentApiId,
                                                  ClassInstallmentModel installment);
// Every change of a payment makes the kept answers stale.
void clear();
// Sends a change of a payment, then forgets the kept answers. None once it succeeded, else the
// French message of what `send` threw (the dialog that asked shows it and stays open).
QCoro::Task<std::optional<QString>> sendChange(std::function<QCoro::Task<>()> send);

}  // namespace RemainingAmountCache
