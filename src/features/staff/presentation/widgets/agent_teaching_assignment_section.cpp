/*
 * Draws the teaching block of one agent from a state object that the widget creates and owns, and
 * keeps no copy of the assignments itself. Clicks go to the state, which emits changed, and
 * refresh() then rewrites the widgets from what the state holds. A stacked body shows one of three
 * pages: loading, error or content. When the state reports that a picker opened, the host's
 * callback runs and the host asks buildOpenPicker() for the page to lay out. Nothing here saves on
 * an edit: the host awaits applyForUser() with the agent's id once it has one.
 */
#include "features/staff/presentation/widgets/agent_teaching_assignment_section.h"

#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"
#include "features/staff/presentation/widgets/agent_assignment_picker_page.h"

#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json_parse.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/widget_tones.h"
#include "core/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Plain text is set because QLabel guesses the format by default, and a class title such as
// "<b>A</b>" would then be drawn as markup. An empty style sets no style sheet at all.
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& style = QString()) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty()) label->setStyleSheet(style);
    return label;
}

// The quiet lines of the section (the classes, the notes) in a tone that still reads.
QString muted(const QString& more = QString()) {
    // Declarations passed in `more` must end with a semicolon, since the colour is glued on after
    // them: "font-size:11px;" becomes "font-size:11px;color:…;". The theme is read at the moment
    // of the call.
    return more + QStringLiteral("color:%1;").arg(WidgetTones::css(WidgetTones::readableMuted(AppTheme::current())));
}

QString hoursText(double hours) { return CourseStudyHoursHelper::formatHours(hours) + QLatin1Char('h'); }

}  // namespace

