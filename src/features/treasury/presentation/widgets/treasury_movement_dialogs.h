// The dialogs of the movement actions: the rejection reason and the credit repayment. Each runs
// its request while it is open: a refusal is shown in the dialog with what was typed kept, only an
// accepted request closes it, and the confirm button stays off while the request runs.
//
// Children: "rejectDialog" ("rejectReason", "rejectMessage", "rejectCancel", "rejectConfirm");
// "repayDialog" ("repayAmount", "repayHelp", "repayMessage", "repayCancel", "repayConfirm").
#pragma once

#include "core/utils/money_cents.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDialog>

#include <functional>
#include <optional>

class TreasuryActionDialog : public QDialog {
    Q_OBJECT
public:
    // The request: none when accepted, else the French text of its failure.
    using Send = std::function<QCoro::Task<std::optional<QString>>()>;

protected:
    TreasuryActionDialog(const QString& objectName, const QString& prefix, const QString& title,
                         const QString& confirmLabel, QWidget* parent);
    QCoro::Task<> confirm(Send send);
    void setMessage(const QString& text);

    QLabel* m_message;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    bool m_running = false;
};

class TreasuryRejectDialog : public TreasuryActionDialog {
    Q_OBJECT
public:
    // "Rejeter — <subject>"; `send` gets the reason trimmed (never blank).
    TreasuryRejectDialog(const QString& subject, std::function<QCoro::Task<std::optional<QString>>(QString)> send,
                         QWidget* parent);
    QString reason() const;

private:
    QPlainTextEdit* m_reason;
};

class TreasuryRepayDialog : public TreasuryActionDialog {
    Q_OBJECT
public:
    // Opens on `initialText`; "Reste : <remaining>" under the field. `send` gets an amount above 0
    // and at most `remaining` (when it is known): a register cannot take back more than it lent.
    // Anything else keeps the dialog open with its message (the remaining amount named) and sends
    // nothing.
    TreasuryRepayDialog(const QString& subject, const QString& initialText, const QString& remainingText,
                        std::optional<MoneyCents> remaining,
                        std::function<QCoro::Task<std::optional<QString>>(MoneyCents)> send, QWidget* parent);

private:
    QLineEdit* m_amount;
};
