/*
 * Shows a calendar as one painted grid under a header of buttons. The focused day and the format
 * decide which days are visible: firstShown() gives the Monday of the top row and rowCount() the
 * number of weeks, and painting, hit testing, cellRect() and the state of the arrows all start
 * from these two. The grid holds no dates itself but reads the calendar's fields as its friend.
 * The public setters change a field and repaint without a signal; signals come from the click
 * handlers, once the new state is in place.
 */
#include "core/widgets/event_calendar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 28;  // the weekday names
constexpr int kRowHeight = 46;
constexpr double kDotDiameter = 6;
constexpr double kDotGap = 0.5;

const QLocale& french() {
    static const QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

// dayOfWeek() runs from 1 (Monday) to 7 (Sunday): a Wednesday moves by 1 - 3 = -2 days, a Monday
// not at all.
QDate mondayOf(QDate day) { return day.addDays(1 - day.dayOfWeek()); }

}  // namespace

class EventCalendarGrid : public QWidget {
public:
    explicit EventCalendarGrid(EventCalendar* calendar) : QWidget(calendar), m_calendar(calendar) {
        setObjectName(QStringLiteral("eventCalendarGrid"));
        setMouseTracking(false);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The height follows the number of weeks: five rows give 28 + 5 * 46 = 258 pixels. A change of
    // format or focused day can alter it, hence the updateGeometry() calls in those setters.
    QSize sizeHint() const override { return {7 * 40, kHeaderHeight + m_calendar->rowCount() * kRowHeight}; }
    QSize minimumSizeHint() const override { return {7 * 30, sizeHint().height()}; }

    // Both edges of a column are rounded from the exact width, so neighbours meet without a gap.
    // At 300 pixels, column 0 spans 0 to 42 and column 1 spans 42 to 85, one pixel wider.
    QRect cell(int index) const {
        const double width = double(this->width()) / 7.0;
        const int row = index / 7;
        const int column = index % 7;
        return QRect(int(column * width), kHeaderHeight + row * kRowHeight,
                     int((column + 1) * width) - int(column * width), kRowHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = AppTheme::current();
        const double width = double(this->width()) / 7.0;
        QFont small = font();
        FontScale::scale(small, 0.9, 8);
        painter.setFont(small);
        painter.setPen(theme.secondaryText);
        for (int d = 0; d < 7; ++d) {
            const QString name = french().dayName(d + 1, QLocale::ShortFormat);
            painter.drawText(QRectF(d * width, 0, width, kHeaderHeight), Qt::AlignCenter, name);
        }
        painter.setFont(font());
        const QDate first = m_calendar->firstShown();
        const int count = m_calendar->rowCount() * 7;
        const int month = m_calendar->m_focused.month();
        QColor todayFill = theme.primary;
        todayFill.setAlphaF(0.25);
        for (int i = 0; i < count; ++i) {
            const QDate day = first.addDays(i);
            const QRect r = cell(i);
            const bool inRange = day >= EventCalendar::firstDay() && day <= EventCalendar::lastDay();
            // The row height allows 46 - 10 = 36, so the circle is 34 wide unless the column is
            // narrower.
            const double side = std::min(34.0, std::min(double(r.width()), r.height() - 10.0));
            const QRectF circle(r.center().x() - side / 2 + 0.5, r.top() + 4, side, side);
            QColor text = theme.bodyText;
            // The selection wins over today: a day that is both gets the full fill alone.
            if (day == m_calendar->m_selected) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(theme.primary);
                painter.drawEllipse(circle);
                text = theme.onPrimary;
            } else if (day == m_calendar->m_today) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(todayFill);
                painter.drawEllipse(circle);
            }
            // Days of a neighbouring month are paled in the month format only; the week formats
            // can straddle two months with both at full strength. Days outside the range are pale
            // in every format.
            if (!inRange || (m_calendar->m_format == EventCalendar::Format::month && day.month() != month))
                text.setAlphaF(0.35);
            painter.setPen(text);
            painter.drawText(circle, Qt::AlignCenter, QString::number(day.day()));
            const auto it = m_calendar->m_markers.constFind(day);
            if (it == m_calendar->m_markers.constEnd() || it->isEmpty()) continue;
            const int dots = std::min<int>(EventCalendar::kMaxMarkers, int(it->size()));
            const double step = kDotDiameter + 2 * kDotGap;
            // Centres the row of dots. Each takes a step of 6 + 2 * 0.5 = 7 pixels, so three start
            // 10.5 left of the middle, plus the half-pixel gap: they run from 10 pixels left to 10
            // right.
            double x = r.center().x() + 0.5 - dots * step / 2 + kDotGap;
            // This is 38 pixels below the top of the cell, just where a full-size circle (4 + 34)
            // ends.
            const double y = r.bottom() - 1 - kDotDiameter;
            painter.setPen(Qt::NoPen);
            for (int k = 0; k < dots; ++k, x += step) {
                painter.setBrush(it->at(k));
                painter.drawEllipse(QRectF(x, y, kDotDiameter, kDotDiameter));
            }
        }
    }

