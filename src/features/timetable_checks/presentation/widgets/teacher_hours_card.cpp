/*
 * Shows one teacher's weekly load as a card with a clickable header and a body that exists only
 * while the card is unfolded. New data is stored first, then the header is updated and an open
 * body is rebuilt from scratch, so old widgets never have to be merged with new values. Unfolding
 * without a known week starts the asynchronous loader, if one was given, and redraws when it
 * answers. One analysis of the week feeds both the header's summary and the body's lists. Courses
 * appear as single rows or, for shared groups of two or more, as a block.
 */
#include "features/timetable_checks/presentation/widgets/teacher_hours_card.h"
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/time_format.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/initial_badge.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

using CheckViewParts::css;
using CheckViewParts::plain;

// Collects the non-empty ids a day or hour record may be known by, so that a match does not depend
// on which form the availability uses. Empty ids are dropped: otherwise a record without a uuid
// would match an empty id in the availability's lists.
template <typename Record>
QSet<QString> keysOf(const Record& r) {
    QSet<QString> keys;
    for (const QString& k : {r.apiRouteId(), r.apiRouteId(), r.uuid.value_or(QString())})
        if (!k.isEmpty()) keys.insert(k);
    return keys;
}

// One id in common is enough for a match; an empty list makes the hour unavailable.
bool hourAvailable(const StudyHourModel& hour, const QStringList& availableIds) {
    const QSet<QString> keys = keysOf(hour);
    return std::any_of(availableIds.begin(), availableIds.end(), [&](const QString& id) { return keys.contains(id); });
}

bool notBlank(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

}  // namespace

// Negative hours count as 0. Rounding to hundredths comes before the whole-number test, so
// floating-point noise does not show: 17.999999 becomes 18 and prints "18", while 4.5 prints
// "4.5".
QString formatHebdo(double hours) {
    const double rounded = std::round(std::max(0.0, hours) * 100.0) / 100.0;
    if (rounded == std::floor(rounded)) return QString::number(qint64(rounded));
    return QString::number(rounded, 'f', 1);
}

