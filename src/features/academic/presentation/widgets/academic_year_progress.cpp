/*
 * Shows how much of the current school year has elapsed, as a card with a title, a percentage
 * badge, a bar and the two dates. The first showing of the card, or a press on the retry button,
 * starts an asynchronous load that records its outcome in members. The refresh step then rebuilds
 * the whole body from those members, so state must be set before it is called. A palette change
 * goes through the same rebuild, because colours are fixed into the widgets when they are made.
 */
#include "features/academic/presentation/widgets/academic_year_progress.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/domain/calendar_date.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/first_show.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The 8-pixel bar with rounded ends: a faint track and the elapsed share in a gradient.
class YearProgressBar : public QWidget {
public:
    // The percentage and colour are fixed for the life of the bar; a new value means a new bar,
    // which the card's refresh creates.
    YearProgressBar(double percent, QColor colour, QWidget* parent)
        : QWidget(parent), m_percent(percent), m_colour(colour) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track = rect();
        const double radius = track.height() / 2;
        p.setBrush(AppTheme::current().isDark ? WidgetTones::withOpacity(Qt::white, 0.10)
                                              : WidgetTones::withOpacity(Qt::black, 0.10));
        p.drawRoundedRect(track, radius, radius);
        // The share is limited to the track: on a 200-pixel bar, 25 fills 50 pixels, 120 fills all
        // 200 and a negative value fills none.
        const double fill = track.width() * std::clamp(m_percent / 100.0, 0.0, 1.0);
        if (fill <= 0) return;
        // The gradient ends at the tip of the fill, not of the track, so even a short fill shows
        // the full fade.
        QLinearGradient gradient(track.topLeft(), QPointF(track.left() + fill, track.top()));
        gradient.setColorAt(0, m_colour);
        gradient.setColorAt(1, WidgetTones::withOpacity(m_colour, 0.7));
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(track.left(), track.top(), fill, track.height()), radius, radius);
    }

private:
    double m_percent;
    QColor m_colour;
};

// The parent owns the returned label. The object name is set only when one is given.
QLabel* text(const QString& value, const QString& role, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // the year's title and the server's message as written
    label->setText(value);
    label->setProperty("role", role);
    label->setWordWrap(true);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

AcademicYearProgress::AcademicYearProgress(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this)) {
    // The style sheet built in applyTheme selects the card by this name, so the two must change
    // together.
    setObjectName(QStringLiteral("academicYearProgress"));
    m_layout->setContentsMargins(16, 14, 16, 14);
    m_layout->setSpacing(0);
    applyTheme();
    refresh();
    EntranceAnimation::play(this, {.dy = -100, .durationMs = 600, .delayMs = 100});
    // Not awaited: the card shows its spinner meanwhile.
    FirstShow::call(this, [this] { loadCurrentSchoolYear(); });
}

double AcademicYearProgress::progressPercentage(const SchoolYearModel& year, const QDate& today) {
    return year.progressPercentage(today);
}

// Each limit belongs to the band above it: 32.9 is green, 33 is orange and 66 is red.
QColor AcademicYearProgress::colourFor(double percent) {
    if (percent < 33) return QColor(0x4C, 0xAF, 0x50);  // green
    if (percent < 66) return QColor(0xFF, 0x98, 0x00);  // orange
    return QColor(0xF4, 0x43, 0x36);                    // red
}

