// The teachers' weekly loads as one horizontal bar per teacher, each bar cut into one segment per
// course and class, painted in one widget. Hovering a segment shows a card telling what it
// stands for; a click anywhere asks for the full view (activated()).
//
// Rows are 26 high and 8 apart: the name (110 wide, wider on a wide chart for a long name;
// right-aligned), the bar area, the total (48 wide). A bar is as long as the teacher's total over the largest total, never under 2 %.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace WeeklyHoursBars {

constexpr int kNameWidth = 110;
constexpr int kHoursWidth = 48;
constexpr int kGap = 6;  // between name and bar, and bar and hours (12 in all)
constexpr int kMinBarArea = 60;
constexpr int kRowHeight = 26;
constexpr int kRowSpacing = 8;
constexpr int kBarHeight = 14;
constexpr int kCardWidth = 260;

QColor rowColour(int row);          // 8 colours by row position
QColor segmentColour(int segment);  // 10 colours by segment position

// The largest total, or 1 when that is not above 0.
double scaleOf(const QList<TeacherWeeklyHoursModel>& teachers);
// The bar's share of the bar area, between 0.02 and 1.
double barRatio(double total, double scale);
// The assignments that get a segment: counted hours above 0, the largest first.
QList<TeacherWeeklyHoursAssignmentModel> segmentsOf(const TeacherWeeklyHoursModel& teacher);
// A segment's share of its bar, 1 to 1000.
int segmentWeight(double countedHours, double totalWeeklyHours);

// "12 h", "7.5 h".
QString formatHours(double hours);
// The hover card's lines.
QString courseTitle(const TeacherWeeklyHoursAssignmentModel& a);
QString classLabel(const TeacherWeeklyHoursAssignmentModel& a);
QString hoursLabel(const TeacherWeeklyHoursAssignmentModel& a);

struct Segment {
    TeacherWeeklyHoursAssignmentModel assignment;
    int weight = 1;
    QColor colour;
    bool last = false;
    QRectF rect;  // in the bars widget
};

struct Row {
    QRectF nameRect;
    QRectF barRect;  // the drawn bar
    QRectF hoursRect;
    QColor colour;
    QList<Segment> segments;  // empty: a solid bar in the row colour
};

// Every row laid out for a widget `width` wide, with a name column `nameWidth` wide.
QList<Row> layoutRows(const QList<TeacherWeeklyHoursModel>& teachers, int width, double nameWidth = kNameWidth);
// The name column: 110 at least; on a wide chart it grows up to 30 % of `width` so that the
// names, in `nameFont`, are not cut while there is room for them.
double nameColumnWidth(const QList<TeacherWeeklyHoursModel>& teachers, const QFont& nameFont, int width);

}  // namespace WeeklyHoursBars

class TeachersHorizontalBars : public QWidget {
    Q_OBJECT
public:
    explicit TeachersHorizontalBars(QWidget* parent = nullptr);
    ~TeachersHorizontalBars() override;

    void setTeachers(QList<TeacherWeeklyHoursModel> teachers);
    const QList<TeacherWeeklyHoursModel>& teachers() const { return m_teachers; }
    const QList<WeeklyHoursBars::Row>& rows() const { return m_rows; }

    // The hover card on screen, nullptr when none (children: "hoverCourseTitle",
    // "hoverClassLabel", "hoverHours", "hoverOverride").
    QFrame* hoverCard() const { return m_card; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct SegmentRef {
        int row = -1;
        int segment = -1;
        bool operator==(const SegmentRef&) const = default;
    };
    std::optional<SegmentRef> segmentAt(const QPointF& point) const;
    void relayout();
    void showCard(SegmentRef ref);
    void hideCard();

    QList<TeacherWeeklyHoursModel> m_teachers;
    QFont nameFont() const;
    QList<WeeklyHoursBars::Row> m_rows;
    std::optional<SegmentRef> m_hovered;
    QPointer<QFrame> m_card;
};