TeacherHoursCard::TeacherHoursCard(TeacherWeeklyHoursModel teacher, LoadAction load, AgentAction openAgent,
                                   EditAction edit, QWidget* parent)
    : QFrame(parent),
      m_teacher(std::move(teacher)),
      m_load(std::move(load)),
      m_openAgent(std::move(openAgent)),
      m_edit(std::move(edit)) {
    setObjectName(QStringLiteral("teacherHoursCard"));
    setProperty("card", true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(10, 6, 10, 6);
    m_column->setSpacing(4);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("teacherCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // The header is a plain widget, so its clicks reach the card through eventFilter(). The filter
    // sits on the header itself, not on its contents, so refilling the row does not lose it. The
    // body lies outside the header, and clicks there do not fold the card.
    m_header->installEventFilter(this);
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(8);
    m_column->addWidget(m_header);
    // Creates the labels that refreshHeader() writes to, so it has to run before a setter can be
    // used.
    fillHeader();
}

// An equal model returns early and leaves the widgets alone. With the same id but new figures, the
// fold state and the known week are kept and an open body is redrawn.
void TeacherHoursCard::setTeacher(TeacherWeeklyHoursModel teacher) {
    if (teacher == m_teacher) return;
    // Compared before the move below, which replaces the id it is checked against.
    const bool other = teacher.id != m_teacher.id;
    m_teacher = std::move(teacher);
    if (other) {
        // Another teacher's card: nothing of the previous one's week or state is kept.
        m_input.reset();
        m_own.reset();
        m_expanded = false;
    }
    fillHeader();
    // Also needed when the card has just been folded: the call removes the previous teacher's
    // body, then stops because m_expanded is false.
    rebuildBody();
}

// Refills the whole header row. m_summary and m_arrow are pointed at new labels on the way, and
// the closing refreshHeader() gives them their content; until then the summary is empty and the
// arrow has no picture.
void TeacherHoursCard::fillHeader() {
    LayoutClearing::detachAndDeleteLater(m_headerRow);
    const AppTheme& theme = AppTheme::current();
    QHBoxLayout* row = m_headerRow;
    const QString name = m_teacher.name;
    row->addWidget(InitialBadge::create(name, QStringLiteral("teacherCardAvatar"), m_header));
    auto* textBox = new QWidget(m_header);
    auto* texts = new QVBoxLayout(textBox);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    auto* nameLabel = plain(name, QStringLiteral("teacherCardName"), textBox, false);
    nameLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    nameLabel->setMinimumWidth(20);
    // The ignored width hint lets the card's width cut a long name instead of the name widening
    // the card; the 20-pixel minimum keeps a little of it in a narrow header.
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(nameLabel);
    m_summary = plain(QString(), QStringLiteral("teacherCardSummary"), textBox);
    m_summary->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_summary);
    textBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(textBox, 1);
    // A missing, zero or negative priority gives no badge; a priority of 2 gives "P2".
    if (m_teacher.schedulePriority && *m_teacher.schedulePriority > 0) {
        auto* badge = plain(QStringLiteral("P") + QString::number(*m_teacher.schedulePriority),
                            QStringLiteral("teacherCardPriority"), m_header, false);
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 6px; "
                                            "font-weight: 700; font-size: 11px;")
                                 .arg(css(theme.primary, 0.15), theme.primary.name()));
        row->addWidget(badge);
    }
    auto* pill = plain(formatHebdo(m_teacher.totalWeeklyHours) + QStringLiteral(" h"),
                       QStringLiteral("teacherCardLoad"), m_header, false);
    pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 8px; "
                                       "font-weight: 700;")
                            .arg(css(theme.secondary, 0.18), theme.bodyText.name()));
    // The 0.001 margin keeps rounding noise between the two sums from being announced as a
    // difference. With 18 h counted and 22 h gross, the tip mentions "22 h si les classes étaient
    // séparées"; with equal figures it is the plain one.
    pill->setToolTip(m_teacher.grossWeeklyHours > m_teacher.totalWeeklyHours + 0.001
                         ? QStringLiteral("Charge hebdo : tronc commun compté une seule fois (") +
                               formatHebdo(m_teacher.grossWeeklyHours) +
                               QStringLiteral(" h si les classes étaient séparées)")
                         : QStringLiteral("Charge hebdomadaire"));
    row->addWidget(pill);
    // Without a callback there is no button, since calling an empty std::function throws. The
    // press reads m_teacher at that moment, not a copy made here.
    if (m_openAgent)
        row->addWidget(HomeIconButton::create(
            QStringLiteral("teacherCardAgent"), QStringLiteral("person"), QStringLiteral("Fiche agent"),
            [this] { m_openAgent(m_teacher); }, m_header, theme.primary, 20));
    m_arrow = new QLabel(m_header);
    m_arrow->setObjectName(QStringLiteral("teacherCardArrow"));
    row->addWidget(m_arrow);
    refreshHeader();
}

// Identifies one course of one teacher; the entries of Context::savingKeys must have exactly this
// shape to be found. A missing or blank level or option leaves its place empty: teacher t1, course
// c1, no level and option o2 give "t1|c1||o2".
QString TeacherHoursCard::saveKey(const QString& teacherId, const TeacherWeeklyHoursAssignmentModel& a) {
    return teacherId + u'|' + a.courseId + u'|' + a.levelId.value_or(QString()).trimmed() + u'|' +
           a.optionId.value_or(QString()).trimmed();
}

// Without an abbreviation the title is cut to three letters: "Lundi" gives "Lun". A title of three
// letters or fewer is used whole.
QString TeacherHoursCard::dayShort(const StudyDayModel& day) {
    const QString abbreviation = day.abbreviation.value_or(QString()).trimmed();
    if (!abbreviation.isEmpty()) return abbreviation;
    const QString title = day.title.trimmed();
    return title.size() > 3 ? title.left(3) : title;
}

