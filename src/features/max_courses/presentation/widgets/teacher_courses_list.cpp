/*
 * Builds the page of a teacher's courses and fills it from the server. load() awaits the teacher's
 * scope, the current school year and the course holders in turn, and itemsFromHolders makes the
 * lines kept in m_items. refresh() then picks the page of the stack from m_load and m_items and
 * rebuilds the cards; a tap on one hands its course, class, level and option to the callback given
 * at construction. Loads can overlap, as the retry button, the scroll area and the change follower
 * can each start one, so load() checks its request number after its awaits.
 */
#include "features/max_courses/presentation/widgets/teacher_courses_list.h"

#include "shell/home_content_hooks.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Positions of the pages in m_stack: the order must stay that of the addWidget calls in the
// constructor.
enum StackIndex { kLoading, kError, kEmpty, kList };

// A course without a class gives an empty label, which sorts before the others; refresh() puts a
// readable text in its place.
QString classLabel(const std::optional<ClassRoomModel>& c) { return c ? c->classTitleLabel().trimmed() : QString(); }

}  // namespace

TeacherCoursesList::TeacherCoursesList(OpenCourse onOpenCourse, QWidget* parent)
    : QWidget(parent), m_onOpenCourse(std::move(onOpenCourse)) {
    setObjectName(QStringLiteral("teacherCoursesList"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* title = new QLabel(QStringLiteral("Mes cours"), content);
    title->setObjectName(QStringLiteral("teacherCoursesTitle"));
    QFont f = title->font();
    FontScale::scale(f, 1.4);
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("Cours qui vous sont attribués cette année"), content);
    subtitle->setEnabled(false);
    column->addWidget(subtitle);
    // The hook may give no widget, and the page then goes without the strip.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::teacherCourses, content))
        column->addWidget(shortcuts);

    m_stack = new QStackedWidget(content);
    m_stack->addWidget(new LoadingIndicator(m_stack));
    auto* errorCard = new QWidget(m_stack);
    auto* errorLayout = new QVBoxLayout(errorCard);
    m_errorLabel = new QLabel(errorCard);
    m_errorLabel->setObjectName(QStringLiteral("teacherCoursesError"));
    // Plain text, so that a message holding tags is shown as it is and not rendered as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    errorLayout->addWidget(m_errorLabel);
    auto* retry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), errorCard);
    retry->setObjectName(QStringLiteral("teacherCoursesRetry"));
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    // A QCoro task starts at the call and runs on when the returned object is dropped, so nothing
    // has to await it here.
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    m_stack->addWidget(errorCard);
    auto* empty = new QLabel(QStringLiteral("Aucun cours ne vous est encore attribué pour cette année."), m_stack);
    empty->setObjectName(QStringLiteral("teacherCoursesEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    // Hidden behind the list it still counts in the stack's width: on one line it held the page
    // (and its cards) 450 px wide on a phone.
    empty->setWordWrap(true);
    m_stack->addWidget(empty);
    m_listHost = new QWidget(m_stack);
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_listHost);
    column->addWidget(m_stack);
    column->addStretch(1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The callback awaits load(), so it ends only when the reload is over.
    auto* scroll = new RefreshScrollArea(content, [this]() -> QCoro::Task<> { co_await load(); }, 2.5, this);
    root->addWidget(scroll);
    new ChangeFollower(scroll, {ApiEndpoints::courseHolders(), ApiEndpoints::courses()},
                       [this] { QCoro::connect(load(), this, [] {}); });
    // Brings the stack in line with the starting state; this call starts no request.
    refresh();
}

QList<TaughtCourseItem> TeacherCoursesList::itemsFromHolders(const QList<CourseHolderModel>& holders,
                                                             const TeacherCourseScope& scope) {
    QList<TaughtCourseItem> items;
    QSet<QString> seen;
    for (const CourseHolderModel& h : holders) {
        // An unrestricted scope lets each holder through without matching it.
        if (scope.restricted && !scope.matchesHolder(h)) continue;
        if (!h.course || h.course->title.trimmed().isEmpty()) continue;
        // One key per course and class, with the uuid preferred to the other id. A course 12
        // without uuid, in a class known only by route id 3, gives "12|3", and "12|" without a
        // class. The bar keeps course 1 in class 23 apart from course 12 in class 3.
        const QString key = h.course->uuid.value_or(QString::number(h.course->id)) + QLatin1Char('|') +
                            (h.classRoom ? h.classRoom->apiUuid().value_or(h.classRoom->routeId()) : QString());
        if (seen.contains(key)) continue;
        seen.insert(key);
        items << TaughtCourseItem{*h.course, h.classRoom};
    }
    // Labels are compared character by character, not as numbers: "10e" comes before "2e". The
    // sort is stable, so lines equal in class and title keep the order in which the server sent
    // them.
    std::stable_sort(items.begin(), items.end(), [](const TaughtCourseItem& a, const TaughtCourseItem& b) {
        const QString ca = classLabel(a.classRoom).toLower();
        const QString cb = classLabel(b.classRoom).toLower();
        if (ca != cb) return ca < cb;
        return a.course.title.toLower() < b.course.title.toLower();
    });
    return items;
}

std::pair<QString, QString> TeacherCoursesList::levelAndOption(const TaughtCourseItem& item) {
    QString level, option;
    if (item.classRoom) {
        const ClassRoomModel& c = *item.classRoom;
        // The nested level goes before the bare reference, and the same holds for the option
        // below.
        if (c.level) level = c.level->apiUuid().value_or(c.level->routeId());
        else if (c.levelRef) level = *c.levelRef;
        if (c.option) option = c.option->apiUuid().value_or(c.option->routeId());
        else if (c.optionRef) option = *c.optionRef;
    }
    // Level and option fall back separately: a class that gives only its level still lets the
    // course supply the option. When neither has one, the text stays empty.
    if (level.isEmpty()) level = item.course.levelRef.value_or(QString());
    if (option.isEmpty()) option = item.course.optionRef.value_or(QString());
    return {level, option};
}

QCoro::Task<> TeacherCoursesList::load() {
    // The widget can be destroyed while the coroutine waits. self is then null, and it must be
    // tested after an await before any member is touched, m_load included.
    QPointer self(this);
    // Taken before refresh(), which reads the state that begin() sets. A later load gets its own
    // number, and this one then leaves without writing its result.
    const int request = m_load.begin();
    refresh();
    try {
        TeacherCourseScope scope = co_await TeacherCourseScope::load();
        if (!self || !m_load.isCurrent(request)) co_return;
        std::optional<QString> degreeSchoolId;
        // Without a degree school in scope, the id stays unset and the query is built without it.
        if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this); degreeSchools && degreeSchools->state())
            degreeSchoolId = degreeSchools->state()->apiUuid();
        std::optional<QString> schoolYearId;
        // The year is optional: if its request fails, the error is dropped and the holders are
        // still asked for, with no year id.
        try {
            const CurrentSchoolYearRemoteDataSource years;
            SchoolYearModel year = co_await years.getCurrentSchoolYear();
            schoolYearId = year.routeId();
        } catch (...) {
        }
        // Placed after the catch so that it covers both outcomes of the year request.
        if (!self || !m_load.isCurrent(request)) co_return;
        // The relations named here are the ones the lines need: the course, and the class with its
        // level and option, which levelAndOption reads.
        const CourseHolderFilters filters = scope.activeHoldersQuery(
            degreeSchoolId, schoolYearId, QStringLiteral("course,classRoom.level,classRoom.option"));
        const CourseHoldersRemoteDataSource holders;
        QList<CourseHolderModel> list = co_await holders.getCourseHolders(filters);
        if (!self || !m_load.isCurrent(request)) co_return;
        m_items = itemsFromHolders(list, scope);
        m_load.end();
    } catch (const std::exception& e) {
        // The error of an outdated load is dropped like its result, so it cannot cover the list of
        // a newer one.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
    }
    refresh();
}

