/*
 * Lays out, paints and hit-tests one bar per teacher. The free functions turn hours into
 * rectangles, colours and texts; the widget keeps their result in m_rows, which both painting and
 * hovering read, so what is drawn and what reacts to the pointer agree. m_rows[i] belongs to
 * m_teachers[i], so relayout() must follow each change of the teachers or of the width. The hover
 * card is a child of the window rather than of the bars, so the widget has to remove it itself
 * whenever its segment moves, changes or goes out of view.
 */
#include "features/teacher_loads/presentation/widgets/teachers_horizontal_bars.h"

#include "core/utils/json_parse.h"
#include "core/widgets/home_labels.h"

#include "core/theme/app_theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace WeeklyHoursBars {

namespace {

// The colours only tell rows and segments apart; they carry no meaning.
constexpr std::array<QRgb, 10> kPalette = {0x2A4F87, 0x3869B1, 0x5A8AD4, 0x007AFF, 0x5AC8FA,
                                           0x5856D6, 0xFF9500, 0xFF3B30, 0x34C759, 0xAF52DE};
// Rows cycle through the first eight palette entries, so row 8 looks like row 0 again, while
// segment 8 takes the ninth entry.
constexpr int kRowColours = 8;

}  // namespace

// QColor(QRgb) makes the colour opaque, as the palette is.
QColor rowColour(int row) { return QColor(kPalette[std::size_t(row % kRowColours)]); }

QColor segmentColour(int segment) { return QColor(kPalette[std::size_t(segment) % kPalette.size()]); }

// The result is above 0 even for an empty list or all-zero totals, which lets barRatio divide by
// it.
double scaleOf(const QList<TeacherWeeklyHoursModel>& teachers) {
    double scale = 0;
    for (const auto& t : teachers) scale = std::max(scale, t.totalWeeklyHours);
    return scale > 0 ? scale : 1;
}

// With a scale of 20, a total of 5 gives 0.25. A total of 0 gives 0.02, so that the teacher still
// has a visible bar.
double barRatio(double total, double scale) { return std::clamp(total / scale, 0.02, 1.0); }

QList<TeacherWeeklyHoursAssignmentModel> segmentsOf(const TeacherWeeklyHoursModel& teacher) {
    QList<TeacherWeeklyHoursAssignmentModel> out;
    for (const auto& a : teacher.assignments)
        if (a.countedHours > 0) out << a;
    // Being stable, the sort leaves equal hours in assignment order. A segment's position picks
    // its colour, so this also keeps the colours steady.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.countedHours > b.countedHours; });
    return out;
}

// 6 of 20 hours weigh 300. 0.005 of 20 would round to 0 and is raised to 1, so no segment vanishes
// and a sum of weights is never 0. Without a positive total, the division is by 1 and 3 hours are
// capped at 1000.
int segmentWeight(double countedHours, double totalWeeklyHours) {
    const double total = totalWeeklyHours > 0 ? totalWeeklyHours : 1;
    return int(std::clamp(std::round(countedHours / total * 1000), 1.0, 1000.0));
}

// Only an exactly whole number loses its decimal: 12.0 gives "12 h", while 7.96 is not whole and
// is rounded to "8.0 h".
QString formatHours(double hours) {
    if (const std::optional<qint64> whole = JsonParse::truncate(hours); whole && double(*whole) == hours)
        return QString::number(*whole) + QStringLiteral(" h");
    return QString::number(hours, 'f', 1) + QStringLiteral(" h");
}

QString courseTitle(const TeacherWeeklyHoursAssignmentModel& a) {
    const QString title = a.courseTitle.trimmed();
    return title.isEmpty() ? QStringLiteral("Cours") : title;
}

// A common-core label goes before the class title. A blank text at either step falls through to
// the next one, so the card line is never empty.
QString classLabel(const TeacherWeeklyHoursAssignmentModel& a) {
    if (a.isTroncCommun() && a.troncCommunLabel) {
        const QString label = a.troncCommunLabel->trimmed();
        if (!label.isEmpty()) return label;
    }
    if (const std::optional<QString> title = a.classTitleDisplay()) {
        const QString trimmed = title->trimmed();
        if (!trimmed.isEmpty()) return trimmed;
    }
    return QStringLiteral("Classe non précisée");
}

QString hoursLabel(const TeacherWeeklyHoursAssignmentModel& a) { return formatHours(a.countedHours); }

double nameColumnWidth(const QList<TeacherWeeklyHoursModel>& teachers, const QFont& nameFont, int width) {
    const QFontMetricsF metrics(nameFont);
    double widest = 0;
    for (const TeacherWeeklyHoursModel& teacher : teachers)
        widest = std::max(widest, metrics.horizontalAdvance(teacher.name));
    // At a width of 300, 30 % is 90, so room stays at 110 and the column is exactly 110. At 1000
    // it is 300, and a name 180.4 wide gets 181. Keeping room at 110 or more also keeps the bounds
    // of the clamp in order, which std::clamp requires.
    const double room = std::max<double>(kNameWidth, width * 0.3);
    return std::clamp(std::ceil(widest), double(kNameWidth), room);
}