// The title is the last resort, used when the abbreviation is blank and the times give no range
// text.
QString TeacherHoursCard::hourShort(const StudyHourModel& hour) {
    const QString abbreviation = hour.abbreviation.value_or(QString()).trimmed();
    if (!abbreviation.isEmpty()) return abbreviation;
    const QString range = TimeFormat::formatRangeFrench(hour.startTime, hour.endTime);
    return range.isEmpty() ? hour.title : range;
}

void TeacherHoursCard::setContext(const Context& context) {
    // The comparison has to come before the assignment, which overwrites the old values. The new
    // context is stored in either case, but only a difference in one of these four parts redraws
    // the card.
    const bool changed = context.savingKeys != m_context.savingKeys || context.days != m_context.days ||
                         context.hours != m_context.hours ||
                         context.availabilityLoading != m_context.availabilityLoading;
    m_context = context;
    if (!changed) return;
    refreshHeader();
    if (m_expanded) rebuildBody();
}

// A week handed in from outside fills both members, which also stops toggleExpanded() from loading
// one. The copy into m_input comes first because the next line moves the argument away. Passing
// nullopt empties both, so a later unfolding may load again.
void TeacherHoursCard::setAvailability(std::optional<TeacherAvailabilityModel> availability) {
    m_input = availability;
    m_own = std::move(availability);
    refreshHeader();
    if (m_expanded) rebuildBody();
}

// Returns the id as the availability writes it, not the day's own, because hebdoWeek() uses it to
// look up that day's hours. nullopt means that there is no availability or that the day is not in
// it.
std::optional<QString> TeacherHoursCard::matchDayId(const StudyDayModel& day) const {
    if (!availability()) return std::nullopt;
    const QSet<QString> keys = keysOf(day);
    for (const QString& id : availability()->availableDayIds())
        if (keys.contains(id)) return id;
    return std::nullopt;
}

// Splits the study week by what the availability contains. A day without a match is a rest day and
// its hours are not looked at; a matched day is listed with the hours missing from it. If Lun is
// matched with 2 of 3 hours and Mar is not matched, the result is one hour under Lun, and Mar as
// rest. Since matchDayId() reads availability(), `a` must be that same week.
TeacherHoursCard::HebdoWeek TeacherHoursCard::hebdoWeek(const TeacherAvailabilityModel& a) const {
    HebdoWeek week;
    for (const StudyDayModel& day : m_context.days) {
        const std::optional<QString> matched = matchDayId(day);
        if (!matched) {
            week.restDays << dayShort(day);
            continue;
        }
        const QStringList hourIds = a.hourIdsForDay(*matched);
        QStringList hours;
        for (const StudyHourModel& hour : m_context.hours)
            if (!hourAvailable(hour, hourIds)) hours << hourShort(hour);
        // A working day with nothing missing is left out, so an empty list here means no
        // unavailable hour at all.
        if (!hours.isEmpty()) week.unavailable << std::pair{dayShort(day), hours};
    }
    return week;
}

// nullopt means that no week is known, and headerSummary() then leaves the part out; "Aucun hebdo"
// means that one is known and shows no restriction.
std::optional<QString> TeacherHoursCard::hebdoSummary() const {
    const std::optional<TeacherAvailabilityModel>& a = availability();
    if (!a) return std::nullopt;
    if (!a->configured && a->slotList.isEmpty()) return QStringLiteral("Aucun hebdo");
    const HebdoWeek week = hebdoWeek(*a);
    const QStringList& rest = week.restDays;
    qsizetype unavailable = 0;
    // Counts missing hour slots, not their length, and rest days add none. Rest on Mer and Sam,
    // with 3 slots missing on Lun and 1 on Mar, gives "Hebdo : Mer, Sam · 4 h indispo".
    for (const auto& day : week.unavailable) unavailable += day.second.size();
    if (rest.isEmpty() && unavailable == 0) return QStringLiteral("Aucun hebdo");
    QStringList parts;
    if (!rest.isEmpty()) parts << QStringLiteral("Hebdo : ") + rest.join(QStringLiteral(", "));
    if (unavailable > 0) parts << QString::number(unavailable) + QStringLiteral(" h indispo");
    return parts.join(QStringLiteral(" · "));
}