    // Finds the clicked day by testing the same cells that are painted. Clicks on the weekday
    // names and on days outside the range do nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint p = event->position().toPoint();
        if (p.y() < kHeaderHeight) return;
        const int count = m_calendar->rowCount() * 7;
        for (int i = 0; i < count; ++i) {
            if (!cell(i).contains(p)) continue;
            // The day is worked out before the setters run, because moving the focus can change
            // firstShown() and so the day an index stands for.
            const QDate day = m_calendar->firstShown().addDays(i);
            if (day < EventCalendar::firstDay() || day > EventCalendar::lastDay()) return;
            m_calendar->setSelectedDay(day);
            // A click on a pale day of the next month turns the page here; that emits daySelected
            // but not pageChanged.
            m_calendar->setFocusedDay(day);
            emit m_calendar->daySelected(day);
            return;
        }
    }

private:
    EventCalendar* m_calendar;
};

// The selected day and today are copied from m_focused, which works because it is declared before
// them; all three start on the same date.
EventCalendar::EventCalendar(QWidget* parent)
    : QWidget(parent), m_focused(QDate::currentDate()), m_selected(m_focused), m_today(m_focused) {
    setObjectName(QStringLiteral("eventCalendar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("eventCalendarPrevious"));
    m_previous->setIcon(AppIcons::icon(QStringLiteral("chevron_left")));
    m_previous->setToolTip(QStringLiteral("Précédent"));
    m_previous->setAutoRaise(true);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("eventCalendarNext"));
    m_next->setIcon(AppIcons::icon(QStringLiteral("chevron_right")));
    m_next->setToolTip(QStringLiteral("Suivant"));
    m_next->setAutoRaise(true);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("eventCalendarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    // "septembre 2026" beside the format button and the arrows: on a phone the month goes on two lines.
    m_title->setWordWrap(true);
    QFont titleFont = AppTheme::current().font(AppTheme::TextRole::titleMedium);
    m_title->setFont(titleFont);
    m_formatButton = new QPushButton(this);
    m_formatButton->setObjectName(QStringLiteral("eventCalendarFormat"));
    m_formatButton->setCursor(Qt::PointingHandCursor);
    m_formatButton->setProperty("variant", "outlined");
    header->addWidget(m_previous);
    header->addWidget(m_title, 1);
    header->addWidget(m_formatButton);
    header->addWidget(m_next);
    column->addLayout(header);
    m_grid = new EventCalendarGrid(this);
    column->addWidget(m_grid);
    connect(m_previous, &QToolButton::clicked, this, [this] { turnPage(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { turnPage(1); });
    connect(m_formatButton, &QPushButton::clicked, this, [this] {
        setFormat(m_format == Format::month      ? Format::twoWeeks
                  : m_format == Format::twoWeeks ? Format::week
                                                 : Format::month);
        emit formatChanged(m_format);
    });
    refreshHeader();
}

// Moves the visible page without touching the selection. The geometry is refreshed because two
// months can need different numbers of rows.
void EventCalendar::setFocusedDay(QDate day) {
    day = std::clamp(day, firstDay(), lastDay());
    if (day == m_focused) return;
    m_focused = day;
    refreshHeader();
    m_grid->updateGeometry();
    m_grid->update();
}

// The day is neither clamped nor brought into view: outside the visible weeks it simply has no
// circle until its page is shown.
void EventCalendar::setSelectedDay(QDate day) {
    if (day == m_selected) return;
    m_selected = day;
    m_grid->update();
}

void EventCalendar::setFormat(Format format) {
    if (format == m_format) return;
    m_format = format;
    refreshHeader();
    m_grid->updateGeometry();
    m_grid->update();
}

// Replaces the whole set: a day absent from the new hash loses its dots.
void EventCalendar::setMarkers(QHash<QDate, QList<QColor>> markers) {
    m_markers = std::move(markers);
    m_grid->update();
}

void EventCalendar::setToday(QDate today) {
    m_today = today;
    m_grid->update();
}

QString EventCalendar::monthTitle(QDate day) { return french().toString(day, QStringLiteral("MMMM yyyy")); }

QString EventCalendar::formatLabel(Format format) {
    switch (format) {
        case Format::month:
            return QStringLiteral("Mois");
        case Format::twoWeeks:
            return QStringLiteral("2 semaines");
        case Format::week:
            return QStringLiteral("Semaine");
    }
    return {};
}

// 1 September 2026 is a Tuesday, so that month's grid opens on Monday 31 August.
QDate EventCalendar::firstShown() const {
    if (m_format == Format::month) return mondayOf(QDate(m_focused.year(), m_focused.month(), 1));
    return mondayOf(m_focused);
}

int EventCalendar::rowCount() const {
    if (m_format == Format::week) return 1;
    if (m_format == Format::twoWeeks) return 2;
    const QDate first(m_focused.year(), m_focused.month(), 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    // Counts from the Monday of the first week to that of the last. For September 2026, 31 August
    // to 28 September is 28 days, so 28 / 7 + 1 = 5 rows; a 28-day February that starts on a
    // Monday needs 4.
    return int(mondayOf(first).daysTo(mondayOf(last)) / 7) + 1;
}

QList<QDate> EventCalendar::visibleDays() const {
    QList<QDate> days;
    const QDate first = firstShown();
    for (int i = 0; i < rowCount() * 7; ++i) days << first.addDays(i);
    return days;
}

QRect EventCalendar::cellRect(QDate day) const {
    const qint64 index = firstShown().daysTo(day);
    // Days before the first cell give a negative index, days after the last one an index past the
    // end.
    if (index < 0 || index >= rowCount() * 7) return {};
    return static_cast<EventCalendarGrid*>(m_grid)->cell(int(index));
}

void EventCalendar::turnPage(int direction) {
    // addMonths() shortens the day when the month is too short: 31 January becomes 28 February,
    // and the next turn gives 28 March, not 31.
    QDate next = m_format == Format::month  ? m_focused.addMonths(direction)
                 : m_format == Format::week ? m_focused.addDays(7 * direction)
                                            : m_focused.addDays(14 * direction);
    setFocusedDay(next);
    // Carries the focused day after clamping, which can differ from the day computed above near
    // the ends of the range.
    emit pageChanged(m_focused);
}

// Depends on the focused day and the format, so it has to run after either changes.
void EventCalendar::refreshHeader() {
    m_title->setText(monthTitle(m_focused));
    // The button names the format a tap switches to, as calendar components do.
    const Format nextFormat = m_format == Format::month      ? Format::twoWeeks
                              : m_format == Format::twoWeeks ? Format::week
                                                             : Format::month;
    m_formatButton->setText(formatLabel(nextFormat));
    // An arrow goes off once the grid reaches that end of the range. January 2020 opens on 30
    // December 2019, so there is no way back; December 2100 ends on 2 January 2101, so there is
    // none forward.
    m_previous->setEnabled(firstShown() > firstDay());
    m_next->setEnabled(firstShown().addDays(rowCount() * 7 - 1) < lastDay());
}
