/*
 * Builds a dialog around a time field, suspends the caller's coroutine until the dialog closes,
 * then turns the outcome into an optional time. The dialog owns the widgets made here, so after
 * the wait the field is reached through a guarded pointer.
 */
#include "core/widgets/time_picker.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_icons.h"
#include "core/widgets/picker_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>

namespace TimePicker {

// `title` and `initial` are taken by value so that the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<std::optional<QTime>> pick(QWidget* parent, QString title, std::optional<QTime> initial) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("timePickerDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("timePickerTitle"));
    heading->setProperty("role", QStringLiteral("titleSmall"));
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    // Seconds are dropped: 14:35:50 opens at 14:35. A null or invalid QTime counts as no initial
    // time.
    const QTime start = initial && initial->isValid() ? QTime(initial->hour(), initial->minute()) : QTime(8, 0);
    auto* edit = new QTimeEdit(start, dialog);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    // The field's own arrows are squeezed to a sliver by the app's field padding: two buttons of
    // their own beside it step the hours or minutes (the part the cursor is in), as the arrow keys
    // and the wheel still do in the field.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(2);
    // Adds each button to `steps` as it is made, so the order of the two calls below puts up above
    // down.
    const auto stepButton = [dialog, steps](const char* name, const char* icon, const QString& tip) {
        auto* button = new QToolButton(dialog);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(AppIcons::icon(QString::fromLatin1(icon)));
        button->setToolTip(tip);
        button->setIconSize(QSize(22, 22));
        button->setAutoRepeat(true);
        button->setMinimumSize(36, 26);
        steps->addWidget(button);
        return button;
    };
    QToolButton* up = stepButton("timePickerUp", "expand_less", QStringLiteral("Plus tard"));
    QToolButton* down = stepButton("timePickerDown", "expand_more", QStringLiteral("Plus tôt"));
    // `edit` is also the connection's context: once it is destroyed the lambda, which holds a bare
    // pointer, can't run.
    QObject::connect(up, &QToolButton::clicked, edit, [edit] { edit->stepUp(); });
    QObject::connect(down, &QToolButton::clicked, edit, [edit] { edit->stepDown(); });
    row->addLayout(steps);
    layout->addLayout(row);
    PickerButtons::add(dialog, layout, QStringLiteral("timePicker"));
    // The dialog, and the field with it, may be destroyed during the wait; the guard then reads
    // null and the result is none, even on an accepted code.
    QPointer<QTimeEdit> guard(edit);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !guard) co_return std::nullopt;
    const QTime chosen = guard->time();
    co_return QTime(chosen.hour(), chosen.minute());
}

}  // namespace TimePicker