// Five courses, one shared group and an unrestricted week read "5 cours · 1 tronc commun · Aucun
// hebdo".
QString TeacherHoursCard::headerSummary() const {
    QStringList parts{QString::number(m_teacher.coursesCount) + QStringLiteral(" cours")};
    if (m_teacher.hasTroncCommun())
        parts << (m_teacher.troncCommunGroups.size() == 1
                      ? QStringLiteral("1 tronc commun")
                      : QString::number(m_teacher.troncCommunGroups.size()) + QStringLiteral(" troncs communs"));
    if (const std::optional<QString> hebdo = hebdoSummary()) parts << *hebdo;
    return parts.join(QStringLiteral(" · "));
}

// Changes just the summary text and the arrow, so folding or a new week does not rebuild the
// header. Both labels must already have been made by fillHeader().
void TeacherHoursCard::refreshHeader() {
    m_summary->setText(headerSummary());
    m_arrow->setPixmap(AppIcons::pixmap(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 20,
                                        AppTheme::current().secondaryText));
}

// Mouse events that the header's labels ignore travel up to the header and toggle the card, while
// the agent button handles its own presses and does not fold it. Returning true ends the handling
// of the release.
bool TeacherHoursCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The returned task is not awaited: the part up to the first suspension runs here at once,
        // and the rest when the load answers.
        toggleExpanded();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QCoro::Task<> TeacherHoursCard::toggleExpanded() {
    m_expanded = !m_expanded;
    refreshHeader();
    rebuildBody();
    // The load is skipped when folding, when a week is already known or when no loader was given.
    if (!m_expanded || m_own || m_input || !m_load) co_return;
    // The card may be destroyed while the load is pending, so this guard is checked before any
    // member is touched again.
    QPointer self(this);
    m_ownLoading = true;
    // The first rebuild ran before m_ownLoading was set; this one puts the spinner in the body.
    rebuildBody();
    // The copy lives in the coroutine, so the callable and its captures survive the wait even if
    // the card and its m_load are gone.
    LoadAction load = m_load;
    const std::optional<TeacherAvailabilityModel> result = co_await load();
    if (!self) co_return;
    // An empty answer leaves m_own unset, so the next unfolding asks again.
    if (result) m_own = result;
    m_ownLoading = false;
    refreshHeader();
    // The card may have been folded during the wait; the header is updated anyway, as its summary
    // shows in both states.
    if (m_expanded) rebuildBody();
}