QString AcademicYearProgress::formatDate(const QDate& date) {
    // The accented names are multi-byte in these char strings, hence the fromUtf8 below.
    static const char* const kMonths[] = {"Jan",  "Fév", "Mar", "Avr", "Mai", "Juin",
                                          "Juil", "Aoû", "Sep", "Oct", "Nov", "Déc"};
    // An invalid date has month 0, which would index before the start of the table.
    if (!date.isValid()) return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(QString::fromUtf8(kMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// Runs up to the first suspension in the caller's turn, so the spinner is in place before the
// answer arrives. A failure that derives from std::exception ends up as a message on the card and
// does not reach the caller.
QCoro::Task<> AcademicYearProgress::loadCurrentSchoolYear() {
    // The card may be destroyed while the request is pending; this pointer lives in the coroutine
    // frame and turns null in that case.
    QPointer self(this);
    m_loading = true;
    // An old error is cleared at the start, so a successful retry does not leave it ahead of the
    // year in refresh.
    m_error.reset();
    refresh();
    try {
        const CurrentSchoolYearRemoteDataSource remote;
        // The result waits in a local until the card is known to exist; writing straight to m_year
        // would touch a member of a destroyed widget.
        SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        if (!self) co_return;
        m_year = std::move(year);
    } catch (const std::exception& e) {
        // The request can also fail after the card is gone, so this path needs the same test
        // before it touches a member.
        if (!self) co_return;
        m_error = UserFacingError::message(e);  // a year shown before stays stored, hidden
    }
    // Success and failure both come through here, so loaded() means the attempt has ended, not
    // that a year is available.
    m_loading = false;
    refresh();
    emit loaded();
}

void AcademicYearProgress::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    // The id selector keeps the background and border on the card itself, so the labels inside do
    // not each get a frame. The tint is 10% of the primary colour in a dark theme and 5% in a
    // light one.
    const QString sheet =
        QStringLiteral("#academicYearProgress { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(css(withOpacity(t.primary, t.isDark ? 0.10 : 0.05)), css(withOpacity(t.primary, 0.18)))
            .arg(AppTheme::kRadius);
    // Setting a style sheet restyles the card and its children, so an identical one is not applied
    // again.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void AcademicYearProgress::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The error text, badge, bar and retry icon hold colours chosen when they were built, so the
    // sheet alone is not enough and the body is rebuilt too.
    if (event->type() == QEvent::PaletteChange) {
        applyTheme();
        refresh();
    }
}

// Replaces the body with one built from the current state, in a fixed order of precedence:
// loading, then error, then year. A stored year is therefore hidden during a reload or after a
// failed one, and with none of the three the body is empty.
void AcademicYearProgress::refresh() {
    if (m_body) {
        // The old body leaves the layout before it is discarded, so the new one takes its place
        // and is not stacked below it.
        m_layout->removeWidget(m_body);
        LayoutClearing::discard(m_body);
        m_body = nullptr;
    }
    const AppTheme& theme = AppTheme::current();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    if (m_loading) {
        column->addWidget(new LoadingIndicator(body), 0, Qt::AlignCenter);
    } else if (m_error) {
        column->addWidget(text(QStringLiteral("Année scolaire"), QStringLiteral("titleSmall"), body));
        auto* error = text(*m_error, QStringLiteral("bodySmall"), body, "academicYearError");
        error->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(theme.error)));
        column->addWidget(error);
        auto* retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh"), theme.textButtonText),
                                      QStringLiteral("Réessayer"), body);
        retry->setObjectName(QStringLiteral("academicYearRetry"));
        retry->setProperty("variant", "text");
        retry->setIconSize(QSize(16, 16));
        // With the card as context object, the connection ends when either the card or the button
        // is destroyed.
        connect(retry, &QPushButton::clicked, this, [this] { loadCurrentSchoolYear(); });
        column->addWidget(retry, 0, Qt::AlignLeft);
    } else if (m_year) {
        // One percentage feeds the colour, the badge and the bar, so the three agree within a
        // build.
        const double percent = progressPercentage(*m_year);
        const QColor colour = colourFor(percent);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        auto* title = text(QStringLiteral("Année scolaire ") + m_year->title, QStringLiteral("titleSmall"), body,
                           "academicYearTitle");
        top->addWidget(title, 1);
        // One decimal is shown, so 41.67 reads "41.7%". The badge prints the value as received;
        // only the bar limits it to 0-100.
        auto* badge = new QLabel(QString::number(percent, 'f', 1) + u'%', body);
        badge->setObjectName(QStringLiteral("academicYearPercent"));
        badge->setStyleSheet(
            QStringLiteral("background: %1; color: %2; font-size: 13px; font-weight: 700; "
                           "border-radius: 6px; padding: 2px 8px;")
                .arg(WidgetTones::css(WidgetTones::withOpacity(colour, 0.10)), WidgetTones::css(colour)));
        top->addWidget(badge, 0, Qt::AlignTop);
        column->addLayout(top);
        auto* bar = new YearProgressBar(percent, colour, body);
        bar->setObjectName(QStringLiteral("academicYearBar"));
        column->addWidget(bar);
        auto* dates = new QHBoxLayout;
        dates->setSpacing(8);
        // The day is taken in the date's own zone, so the machine's time zone does not shift the
        // day shown.
        dates->addWidget(text(QStringLiteral("Début: ") + formatDate(CalendarDate::of(m_year->startDate)),
                              QStringLiteral("bodySmall"), body, "academicYearStart"),
                         1);
        auto* end = text(QStringLiteral("Fin: ") + formatDate(CalendarDate::of(m_year->endDate)),
                         QStringLiteral("bodySmall"), body, "academicYearEnd");
        end->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dates->addWidget(end, 1);
        column->addLayout(dates);
    }
    // Kept so that the next refresh can find this body and remove it.
    m_body = body;
    m_layout->addWidget(body);
}
