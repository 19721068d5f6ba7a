/*
 * Shows a class's courses as pills with placed and required hours, under a header that sums them
 * up and folds the pills away. setInput compares the new input with the current one and rebuilds
 * the pills only when something visible changed. rebuild creates the pills and then refreshes the
 * header, whose figures come from the static totals and summaryText. Both passes leave out the
 * same courses, so header and pills agree. An incomplete course that may be edited gets a
 * clickable pill that calls the input's onResolve.
 */
#include "features/timetable_planner/presentation/widgets/class_courses_hours_panel.h"

#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/mnemonics.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/widget_tones.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kComplete(0x2E, 0x7D, 0x32);
constexpr double kOtherTeacherOpacity = 0.45;

// Only id and title matter to the panel, so a change in another course field does not cause a
// rebuild. This form of std::equal also returns false for lists of different length.
bool sameCourses(const QList<CourseModel>& a, const QList<CourseModel>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CourseModel& x, const CourseModel& y) { return x.id == y.id && x.title == y.title; });
}

// No set at all means every course is editable; an empty set means none is.
bool isEditable(const ClassCoursesHoursPanelInput& input, qint64 courseId) {
    return !input.editableCourseIds || input.editableCourseIds->contains(courseId);
}

}  // namespace

// Decides whether setInput rebuilds, so a new field that affects the display must be added here or
// its changes will not show. Callbacks cannot be compared; only their presence counts, since it
// determines whether pills are clickable.
bool ClassCoursesHoursPanelInput::operator==(const ClassCoursesHoursPanelInput& other) const {
    return sameCourses(courses, other.courses) && placedByCourse == other.placedByCourse &&
           requiredByCourse == other.requiredByCourse && filteredTeacherName == other.filteredTeacherName &&
           editableCourseIds == other.editableCourseIds && bool(onResolve) == bool(other.onResolve);
}

ClassCoursesHoursPanel::ClassCoursesHoursPanel(ClassCoursesHoursPanelInput input, QWidget* parent)
    : QWidget(parent), m_input(std::move(input)) {
    setObjectName(QStringLiteral("classCoursesHoursPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("classCoursesHoursEmpty"));
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    column->addWidget(m_empty);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("classCoursesHoursToggle"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own: its icon and labels sit in a layout inside it. They let
    // mouse events through, so a click on them still reaches the button.
    auto* row = new QHBoxLayout(m_toggle);
    row->setContentsMargins(4, 2, 4, 2);
    m_toggleIcon = new QLabel(m_toggle);
    m_toggleIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_toggleIcon);
    m_summary = new QLabel(m_toggle);
    m_summary->setObjectName(QStringLiteral("classCoursesHoursSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_toggleText = new QLabel(m_toggle);
    m_toggleText->setObjectName(QStringLiteral("classCoursesHoursToggleText"));
    m_toggleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_summary, 1);
    row->addWidget(m_toggleText);
    column->addWidget(m_toggle);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });

    m_pills = new QWidget(this);
    m_pills->setObjectName(QStringLiteral("classCoursesHoursPills"));
    m_flow = new FlowLayout(m_pills, 6);
    m_flow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pills);
    // Comes last because it uses the labels, the toggle and the flow layout created above.
    rebuild();
}

ClassCoursesHoursPanel::~ClassCoursesHoursPanel() = default;

void ClassCoursesHoursPanel::setInput(ClassCoursesHoursPanelInput input) {
    // An equal input keeps the existing pills. Only the callback is replaced, which suffices
    // because the pills read it from m_input at the moment of the click.
    if (input == m_input) {
        m_input.onResolve = std::move(input.onResolve);  // the same action, maybe a new binding
        return;
    }
    m_input = std::move(input);
    rebuild();
}

// The pills are only hidden, not destroyed, and the choice outlasts a new input because rebuild
// reads m_expanded again.
void ClassCoursesHoursPanel::setExpanded(bool expanded) {
    m_expanded = expanded;
    refreshHeader();
    m_pills->setVisible(m_expanded && !m_input.courses.isEmpty());
}

// Two courses with 4 of 4 and 1 of 3 hours placed give 1 complete of 2 counted and 5 of 7 hours.
// Surplus lessons are not capped: 6 placed for 4 required adds 6.
ClassCoursesHoursPanel::Totals ClassCoursesHoursPanel::totals(const ClassCoursesHoursPanelInput& input) {
    Totals t;
    for (const auto& course : input.courses) {
        const int required = input.requiredByCourse.value(course.id, 0);
        const int placed = input.placedByCourse.value(course.id, 0);
        // A course without required hours is left out unless a teacher filter is named; it then
        // counts as complete. rebuild applies the same test, and the two must stay alike.
        if (required == 0 && !input.filteredTeacherName) continue;
        ++t.counted;
        if (required == 0 || placed >= required) ++t.complete;
        t.placedHours += placed;
        t.requiredHours += required;
    }
    return t;
}