// Builds all three pages once; later changes fill or hide these same widgets, except the
// assignment rows and the common-core lines, which are made anew. `compact` affects just the
// padding of the frame. The signals of the state are connected before the first load starts, so
// that a change reported early in the load is already drawn.
AgentTeachingAssignmentSection::AgentTeachingAssignmentSection(QString degreeSchoolId,
                                                               std::optional<QString> userRouteId, bool editable,
                                                               bool compact,
                                                               std::function<void(bool)> onPickerOpenChanged,
                                                               QWidget* parent)
    : QWidget(parent),
      m_state(
          new AgentTeachingAssignmentSectionState(std::move(degreeSchoolId), std::move(userRouteId), editable, this)),
      m_onPickerOpenChanged(std::move(onPickerOpenChanged)) {
    setObjectName(QStringLiteral("teachingAssignmentSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("teachingFrame"));
    // The #teachingFrame selector keeps the border and the background on this frame; a bare
    // declaration would be inherited by the labels and buttons inside it.
    frame->setStyleSheet(
        QStringLiteral("#teachingFrame{border:1px solid palette(midlight);border-radius:8px;"
                       "background:palette(alternate-base);}"));
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    const int pad = compact ? 10 : 12;
    column->setContentsMargins(pad, pad, pad, pad);
    auto* title = new QLabel(QStringLiteral("Affectation pédagogique"), frame);
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    column->addWidget(title);
    column->addWidget(
        plainLabel(QStringLiteral("Cours et classe libres uniquement — déjà attribué = on laisse en place."), frame,
                   muted(QStringLiteral("font-size:11px;"))));

    m_body = new QStackedWidget(frame);
    column->addWidget(m_body);

    // The order in which pages are added to m_body is what refresh() relies on: loading is index
    // 0, the error page 1 and the content 2. A page inserted between them would shift those
    // numbers. Each page is made without a parent because the stacked widget takes it over when it
    // is added.
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("teachingLoading"));
    auto* loadingRow = new QHBoxLayout(loading);
    loadingRow->addStretch();
    loadingRow->addWidget(new CircularSpinner(22, 2.5, loading));
    loadingRow->addStretch();
    m_body->addWidget(loading);

    auto* errorPage = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_error = plainLabel(QString(), errorPage, QStringLiteral("color:#DC2626;"));
    m_error->setObjectName(QStringLiteral("teachingError"));
    errorColumn->addWidget(m_error);
    auto* retry = new QPushButton(QStringLiteral("↻ Réessayer"), errorPage);
    retry->setObjectName(QStringLiteral("teachingRetry"));
    retry->setFlat(true);
    // QCoro::connect starts the load without blocking the click and ties its end to this widget.
    // The empty callback is enough because the result is drawn through the changed signal.
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(m_state->load(true), this, [] {}); });
    errorColumn->addWidget(retry, 0, Qt::AlignLeft);
    m_body->addWidget(errorPage);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("teachingContent"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 8, 0, 0);
    contentColumn->addWidget(new QLabel(QStringLiteral("Titulaire de classe(s)"), content));
    auto* titularRow = new QHBoxLayout;
    m_titularBox = new QPushButton(content);
    m_titularBox->setObjectName(QStringLiteral("titularBox"));
    m_titularBox->setStyleSheet(QStringLiteral("text-align:left;padding:8px;"));
    // The box is a button with a layout of its own inside, so that the text and two small icon
    // buttons share one clickable area. A click on an icon button is taken by that button and does
    // not also reach the box, so clearing the classes does not open the picker.
    auto* titularBoxLayout = new QHBoxLayout(m_titularBox);
    titularBoxLayout->setContentsMargins(8, 4, 4, 4);
    m_titularText = plainLabel(QString(), m_titularBox);
    // The label covers most of the button. Letting mouse events through sends a click on the text
    // to the box beneath, which opens the picker.
    m_titularText->setAttribute(Qt::WA_TransparentForMouseEvents);
    titularBoxLayout->addWidget(m_titularText, 1);
    m_clearTitulars = HomeIconButton::create(QStringLiteral("clearTitularsButton"), QStringLiteral("close"),
                                             QStringLiteral("Tout retirer"), {}, m_titularBox, QColor(), 20);
    titularBoxLayout->addWidget(m_clearTitulars);
    m_chooseTitulars = HomeIconButton::create(QStringLiteral("chooseTitularsButton"), QStringLiteral("edit"),
                                              QStringLiteral("Choisir des classes"), {}, m_titularBox, QColor(), 20);
    titularBoxLayout->addWidget(m_chooseTitulars);
    // A QPushButton computes its size from its own text and icon, which are empty here, and not
    // from the layout put inside it. The minimum height keeps room for the label and the icons.
    m_titularBox->setMinimumHeight(40);
    titularRow->addWidget(m_titularBox);
    contentColumn->addLayout(titularRow);
    connect(m_titularBox, &QPushButton::clicked, m_state, &AgentTeachingAssignmentSectionState::openTitularClassPicker);
    connect(m_chooseTitulars, &QToolButton::clicked, m_state,
            &AgentTeachingAssignmentSectionState::openTitularClassPicker);
    connect(m_clearTitulars, &QToolButton::clicked, m_state, &AgentTeachingAssignmentSectionState::clearTitularClasses);

    auto* coursesRow = new QHBoxLayout;
    auto* coursesTitle = new QLabel(QStringLiteral("Cours attribués"), content);
    coursesTitle->setStyleSheet(QStringLiteral("font-weight:600;"));
    coursesRow->addWidget(coursesTitle, 1);
    m_add = new QPushButton(QStringLiteral("+ Ajouter"), content);
    m_add->setObjectName(QStringLiteral("addCoursesButton"));
    m_add->setFlat(true);
    connect(m_add, &QPushButton::clicked, m_state, &AgentTeachingAssignmentSectionState::openCourseAssignmentPicker);
    coursesRow->addWidget(m_add);
    contentColumn->addLayout(coursesRow);

    m_rows = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    contentColumn->addWidget(m_rows);
    m_none = plainLabel(QStringLiteral("Aucun cours attribué."), content, muted());
    m_none->setObjectName(QStringLiteral("noAssignments"));
    contentColumn->addWidget(m_none);

    m_totalBar = new QFrame(content);
    m_totalBar->setObjectName(QStringLiteral("totalHoursBar"));
    m_totalBar->setStyleSheet(QStringLiteral("#totalHoursBar{border:1px solid palette(midlight);border-radius:6px;}"));
    auto* totalColumn = new QVBoxLayout(m_totalBar);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("Total heures"), m_totalBar), 1);
    m_totalValue = new QLabel(m_totalBar);
    m_totalValue->setObjectName(QStringLiteral("totalHoursValue"));
    m_totalValue->setStyleSheet(QStringLiteral("font-weight:bold;color:palette(highlight);"));
    totalRow->addWidget(m_totalValue);
    totalColumn->addLayout(totalRow);
    m_troncLines = new QVBoxLayout;
    totalColumn->addLayout(m_troncLines);
    contentColumn->addWidget(m_totalBar);
    m_body->addWidget(content);

    // The one route by which an edit reaches the screen: the handlers above call the state and
    // draw nothing themselves.
    connect(m_state, &AgentTeachingAssignmentSectionState::changed, this, &AgentTeachingAssignmentSection::refresh);
    connect(m_state, &AgentTeachingAssignmentSectionState::notice, this,
            [this](const QString& text) { SnackBar::show(this, text, SnackBar::Kind::Validation); });
    connect(m_state, &AgentTeachingAssignmentSectionState::pickerOpenChanged, this, [this](bool open) {
        // On closing, the page is hidden and released later rather than deleted on the spot, since
        // the close may come from a click inside that very page. Clearing the pointer makes the
        // next opening build a new page instead of handing out the one about to go.
        if (!open && m_picker) {
            m_picker->hide();
            m_picker->deleteLater();
            m_picker.clear();
        }
        // Called after the old page has been let go. On opening, this is the moment for the host
        // to call buildOpenPicker(), which creates the page on demand. An empty callback is
        // allowed.
        if (m_onPickerOpenChanged) m_onPickerOpenChanged(open);
    });
    // Puts the body in step with the state before the load has reported anything.
    refresh();
    QCoro::connect(m_state->load(), this, [] {});
}