QList<Row> layoutRows(const QList<TeacherWeeklyHoursModel>& teachers, int width, double nameWidth) {
    QList<Row> rows;
    const double scale = scaleOf(teachers);
    // At a width of 600 with a name column of 110, this leaves 600 - 110 - 48 - 12 = 430. At 200
    // it would be 30 and is raised to 60, so the row then runs past the right edge.
    const double area = std::max<double>(kMinBarArea, width - nameWidth - kHoursWidth - 2 * kGap);
    const double barX = nameWidth + kGap;
    for (int i = 0; i < teachers.size(); ++i) {
        const TeacherWeeklyHoursModel& teacher = teachers[i];
        // Rows repeat every 34, so row 2 starts at 68. The bar, 14 high in a row of 26, sits 6
        // below the row's top.
        const double top = i * (kRowHeight + kRowSpacing);
        Row row;
        row.colour = rowColour(i);
        row.nameRect = QRectF(0, top, nameWidth, kRowHeight);
        row.hoursRect = QRectF(barX + area + kGap, top, kHoursWidth, kRowHeight);
        row.barRect = QRectF(barX, top + (kRowHeight - kBarHeight) / 2.0,
                             area * barRatio(teacher.totalWeeklyHours, scale), kBarHeight);
        const QList<TeacherWeeklyHoursAssignmentModel> parts = segmentsOf(teacher);
        // The weights need not add up to 1000, because of rounding, the minimum of 1, or a total
        // that differs from the sum of the parts. Dividing by their own sum makes the segments
        // fill the bar.
        int weights = 0;
        for (const auto& a : parts) weights += segmentWeight(a.countedHours, teacher.totalWeeklyHours);
        double x = row.barRect.left();
        for (int k = 0; k < parts.size(); ++k) {
            Segment s;
            s.assignment = parts[k];
            s.weight = segmentWeight(parts[k].countedHours, teacher.totalWeeklyHours);
            // A bar of one course keeps its row's colour.
            s.colour = parts.size() == 1 ? row.colour : segmentColour(k);
            s.last = k == parts.size() - 1;
            // The last segment takes what is left, so the bar ends exactly at its right edge
            // whatever the floating-point error. For a bar 300 wide with weights 600 and 400, the
            // first is 180 and the last 120.
            const double w = s.last ? row.barRect.right() - x : row.barRect.width() * s.weight / weights;
            s.rect = QRectF(x, row.barRect.top(), w, kBarHeight);
            x += w;
            row.segments << s;
        }
        rows << row;
    }
    return rows;
}

}  // namespace WeeklyHoursBars

using namespace WeeklyHoursBars;

TeachersHorizontalBars::TeachersHorizontalBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("weeklyHoursBars"));
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The window owns the card, so it would outlive the bars if it were not deleted here.
TeachersHorizontalBars::~TeachersHorizontalBars() { hideCard(); }

void TeachersHorizontalBars::setTeachers(QList<TeacherWeeklyHoursModel> teachers) {
    hideCard();  // the segment under the card may be gone
    m_teachers = std::move(teachers);
    setFixedHeight(heightForWidth(width()));
    // The same number of teachers leaves the height unchanged and brings no resize event, so the
    // rows are laid out here as well.
    relayout();
}

// The width plays no part, as rows never wrap. Three teachers take 3 * 26 + 2 * 8 = 94.
int TeachersHorizontalBars::heightForWidth(int) const {
    const int n = int(m_teachers.size());
    return n == 0 ? 0 : n * kRowHeight + (n - 1) * kRowSpacing;
}

QSize TeachersHorizontalBars::sizeHint() const { return {400, heightForWidth(400)}; }

QSize TeachersHorizontalBars::minimumSizeHint() const {
    return {kNameWidth + kHoursWidth + 2 * kGap + kMinBarArea, heightForWidth(0)};
}

// Measuring in relayout() and drawing in paintEvent() must share this font, or the name column
// would not fit the painted names.
QFont TeachersHorizontalBars::nameFont() const {
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

void TeachersHorizontalBars::relayout() {
    m_rows = layoutRows(m_teachers, width(), nameColumnWidth(m_teachers, nameFont(), width()));
    update();
}

void TeachersHorizontalBars::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    hideCard();
    relayout();
}