// The totals above read "Cours 1/2 · 5/7 h". The hours are omitted when nothing is required, which
// avoids a pointless "0 h".
QString ClassCoursesHoursPanel::summaryText(const Totals& totals) {
    QString text = QStringLiteral("Cours %1/%2").arg(totals.complete).arg(totals.counted);
    if (totals.requiredHours >= 1)
        text += QStringLiteral(" · %1/%2 h").arg(totals.placedHours).arg(totals.requiredHours);
    return text;
}

// With no required hours the placed count stands on both sides of the slash, so 2 placed lessons
// read as 2 of 2 and not 2 of 0.
QString ClassCoursesHoursPanel::pillText(const QString& title, int placed, int required) {
    const int hours = required < 1 ? placed : required;
    return title + QLatin1Char(' ') + QString::number(placed) + QLatin1Char('/') +
           CourseStudyHoursHelper::formatHours(hours) + QStringLiteral(" h");
}

void ClassCoursesHoursPanel::refreshHeader() {
    const AppTheme& theme = AppTheme::current();
    m_summary->setText(summaryText(totals(m_input)));
    m_toggleText->setText(m_expanded ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
    m_toggleIcon->setPixmap(
        AppIcons::pixmap(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 18, theme.primary));
    // A button sizes itself from its own text; here the labels inside it give its height.
    m_toggle->setMinimumHeight(m_toggle->layout()->sizeHint().height());
}

void ClassCoursesHoursPanel::rebuild() {
    const bool empty = m_input.courses.isEmpty();
    m_empty->setVisible(empty);
    m_toggle->setVisible(!empty);
    if (empty) {
        m_empty->setText(m_input.filteredTeacherName
                             ? QStringLiteral("Aucun cours de cet enseignant avec des heures d’étude dans cette classe.")
                             : QStringLiteral("Aucun cours avec enseignant et heures d’étude pour cette classe."));
    }
    // The old pills are deleted at once, so none remains beside the new ones in the layout.
    LayoutClearing::deleteNow(m_flow);
    const AppTheme& theme = AppTheme::current();
    for (const auto& course : std::as_const(m_input.courses)) {
        const int required = m_input.requiredByCourse.value(course.id, 0);
        const int placed = m_input.placedByCourse.value(course.id, 0);
        if (required == 0 && !m_input.filteredTeacherName) continue;
        const bool complete = required == 0 || placed >= required;
        const bool editable = isEditable(m_input, course.id);
        // Green marks a complete course and the theme's error colour an incomplete one. A course
        // that may not be edited gets the neutral outline colour instead and is faded below,
        // though its icon still shows whether it is complete.
        QColor colour = complete ? kComplete : theme.error;
        if (!editable) colour = WidgetTones::outline(theme);
        // Escaped because a button would take an "&" in a course title for a keyboard shortcut
        // marker.
        auto* pill = new QPushButton(Mnemonics::escaped(pillText(course.title, placed, required)), m_pills);
        pill->setObjectName(QStringLiteral("classCoursesHoursPill"));
        pill->setProperty("courseId", course.id);
        pill->setProperty("complete", complete);
        pill->setIcon(AppIcons::icon(complete ? QStringLiteral("check_circle") : QStringLiteral("error"), colour));
        pill->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; padding: 3px 10px;"
                                           " background: %2; color: %3; }")
                                .arg(WidgetTones::css(colour), WidgetTones::css(WidgetTones::withOpacity(colour, 0.1)),
                                     WidgetTones::css(editable ? colour : WidgetTones::onSurfaceVariant(theme))));
        if (!editable) {
            auto* fade = new QGraphicsOpacityEffect(pill);
            fade->setOpacity(kOtherTeacherOpacity);
            pill->setGraphicsEffect(fade);
        }
        // Only an editable, incomplete course with an action available reacts to clicks. The
        // lambda reads m_input rather than a copy of the callback, so a binding replaced by
        // setInput without a rebuild takes effect.
        if (editable && !complete && m_input.onResolve) {
            pill->setCursor(Qt::PointingHandCursor);
            connect(pill, &QPushButton::clicked, this, [this] {
                if (m_input.onResolve) m_input.onResolve();
            });
        } else {
            // An inert pill is kept out of keyboard navigation, since activating it would do
            // nothing.
            pill->setFocusPolicy(Qt::NoFocus);
        }
        m_flow->addWidget(pill);
        pill->show();  // a layout shows a late child only on the next turn of the event loop
    }
    refreshHeader();
    m_pills->setVisible(m_expanded && !empty);
}
