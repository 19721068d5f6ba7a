#include "core/widgets/date_picker.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_theme.h"
#include "core/widgets/picker_buttons.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

// Enter in the header's year field: the field is left for the days (leaving it applies the
// year), and the key stops there.
class YearEnterFilter : public QObject {
public:
    explicit YearEnterFilter(QCalendarWidget* calendar) : QObject(calendar), m_calendar(calendar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (auto* year = qobject_cast<QAbstractSpinBox*>(watched)) {
            year->interpretText();
            emit year->editingFinished();  // what leaving the field does: the calendar applies it
        }
        if (auto* grid = m_calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")))
            grid->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QCalendarWidget* m_calendar;
};

QCalendarWidget* calendar(const QString& name, QDate initial, QDate first, QDate last, QWidget* parent) {
    auto* c = new QCalendarWidget(parent);
    c->setObjectName(name);
    c->setLocale(QLocale(QLocale::French, QLocale::France));
    c->setDateRange(first, last);
    c->setSelectedDate(std::clamp(initial.isValid() ? initial : last, first, last));
    c->setGridVisible(false);
    // No small date editor on typing: it starts from the day the calendar was built on, not from
    // the day shown, and applies after a pause ("OK" pressed meanwhile kept the old day). Days are
    // chosen with the mouse, the arrows and Page Up/Down, months and years in the header.
    c->setDateEditEnabled(false);
    // The month and year of the header in the theme's text colour on its primary band: the
    // application's tool-button colour would be blue on blue.
    const AppTheme& theme = AppTheme::current();
    // The year typed in the header is an input: dark text on the input's own fill, not the
    // band's white on a white field; without the form fields' 14 px padding and large type, which
    // the band's height cut at the top and bottom of the digits.
    c->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                                    "#qt_calendar_navigationbar QToolButton { color: %2; font-weight: 600; }"
                                    "#qt_calendar_navigationbar QToolButton:hover { background: %3; }"
                                    "#qt_calendar_navigationbar QSpinBox { color: %4; background: %5; "
                                    "selection-color: %2; selection-background-color: %1; padding: 0px 6px; "
                                    "border: none; border-radius: 4px; font-size: 15px; font-weight: 600; "
                                    "min-height: 0px; }")
                         .arg(theme.primary.name(), theme.onPrimary.name(), theme.primary.darker(115).name(),
                              theme.onSurface.name(), theme.surface.name()));
    // A month or a year chosen in the header moves the chosen day with it (same day, clamped to the
    // month and the range): "OK" returns the day the calendar shows as chosen, never the one it
    // opened on.
    QObject::connect(c, &QCalendarWidget::currentPageChanged, c, [c](int year, int month) {
        const QDate selected = c->selectedDate();
        if (selected.isValid() && selected.year() == year && selected.month() == month) return;
        const int day = selected.isValid() ? selected.day() : 1;
        const QDate target(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
        c->setSelectedDate(std::clamp(target, c->minimumDate(), c->maximumDate()));
    });
    // Enter in the year field applies the year and goes back to the days; it does not close the
    // dialog.
    if (auto* year = c->findChild<QWidget*>(QStringLiteral("qt_calendar_yearedit")))
        year->installEventFilter(new YearEnterFilter(c));
    return c;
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
    PickerButtons::add(dialog, layout, QStringLiteral("datePicker"));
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
    PickerButtons::add(dialog, layout, QStringLiteral("dateRangePicker"), confirmLabel);
    QPointer<QCalendarWidget> startGuard(start);
    QPointer<QCalendarWidget> endGuard(end);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !startGuard || !endGuard) co_return std::nullopt;
    co_return DateRange{startGuard->selectedDate(), endGuard->selectedDate()};
}

}  // namespace DatePicker
