#include "core/navigation/dialogs.h"

#include "core/navigation/write_in_flight.h"

#include "core/navigation/click_shield.h"
#include "core/navigation/dialog_fit.h"
#include "core/utils/mnemonics.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

namespace {

struct DialogAwaiter {
    QPointer<QDialog> dialog;
    int result = QDialog::Rejected;
    QMetaObject::Connection finished;
    QMetaObject::Connection destroyed;

    bool await_ready() const { return dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> h) {
        finished =
            QObject::connect(dialog.data(), &QDialog::finished, QCoreApplication::instance(), [this, h](int code) {
                QObject::disconnect(finished);
                QObject::disconnect(destroyed);
                result = code;
                h.resume();
            });
        // `destroyed` comes from inside the dialog's (and often its owner's) destructor: the caller
        // resumes from the event loop, once both are gone and its guards say so.
        destroyed = QObject::connect(dialog.data(), &QObject::destroyed, QCoreApplication::instance(), [this, h] {
            QObject::disconnect(finished);
            QObject::disconnect(destroyed);
            result = QDialog::Rejected;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        });
    }
    int await_resume() const { return result; }
};

}  // namespace

namespace Dialogs {

// A dialog destroyed while open completes Rejected from the event loop, after its destruction.
QCoro::Task<int> open(QDialog* dialog, SourceOrigin::Where where) {
    QPointer<QDialog> guard(dialog);
    WriteInFlight::noteOrigin(dialog, where);
    ClickShield::watch();
    DialogFit::watch();
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // A named awaiter: GCC 12 mis-destroys aggregate temporaries inside co_await.
    DialogAwaiter awaiter{guard, QDialog::Rejected, {}, {}};
    const int result = co_await awaiter;
    if (guard) {
        // Closed by a click on it: the rest of that click stays off the window behind.
        ClickShield::shieldLastPressOn(guard);
        guard->deleteLater();
    }
    co_return result;
}

QDialog* makeBottomSheet(QWidget* parent, QWidget* content) {
    auto* sheet = new QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint);
    sheet->setObjectName(QStringLiteral("bottomSheet"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(16, 12, 16, 16);
    auto* handle = new QWidget(sheet);
    handle->setObjectName(QStringLiteral("bottomSheetHandle"));
    handle->setFixedSize(40, 4);
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    content->setParent(sheet);
    layout->addWidget(content);
    if (QWidget* win = parent ? parent->window() : nullptr) {
        const QRect area = win->geometry();
        const int width = std::min(area.width(), 720);
        sheet->resize(width, std::min(sheet->sizeHint().height(), int(area.height() * 0.9)));
        sheet->move(area.x() + (area.width() - width) / 2, area.bottom() - sheet->height());
    }
    return sheet;
}

QCoro::Task<bool> confirm(QWidget* parent, QString title, QString text, QString confirmLabel, QString cancelLabel,
                          bool destructive) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    auto* body = new QLabel(text, dialog);
    // Plain text: a question may quote outside text (a school's name) that must not be read as HTML.
    heading->setTextFormat(Qt::PlainText);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Labels are plain texts: an "&" in one shows as written.
    auto* cancel = new QPushButton(Mnemonics::escaped(cancelLabel), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("flat", true);
    cancel->setProperty("variant", QStringLiteral("text"));  // "Annuler" then the filled action, as every dialog
    auto* ok = new QPushButton(Mnemonics::escaped(confirmLabel), dialog);
    ok->setObjectName(QStringLiteral("confirmButton"));
    if (destructive) ok->setProperty("destructive", true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    co_return co_await open(dialog) == QDialog::Accepted;
}

}  // namespace Dialogs
