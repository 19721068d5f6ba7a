#include "core/widgets/time_picker.h"

#include "core/navigation/dialogs.h"
#include "core/widgets/picker_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimeEdit>

namespace TimePicker {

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
    const QTime start = initial && initial->isValid() ? QTime(initial->hour(), initial->minute()) : QTime(8, 0);
    auto* edit = new QTimeEdit(start, dialog);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    layout->addWidget(edit);
    PickerButtons::add(dialog, layout, QStringLiteral("timePicker"));
    QPointer<QTimeEdit> guard(edit);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !guard) co_return std::nullopt;
    const QTime chosen = guard->time();
    co_return QTime(chosen.hour(), chosen.minute());
}

}  // namespace TimePicker