void TeacherCoursesList::refresh() {
    // Loading and error go first: while either is shown, m_items may still hold the lines of an
    // earlier load.
    if (CataloguePageParts::showLoadingOrError(m_stack, m_errorLabel, m_load.loading, m_load.error)) return;
    if (m_items.isEmpty()) {
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    // The cards are rebuilt from nothing; without this the new ones would be added below the old.
    CataloguePageParts::clearCards(m_listLayout);
    for (int i = 0; i < m_items.size(); ++i) {
        // A copy, captured by the tap handler below: the card must keep its own course even after
        // a later load has replaced m_items.
        const TaughtCourseItem item = m_items[i];
        QString label = classLabel(item.classRoom);
        // A lone dash counts as no label, like an empty one.
        if (label.isEmpty() || label == QStringLiteral("-")) label = QStringLiteral("Classe non précisée");
        MobileListCardOptions options;
        options.index = QString::number(i + 1);
        options.showChevron = true;
        options.onTap = [this, item] {
            const auto [level, option] = levelAndOption(item);
            if (m_onOpenCourse) m_onOpenCourse(item.course, item.classRoom, level, option);
        };
        auto* card = new MobileListCard(item.course.title.trimmed(), {{QStringLiteral("Classe"), label}}, options, m_listHost);
        card->setObjectName(QStringLiteral("teacherCourseCard"));
        m_listLayout->addWidget(card);
    }
    m_stack->setCurrentIndex(kList);
}