// The page is created without a parent, so it would outlive this widget if the host never laid it
// out. It is also given m_state, a child of this widget that is destroyed after this body has run,
// so the page has to go first. If the host has already deleted the page, the QPointer is null and
// nothing is deleted twice.
AgentTeachingAssignmentSection::~AgentTeachingAssignmentSection() {
    // The host may have laid the picker into its own widgets.
    if (m_picker) delete m_picker.data();
}

// Redraws nothing directly: the rows and buttons follow when the state emits changed.
void AgentTeachingAssignmentSection::setEditable(bool editable) { m_state->setEditable(editable); }

void AgentTeachingAssignmentSection::setScope(const QString& degreeSchoolId,
                                              const std::optional<QString>& userRouteId) {
    m_state->setScope(degreeSchoolId, userRouteId);
}

// Returns null while the state has no picker open. Otherwise the first call creates the page and
// further calls return the same one, so the host may ask again when it lays itself out. The page
// stays owned here even after the host has placed it: the host must not keep the pointer past the
// close.
QWidget* AgentTeachingAssignmentSection::buildOpenPicker() {
    if (m_state->pickerKind() == AssignmentPickerKind::None) return nullptr;
    if (!m_picker) m_picker = new AgentAssignmentPickerPage(m_state, nullptr);
    return m_picker;
}

void AgentTeachingAssignmentSection::closeOpenPicker() { m_state->closeOpenPicker(); }

// Passes the state's answer through unchanged. The id comes from the caller, which lets a host use
// it for an agent that had no id when this section was built. Nothing of the widget is touched
// after the await.
QCoro::Task<std::optional<QString>> AgentTeachingAssignmentSection::applyForUser(QString userRouteId) {
    QPointer<AgentTeachingAssignmentSectionState> state = m_state;
    co_return co_await state->applyForUser(std::move(userRouteId));
}

// Loading is tested before the error, so a retry shows the spinner even if an earlier error is
// still held. Both cases return early and leave the content page with its former values, which is
// harmless to the display since that page is not the current one.
void AgentTeachingAssignmentSection::refresh() {
    const AgentTeachingAssignmentSectionState& s = *m_state;
    if (s.isLoading()) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (s.error()) {
        m_error->setText(*s.error());
        m_body->setCurrentIndex(1);
        return;
    }
    m_body->setCurrentIndex(2);
    const bool editable = s.editable();
    QStringList titles;
    for (const ClassRoomModel& c : s.titularClasses()) titles << c.classTitleLabel();
    m_titularText->setText(titles.isEmpty() ? QStringLiteral("Aucune classe titulaire")
                                            : titles.join(QStringLiteral(", ")));
    // Disabling the box also disables the two icon buttons inside it, as Qt does for children.
    // They are hidden as well when the section is read-only, and the clear button also goes when
    // there is no class to remove.
    m_titularBox->setEnabled(editable);
    m_clearTitulars->setVisible(editable && !titles.isEmpty());
    m_chooseTitulars->setVisible(editable);
    m_add->setVisible(editable);
    refreshAssignments();
}

// Makes the small two-line box of a row: the weekly hours above, the maximum below. It is returned
// without a parent, and the layout it is added to takes it over.
QWidget* AgentTeachingAssignmentSection::hoursBadge(const AgentCourseClassAssignment& a) {
    auto* badge = new QFrame;
    badge->setObjectName(QStringLiteral("hoursBadge"));
    badge->setMinimumWidth(52);
    badge->setStyleSheet(QStringLiteral("#hoursBadge{background:palette(midlight);border-radius:6px;}"));
    auto* column = new QVBoxLayout(badge);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    QString first, second = QStringLiteral("Max —");
    if (const auto meta = m_state->metaForAssignment(a)) {
        first = hoursText(meta->weeklyHours);
        // The maximum is rounded before it becomes an integer: 5.6 gives "Max 6", while 0.4 rounds
        // to 0 and keeps the "Max —" set above. A value that truncate() cannot return keeps the
        // dash too.
        if (const std::optional<qint64> max = JsonParse::truncate(std::round(meta->referenceMax)); max && *max > 0)
            second = QStringLiteral("Max ") + QString::number(*max);
    } else {
        // Tells an answer still on its way ("…") from hours that are not known once loading has
        // ended ("—").
        first = m_state->isLoadingCourseMetas() ? QStringLiteral("…") : QStringLiteral("—");
    }
    auto* top = new QLabel(first, badge);
    top->setObjectName(QStringLiteral("hoursBadgeHours"));
    top->setAlignment(Qt::AlignCenter);
    top->setStyleSheet(QStringLiteral("font-weight:bold;"));
    auto* bottom = new QLabel(second, badge);
    bottom->setObjectName(QStringLiteral("hoursBadgeMax"));
    bottom->setAlignment(Qt::AlignCenter);
    bottom->setStyleSheet(QStringLiteral("font-size:10px;"));
    column->addWidget(top);
    column->addWidget(bottom);
    return badge;
}