void TeacherHoursCard::rebuildBody() {
    if (m_body) {
        m_column->removeWidget(m_body);
        LayoutClearing::discard(m_body);
        // Reset because the function may return just below; a later rebuild would otherwise
        // discard the same widget again.
        m_body = nullptr;
    }
    if (!m_expanded) return;
    const AppTheme& theme = AppTheme::current();
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("teacherCardBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    auto* divider = new QFrame(m_body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.divider.name()));
    column->addWidget(divider);
    if (m_openAgent) {
        auto* open = new QPushButton(QStringLiteral("Ouvrir la fiche agent"), m_body);
        open->setObjectName(QStringLiteral("teacherCardOpenAgent"));
        open->setProperty("variant", "text");
        open->setIcon(AppIcons::icon(QStringLiteral("person"), theme.primary));
        connect(open, &QPushButton::clicked, this, [this] { m_openAgent(m_teacher); });
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    column->addWidget(hebdoBlock(m_body));
    auto* heading = plain(QStringLiteral("Cours attribués"), QStringLiteral("teacherCardCourses"), m_body);
    heading->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 11px;").arg(theme.secondaryText.name()));
    column->addWidget(heading);
    const QList<TeacherWeeklyHoursAssignmentModel>& assignments = m_teacher.assignments;
    if (assignments.isEmpty()) {
        auto* none = plain(QStringLiteral("Aucun détail de cours."), QStringLiteral("teacherCardNoCourse"), m_body);
        none->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
        column->addWidget(none);
    }
    // Holds the groups already met. A group is drawn where its first member stands and its later
    // members are skipped: if courses 0 and 2 belong to one group and course 1 to none, the block
    // with 0 and 2 comes first, then the row of course 1.
    QSet<QString> placed;
    for (int i = 0; i < assignments.size(); ++i) {
        const std::optional<QString>& group = assignments[i].troncCommunId;
        if (notBlank(group)) {
            if (placed.contains(*group)) continue;
            placed.insert(*group);
            QList<int> members;
            for (int j = 0; j < assignments.size(); ++j)
                if (assignments[j].troncCommunId == group) members << j;
            // A group with a single member has nothing to merge and falls through to an ordinary
            // row.
            if (members.size() >= 2) {
                column->addWidget(troncCommunBlock(*group, members, m_body));
                continue;
            }
        }
        column->addWidget(assignmentRow(i, false, m_body));
    }
    m_column->addWidget(m_body);
}

QWidget* TeacherHoursCard::hebdoBlock(QWidget* parent) const {
    const AppTheme& theme = AppTheme::current();
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("teacherHebdoBlock"));
    frame->setStyleSheet(
        QStringLiteral("#teacherHebdoBlock { background: %1; border-radius: 8px; }").arg(css(theme.divider, 0.35)));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(frame);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("event_busy"), 16, theme.error));
    titleRow->addWidget(icon);
    auto* title = plain(QStringLiteral("Hebdo"), QStringLiteral("teacherHebdoTitle"), frame);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    auto* note = plain(QStringLiteral("Hebdo = jours non cochés (repos). Heures non cochées = indisponibles."),
                       QStringLiteral("teacherHebdoNote"), frame);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    column->addWidget(note);
    const std::optional<TeacherAvailabilityModel>& a = availability();
    const bool loading = m_context.availabilityLoading || m_ownLoading;
    const auto message = [&](const QString& text) {
        auto* label = plain(text, QStringLiteral("teacherHebdoContent"), frame);
        column->addWidget(label);
    };
    // A week that is already known stays on screen during a load; the spinner is for when there is
    // nothing to show yet.
    if (loading && !a) {
        auto* ring = new CircularSpinner(18, 2.0, frame);
        ring->setObjectName(QStringLiteral("teacherHebdoLoading"));
        column->addWidget(ring, 0, Qt::AlignCenter);
        return frame;
    }
    // No week, or one that is neither configured nor holding slots, is read as unrestricted. The
    // test must come before hebdoWeek(), which needs a week and lists a day without a match as
    // rest.
    if (!a || (!a->configured && a->slotList.isEmpty())) {
        message(QStringLiteral("Aucun hebdo (disponible tous les jours et toutes les heures)."));
        return frame;
    }
    // Rest days are found by walking the study days, so without those nothing can be listed, even
    // for a configured week.
    if (m_context.days.isEmpty()) {
        message(QStringLiteral("Aucun jour d’étude défini pour afficher le repos."));
        return frame;
    }
    const HebdoWeek week = hebdoWeek(*a);
    const QStringList& rest = week.restDays;
    const QList<std::pair<QString, QStringList>>& unavailable = week.unavailable;
    auto* content = new QWidget(frame);
    content->setObjectName(QStringLiteral("teacherHebdoContent"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(4);
    const QString headingStyle =
        QStringLiteral("color: %1; font-weight: 700; font-size: 11px;").arg(theme.error.name());
    if (!rest.isEmpty()) {
        auto* heading =
            plain(QStringLiteral("Hebdo (jours de repos)"), QStringLiteral("teacherHebdoRestHeading"), content);
        heading->setStyleSheet(headingStyle);
        inner->addWidget(heading);
        auto* chips = new QWidget(content);
        auto* flow = new FlowLayout(chips, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& label : std::as_const(rest)) {
            auto* chip = plain(label, QStringLiteral("hebdoChip"), chips, false);
            chip->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 6px; padding: 1px 6px; font-weight: 700;")
                    .arg(css(theme.error, 0.2)));
            flow->addWidget(chip);
        }
        inner->addWidget(chips);
    }
    if (!unavailable.isEmpty()) {
        auto* heading =
            plain(QStringLiteral("Heures indisponibles"), QStringLiteral("teacherHebdoHoursHeading"), content);
        heading->setStyleSheet(headingStyle);
        // The extra gap separates the two sections, so it is left out when the hours come first.
        if (!rest.isEmpty()) inner->addSpacing(4);
        inner->addWidget(heading);
        for (const auto& [day, hours] : std::as_const(unavailable)) {
            auto* line = new QHBoxLayout;
            auto* dayLabel = plain(day, QStringLiteral("teacherHebdoDay"), content, false);
            // The fixed width makes the hours of the different days start in one column.
            dayLabel->setFixedWidth(40);
            dayLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
            line->addWidget(dayLabel, 0, Qt::AlignTop);
            auto* hoursLabel = plain(hours.join(QStringLiteral(" · ")), QStringLiteral("teacherHebdoHours"), content);
            hoursLabel->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
            line->addWidget(hoursLabel, 1);
            inner->addLayout(line);
        }
    }
    // A configured week can still leave both lists empty; without this line the block would end
    // with no content.
    if (rest.isEmpty() && unavailable.isEmpty())
        inner->addWidget(plain(QStringLiteral("Aucun hebdo — disponible tous les jours et toutes les heures."),
                               QStringLiteral("teacherHebdoNone"), content));
    column->addWidget(content);
    return frame;
}