void TeachersHorizontalBars::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = this->nameFont();
    QFont hoursFont = nameFont;
    hoursFont.setWeight(QFont::DemiBold);
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        p.setFont(nameFont);
        p.setPen(theme.bodyText);
        // A name wider than its column ends in an ellipsis instead of running into the bar.
        p.drawText(row.nameRect, Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(m_teachers[i].name, Qt::ElideRight, int(row.nameRect.width())));
        p.setFont(hoursFont);
        p.drawText(row.hoursRect, Qt::AlignRight | Qt::AlignVCenter, formatHours(m_teachers[i].totalWeeklyHours));

        // The segments are plain rectangles; clipping to the rounded bar gives only its outer
        // corners their curve. The save and restore keep the clip away from the next row's texts.
        QPainterPath shape;
        shape.addRoundedRect(row.barRect, 4, 4);
        p.save();
        p.setClipPath(shape);
        p.setPen(Qt::NoPen);
        if (row.segments.isEmpty()) p.fillRect(row.barRect, row.colour);
        for (const Segment& s : row.segments) {
            p.fillRect(s.rect, s.colour);
            // The white divider lies inside the segment's own right edge, so it takes no width
            // from the layout.
            if (!s.last) p.fillRect(QRectF(s.rect.right() - 1, s.rect.top(), 1, s.rect.height()), Qt::white);
        }
        p.restore();
    }
}

// Names, totals and the gaps between rows hit nothing. QRectF::contains includes the edges, so a
// point on a shared edge belongs to the left segment.
std::optional<TeachersHorizontalBars::SegmentRef> TeachersHorizontalBars::segmentAt(const QPointF& point) const {
    for (int r = 0; r < m_rows.size(); ++r) {
        const QList<Segment>& segments = m_rows[r].segments;
        for (int s = 0; s < segments.size(); ++s)
            if (segments[s].rect.contains(point)) return SegmentRef{r, s};
    }
    return std::nullopt;
}

void TeachersHorizontalBars::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<SegmentRef> ref = segmentAt(event->position());
    // Moving within one segment keeps its card. If the card has gone while m_hovered still names
    // that segment, as after a resize, the next move builds it again.
    if (ref == m_hovered && (m_card || !ref)) return;
    hideCard();
    m_hovered = ref;
    if (ref) showCard(*ref);
}

void TeachersHorizontalBars::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the widget cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit activated();
}

void TeachersHorizontalBars::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hideCard();
    m_hovered.reset();
}

void TeachersHorizontalBars::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    hideCard();
    m_hovered.reset();
}

void TeachersHorizontalBars::wheelEvent(QWheelEvent* event) {
    // The page scrolls under the card: it would float away from its segment.
    hideCard();
    m_hovered.reset();
    // Ignoring the event hands it to the parent, so that the page can scroll.
    event->ignore();
}

void TeachersHorizontalBars::showCard(SegmentRef ref) {
    QWidget* overlay = window();
    // The card is a child of the window so that it can reach beyond the bars' own rectangle. When
    // the bars are the window themselves, there is no such parent and no card.
    if (!overlay || overlay == this) return;
    const Segment& segment = m_rows[ref.row].segments[ref.segment];
    if (!visibleRegion().intersects(segment.rect.toAlignedRect())) return;  // scrolled off screen

    auto* card = new QFrame(overlay);
    card->setObjectName(QStringLiteral("weeklyHoursHoverCard"));
    card->setProperty("card", true);
    // A card that took mouse events could pull the pointer away from the bars, whose leaveEvent
    // would then remove it.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    const auto addLine = [&](const char* name, const QString& text, HomeLabels::Style style) {
        QLabel* label = HomeLabels::make(text, QStringLiteral("bodySmall"), style, card);
        label->setObjectName(QString::fromLatin1(name));
        column->addWidget(label);
    };
    const TeacherWeeklyHoursAssignmentModel& a = segment.assignment;
    addLine("hoverCourseTitle", courseTitle(a), {.weight = 700});
    addLine("hoverClassLabel", QStringLiteral("Classe : ") + classLabel(a), {});
    addLine("hoverHours", QStringLiteral("Heures : ") + hoursLabel(a), {});
    if (a.isOverride) addLine("hoverOverride", QStringLiteral("Valeur personnalisée"), {});
    card->setFixedWidth(kCardWidth);
    // heightForWidth is negative when nothing in the layout wraps, and the size hint is used then.
    card->setFixedHeight(card->heightForWidth(kCardWidth) > 0 ? card->heightForWidth(kCardWidth)
                                                              : card->sizeHint().height());

    // Its bottom centre 8 above the segment's top centre, kept inside the window's width.
    const QPoint anchor = mapTo(overlay, QPointF(segment.rect.center().x(), segment.rect.top()).toPoint());
    // The inner max keeps the upper bound at 0 or more: in a window 200 wide, the card of 260
    // starts at 0.
    const int x = std::clamp(anchor.x() - kCardWidth / 2, 0, std::max(0, overlay->width() - kCardWidth));
    card->move(x, anchor.y() - 8 - card->height());
    // A child added to a window already on screen stays hidden until it is shown.
    card->show();
    card->raise();
    m_card = card;
}

void TeachersHorizontalBars::hideCard() {
    // m_card is a QPointer, so it is already null if the window has deleted the card first, and
    // nothing is deleted twice.
    if (m_card) delete m_card.data();
    m_card = nullptr;
}
