// A dialog or a form that sent a write stays until its answer comes: while the write is in
// flight its buttons are disabled, Esc and the window's close icon do nothing, and the back action
// is held by the form's back handler (it asks holds()). The page then always applies the outcome
// (the row, the reload, the message) the write's own code gives it.
//
//     WriteInFlight busy(dialog);  // for as long as the request runs
//     co_await remote.repayLoan(id, amount);
#pragma once

#include <QPointer>
#include <QWidget>

class WriteInFlight {
public:
    explicit WriteInFlight(QWidget* holder);
    ~WriteInFlight();
    WriteInFlight(const WriteInFlight&) = delete;
    WriteInFlight& operator=(const WriteInFlight&) = delete;

    // Whether a write sent from `widget`, or from a dialog or form inside it, is in flight.
    static bool holds(const QWidget* widget);

private:
    QPointer<QWidget> m_holder;
};
