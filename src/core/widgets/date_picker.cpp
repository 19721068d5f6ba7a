#include "core/widgets/date_picker.h"

#include "core/navigation/dialogs.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

QCalendarWidget* calendar(const QString& name, QDate initial, QDate first, QDate last, QWidget* parent) {
    auto* c = new QCalendarWidget(parent);
    c->setObjectName(name);
    c->setLocale(QLocale(QLocale::French, QLocale::France));
    c->setDateRange(first, last);
    c->setSelectedDate(std::clamp(initial.isValid() ? initial : last, first, last));
    c->setGridVisible(false);
    return c;
}

// "Annuler" and "OK" at the right, ending the dialog.
void addButtons(QDialog* dialog, QBoxLayout* layout, const QString& prefix,
                const QString& okLabel = QStringLiteral("OK")) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    cancel->setProperty("variant", "text");
    auto* ok = new QPushButton(okLabel, dialog);
    ok->setObjectName(prefix + QStringLiteral("Ok"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
}

}  // namespace

namespace DatePicker {

QCoro::Task<std::optional<QDate>> pick(QWidget* parent, QString title, QDate initial, QDate first, QDate last) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("datePickerDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* days = calendar(QStringLiteral("datePickerCalendar"), initial, first, last, dialog);
    layout->addWidget(days);
    addButtons(dialog, layout, QStringLiteral("datePicker"));
    QObject::connect(days, &QCalendarWidget::activated, dialog, &QDialog::accept);
    QPointer<QCalendarWidget> guard(days);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->selectedDate();
}

QCoro::Task<std::optional<DateRange>> pickRange(QWidget* parent, QString title, DateRange initial, QDate first,
                                                QDate last, QString confirmLabel) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("dateRangePickerDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* row = new QHBoxLayout;
    auto* startColumn = new QVBoxLayout;
    auto* endColumn = new QVBoxLayout;
    startColumn->addWidget(new QLabel(QStringLiteral("Du"), dialog));
    endColumn->addWidget(new QLabel(QStringLiteral("Au"), dialog));
    auto* start = calendar(QStringLiteral("dateRangeStartCalendar"), initial.start, first, last, dialog);
    auto* end = calendar(QStringLiteral("dateRangeEndCalendar"), initial.end, first, last, dialog);
    // The last day follows the first: it cannot be set before it.
    end->setMinimumDate(start->selectedDate());
    QObject::connect(start, &QCalendarWidget::selectionChanged, end,
                     [start, end] { end->setMinimumDate(start->selectedDate()); });
    startColumn->addWidget(start);
    endColumn->addWidget(end);
    row->addLayout(startColumn);
    row->addLayout(endColumn);
    layout->addLayout(row);
    addButtons(dialog, layout, QStringLiteral("dateRangePicker"), confirmLabel);
    QPointer<QCalendarWidget> startGuard(start);
    QPointer<QCalendarWidget> endGuard(end);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !startGuard || !endGuard) co_return std::nullopt;
    co_return DateRange{startGuard->selectedDate(), endGuard->selectedDate()};
}

}  // namespace DatePicker