void AgentTeachingAssignmentSection::refreshAssignments() {
    // A teacher holds a handful of pairs: the rows are rebuilt from the state on each change.
    // Out of the tree at once (a click may still be on its way to a button of it).
    LayoutClearing::detachAndDeleteLater(m_rowsLayout);
    // The common-core lines are emptied here, before the early return below, so that none is left
    // over from a former list when the last pair is removed.
    LayoutClearing::detachAndDeleteLater(m_troncLines);
    const QList<AgentCourseClassAssignment> visible = m_state->visibleCourseAssignments();
    const bool editable = m_state->editable();
    for (const AgentCourseClassAssignment& a : visible) {
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("assignmentRow"));
        // Carries the pair's key on the row, the same key that its remove button passes to the
        // state.
        row->setProperty("assignmentKey", a.key());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* course = new QLabel(row);
        course->setTextFormat(Qt::PlainText);
        course->setObjectName(QStringLiteral("assignmentCourse"));
        course->setText(a.course.title);
        course->setMinimumWidth(40);
        // With the Ignored policy the title's length no longer counts in the width of the row: a
        // long title is cut instead of pushing the badge and the remove button out. The minimum of
        // 40 keeps a part of it visible.
        course->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* classLabel = plainLabel(a.classRoom.classTitleLabel(), row, muted());
        classLabel->setObjectName(QStringLiteral("assignmentClass"));
        classLabel->setWordWrap(false);
        classLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(course);
        texts->addWidget(classLabel);
        line->addLayout(texts, 1);
        line->addWidget(hoursBadge(a));
        if (editable) {
            auto* remove = HomeIconButton::create(QStringLiteral("removeAssignmentButton"), QStringLiteral("close"),
                                                  QStringLiteral("Retirer"), {}, row, QColor(), 20);
            // The key is copied into the handler because the row and the loop's `a` are gone by
            // the time of a later click. Removing the pair changes the state, which leads back to
            // a rebuild of these rows.
            const QString key = a.key();
            connect(remove, &QToolButton::clicked, m_state, [state = m_state, key] { state->removeAssignment(key); });
            line->addWidget(remove);
        }
        m_rowsLayout->addWidget(row);
    }
    m_rows->setVisible(!visible.isEmpty());
    m_none->setVisible(visible.isEmpty());
    m_totalBar->setVisible(!visible.isEmpty());
    // With no pair the total bar is already hidden, so its value and group lines need no update.
    if (visible.isEmpty()) return;
    const double total = m_state->totalAssignedHours();
    // The ellipsis stands in just while the course data is loading and nothing has been added up
    // yet. As soon as some hours are known the running total is shown, and a total of 0 after
    // loading is shown as a figure.
    m_totalValue->setText(m_state->isLoadingCourseMetas() && total <= 0 ? QStringLiteral("…") : hoursText(total));
    for (const auto& group : m_state->troncCommunAssignments()) {
        QStringList classes;
        double highest = 0.0;
        for (const AgentCourseClassAssignment& a : group.assignments) {
            classes << a.classRoom.classTitleLabel();
            // The line quotes the largest weekly hours among the group's classes, not their sum:
            // classes at 4 and 3 hours give 4. A class whose course data is not known is listed
            // but does not count, and a group with none known shows zero hours.
            if (const auto meta = m_state->metaForAssignment(a)) highest = std::max(highest, meta->weeklyHours);
        }
        auto* label =
            plainLabel(group.group.courseTitle + QStringLiteral(" — Tronc commun (") +
                           classes.join(QStringLiteral(", ")) + QStringLiteral(") : ") +
                           CourseStudyHoursHelper::formatHours(highest) + QStringLiteral("h comptées une seule fois"),
                       m_totalBar, muted(QStringLiteral("font-size:11px;")));
        label->setObjectName(QStringLiteral("troncGroupLine"));
        m_troncLines->addWidget(label);
    }
}