// `members` holds indexes into m_teacher.assignments and must not be empty, as the first one
// supplies the title and label; rebuildBody() passes at least two.
QWidget* TeacherHoursCard::troncCommunBlock(const QString& groupId, const QList<int>& members, QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    const QList<TeacherWeeklyHoursAssignmentModel>& as = m_teacher.assignments;
    const TeacherTroncCommunLoad* load = nullptr;
    for (const TeacherTroncCommunLoad& g : m_teacher.troncCommunGroups)
        if (g.id == groupId) load = &g;  // the last one wins
    double counted = 0;
    double separate = 0;
    bool differ = false;
    if (load) {
        counted = load->hours;
        separate = load->grossHours;
        differ = load->hoursDiffer;
    } else {
        // Without a record for the group, the figures come from its rows: the largest is counted,
        // the sum is the separate load, and two distinct values set `differ`. Rows of 4, 4 and 3 h
        // give 4 h counted, with the notes "11 h si séparés" and "heures différentes : max
        // retenu".
        QSet<double> values;
        for (int m : members) {
            counted = std::max(counted, as[m].studyHours);
            separate += as[m].studyHours;
            values.insert(as[m].studyHours);
        }
        differ = values.size() >= 2;
    }
    const QColor accent = theme.secondary;
    auto* frame = new QFrame(parent);
    // The name must be set before setCardLook(), which builds its selector from it.
    frame->setObjectName(QStringLiteral("troncCommunBlock_") + groupId);
    CheckViewParts::setCardLook(frame, css(accent, 0.08), css(accent, 0.4), 8);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(frame);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("merge"), 16, accent));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    const QString course =
        as[members.first()].courseTitle.isEmpty() ? QStringLiteral("Cours") : as[members.first()].courseTitle;
    auto* title = plain(course, QStringLiteral("troncCommunTitle"), frame, false);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    const QString label = notBlank(as[members.first()].troncCommunLabel)
                              ? as[members.first()].troncCommunLabel->trimmed()
                              : QStringLiteral("Tronc commun");
    auto* labelText = plain(label, QStringLiteral("troncCommunLabel"), frame);
    labelText->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    texts->addWidget(labelText);
    QStringList notes{QStringLiteral("Compté une seule fois")};
    if (separate > counted + 0.001) notes << formatHebdo(separate) + QStringLiteral(" h si séparés");
    if (differ) notes << QStringLiteral("heures différentes : max retenu");
    auto* notesText = plain(notes.join(QStringLiteral(" · ")), QStringLiteral("troncCommunNotes"), frame);
    notesText->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    texts->addWidget(notesText);
    head->addLayout(texts, 1);
    auto* hours = plain(formatHebdo(counted) + QStringLiteral(" h"), QStringLiteral("troncCommunHours"), frame, false);
    hours->setStyleSheet(QStringLiteral("font-weight: 700;"));
    hours->setToolTip(QStringLiteral("Heures comptées dans la charge"));
    head->addWidget(hours, 0, Qt::AlignTop);
    if (m_edit) head->addSpacing(30);  // the hours line up with the rows' edit buttons
    column->addLayout(head);
    for (int m : members) column->addWidget(assignmentRow(m, true, frame));
    return frame;
}

