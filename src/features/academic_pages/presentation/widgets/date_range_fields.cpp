/*
 * Keeps an optional start and end day and shows them on two flat buttons. A click is passed on as
 * a signal, so the owner decides the bounds and calls pickStart or pickEnd, which wait for the
 * calendar and store the answer. The end depends on the start: pickEnd refuses to open without
 * one, and pickStart may clear the end. Whatever changes m_start or m_end calls refresh()
 * afterwards, since the button texts are not bound to the fields.
 */
#include "features/academic_pages/presentation/widgets/date_range_fields.h"

#include "features/academic/domain/date_range_validation.h"

#include "core/navigation/snack_bar.h"
#include "core/widgets/date_picker.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPushButton* dayButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
    return button;
}

}  // namespace

DateRangeFields::DateRangeFields(const QString& prefix, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Date de début *"), this));
    m_startButton = dayButton(prefix + QStringLiteral("StartButton"), this);
    column->addWidget(m_startButton);
    column->addWidget(new QLabel(QStringLiteral("Date de fin *"), this));
    m_endButton = dayButton(prefix + QStringLiteral("EndButton"), this);
    column->addWidget(m_endButton);
    connect(m_startButton, &QPushButton::clicked, this, &DateRangeFields::startClicked);
    connect(m_endButton, &QPushButton::clicked, this, &DateRangeFields::endClicked);
    refresh();
}

void DateRangeFields::setDays(std::optional<QDate> start, std::optional<QDate> end) {
    m_start = start;
    m_end = end;
    refresh();
}

void DateRangeFields::refresh() {
    auto show = [](QPushButton* button, const std::optional<QDate>& day) {
        button->setText(day ? DateRangeValidation::formatDate(*day) : QStringLiteral("Sélectionner une date"));
        QPalette palette = button->palette();
        // Both colours come from palette roles that are left untouched here, so repeated calls can
        // switch between the normal and the placeholder look.
        palette.setColor(QPalette::ButtonText,
                         day ? palette.color(QPalette::WindowText) : palette.color(QPalette::PlaceholderText));
        button->setPalette(palette);
    };
    show(m_startButton, m_start);
    show(m_endButton, m_end);
}

QCoro::Task<> DateRangeFields::pickStart(QDate initial, QDate first, QDate last) {
    QPointer self(this);
    const QString title = QStringLiteral("Date de début");
    const std::optional<QDate> day = co_await DatePicker::pick(this, title, initial, first, last);
    // The widget may be destroyed while the calendar is open, so self is tested before a member is
    // touched. Without a day, both stored days stay as they were.
    if (!self || !day) co_return;
    m_start = *day;
    // With an end of 10 June, a new start of 12 June clears it, while a start of 1 June keeps it.
    if (m_end && *m_end < *day) m_end.reset();
    refresh();
}

QCoro::Task<> DateRangeFields::pickEnd(std::function<QDate(QDate first)> initial, QDate last, QString noRoom) {
    if (!m_start) {
        SnackBar::validation(this, QStringLiteral("Veuillez d'abord sélectionner la date de début"));
        co_return;
    }
    // Calendar days, so that a change of clock time cannot shift the bound.
    const QDate first = m_start->addDays(1);
    // A start on the last allowed day leaves no end: start and last both 30 June give a first of 1
    // July, so noRoom is shown and no calendar opens.
    if (first > last) {
        SnackBar::validation(this, noRoom);
        co_return;
    }
    QPointer self(this);
    const QString title = QStringLiteral("Date de fin");
    const QDate opened = initial(first);
    const std::optional<QDate> day = co_await DatePicker::pick(this, title, opened, first, last);
    if (!self || !day) co_return;
    m_end = *day;
    refresh();
}
