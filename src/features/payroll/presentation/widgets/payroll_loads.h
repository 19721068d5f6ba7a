// How a payroll tab reads several lists at once: every request it started is awaited to its end
// (none is left running unseen), and the first failure in the order awaited is the one reported.
// Also the one read of the payroll currency's label that the forms share.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <optional>

class PayrollRemoteDataSource;

namespace PayrollLoads {

// Awaits `task` into `into`; its failure is kept in `failure` unless an earlier one is there.
// The caller awaits this at once, while the three outlive it.
template <typename T>
QCoro::Task<> settle(QCoro::Task<T>& task, T& into, std::exception_ptr& failure) {
    try {
        into = co_await std::move(task);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

// The same for a task that answers nothing.
inline QCoro::Task<> settle(QCoro::Task<>& task, std::exception_ptr& failure) {
    try {
        co_await std::move(task);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

// The label of the school's payroll currency from its payroll settings; none when no currency is
// set or the settings cannot be read (the amounts then show no currency).
QCoro::Task<std::optional<QString>> payrollCurrencyLabel(PayrollRemoteDataSource remote, QString degreeSchoolId);

}  // namespace PayrollLoads