// The index also goes into the object names, so a row carries its course's position in
// m_teacher.assignments, whether it stands alone or inside a block.
QWidget* TeacherHoursCard::assignmentRow(int index, bool inGroup, QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    const TeacherWeeklyHoursAssignmentModel& a = m_teacher.assignments[index];
    const QString n = QString::number(index);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("courseRow_") + n);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(inGroup ? 24 : 0, inGroup ? 0 : 2, 0, inGroup ? 0 : 2);
    const QString classLabel = a.classTitleDisplay().value_or(QString()).trimmed();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Inside a group the block's title already names the course, so the row leads with the class.
    // Alone, it leads with the course and puts the class, if there is one, underneath.
    const QString main = inGroup ? (classLabel.isEmpty() ? QStringLiteral("Classe") : classLabel)
                                 : (a.courseTitle.isEmpty() ? QStringLiteral("Cours") : a.courseTitle);
    auto* mainText = plain(main, QStringLiteral("courseRowTitle"), row);
    texts->addWidget(mainText);
    if (!inGroup && !classLabel.isEmpty()) {
        auto* second = plain(classLabel, QStringLiteral("courseRowClass"), row);
        second->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
        texts->addWidget(second);
    }
    line->addLayout(texts, 1);
    auto* hours = plain(formatHebdo(a.studyHours) + QStringLiteral(" h"), QStringLiteral("courseRowHours"), row, false);
    hours->setStyleSheet(inGroup ? QStringLiteral("color: %1; font-weight: 500;").arg(theme.secondaryText.name())
                                 : QStringLiteral("font-weight: 700;"));
    line->addWidget(hours);
    if (m_edit) {
        // While this course's key is among the saving ones, a spinner takes the button's place, so
        // the hours cannot be edited again from here. A change of the keys in setContext() redraws
        // an open body and brings the button back.
        if (m_context.savingKeys.contains(saveKey(m_teacher.id, a))) {
            auto* ring = new CircularSpinner(18, 2.0, row);
            ring->setObjectName(QStringLiteral("courseRowSaving_") + n);
            ring->setFixedSize(26, 26);
            line->addWidget(ring);
        } else {
            // A course without a level or an option keeps its button, but disabled and with a tip
            // that says so.
            const bool editable = notBlank(a.levelId) && notBlank(a.optionId);
            // Copied because the callback outlives this call, while `a` refers into a list that
            // setTeacher() replaces; m_teacher itself is read at the press.
            const TeacherWeeklyHoursAssignmentModel assignment = a;
            auto* edit = HomeIconButton::create(
                QStringLiteral("courseRowEdit_") + n, QStringLiteral("edit"),
                editable ? QStringLiteral("Modifier les heures du cours") : QStringLiteral("Édition indisponible"),
                [this, assignment] { m_edit(assignment, m_teacher); }, row, theme.primary, 18);
            edit->setEnabled(editable);
            line->addWidget(edit);
        }
    }
    return row;
}
