// The timetable page's screen: the view choice, the action bar, the scope box, the grids with
// the banner of classes without timetable, the teacher view and the embedded views.
#include "features/timetable_page/presentation/pages/schedules_page.h"

#include "features/staff/presentation/pages/agent_detail_content.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/state/schedules_cubit.h"
#include "features/timetable/presentation/widgets/schedule_action_menu_item.h"
#include "features/timetable/presentation/widgets/schedule_table_title.h"
#include "features/timetable/presentation/widgets/timetable_generate_button.h"
#include "features/timetable_page/presentation/widgets/schedule_class_tables_list.h"
#include "features/timetable_page/presentation/widgets/unassigned_courses_view.h"
#include "features/timetable_rules_pages/presentation/pages/timetable_rules_page.h"

#include "shell/home_content_hooks.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/badged_icon_button.h"
#include "core/widgets/captioned_field.h"
#include "core/widgets/combo_items.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Page indexes of m_body. The values must follow the order of the addWidget() calls in
// buildContent(): loading, error, no days, placeholder, grids. refreshBody() picks a page by these
// numbers alone, so a page inserted in one place and not in the other shows the wrong body.
enum BodyPage { loadingBody, errorBody, noDaysBody, placeholderBody, gridsBody };

// Falls back to another icon when the theme set has none under this name. The fallback itself is
// not checked, so it has to be a name that AppIcons knows.
QIcon iconOf(const QString& name, const QString& fallback = QStringLiteral("event")) {
    if (AppIcons::exists(name)) return AppIcons::icon(name);
    return AppIcons::icon(fallback);
}

// Same choice as iconOf() but gives the name, for the callers that need a tinted icon or a pixmap
// of a given size.
QString iconName(const QString& name, const QString& fallback) { return AppIcons::exists(name) ? name : fallback; }

// A panel that runs an action when tapped.
class TapPanel : public QFrame {
public:
    // Plain callback instead of a signal, so the class needs no meta-object of its own. It may
    // stay empty: a tap then does nothing.
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    // The labels inside the panel do not take mouse events, so a release over one of them travels
    // up to the panel and the whole surface reacts. The callback runs last, after the base class
    // has handled the event.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && onTap) onTap();
    }
};

// Wraps the array in a Json value, since the text writer works on a whole value and not on a bare
// array.
QByteArray jsonArrayText(const JsonArray& array) { return JsonText::toBytes(Json(array)); }

}  // namespace

// Builds the widget tree once; the later changes go through refresh(), which only shows, hides and
// fills what is made here. Page 0 of m_stack is the scrolled content and page 1 is m_viewHost, and
// refreshViews() and currentEmbeddedView() rely on those two numbers. The members set here must
// exist before the first refresh().
void SchedulesPage::buildContent() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // Made without a parent because it is handed to the RefreshScrollArea further down, once its
    // column is filled.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_actionBar = new QWidget(content);
    m_actionBar->setObjectName(QStringLiteral("schedulesActionBar"));
    m_actionRow = new QHBoxLayout(m_actionBar);
    m_actionRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_actionBar);
    // Needs m_actionBar and m_actionRow, both set just above: each button is created as a child of
    // the bar and appended to the row.
    buildActionBar();
    // The hook may give no widget, in which case the column simply goes on with the scope box.
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::schedules, content)) {
        shortcuts->setObjectName(QStringLiteral("schedulesShortcuts"));
        column->addWidget(shortcuts);
    }

    // Scope box.
    m_scopeBox = new QFrame(content);
    m_scopeBox->setObjectName(QStringLiteral("schedulesScopeBox"));
    // The object name in the selector keeps the border on this box. QLabel is itself a QFrame, so
    // a bare QFrame rule would also draw a rounded border around the labels inside.
    m_scopeBox->setStyleSheet(QStringLiteral("QFrame#schedulesScopeBox { border: 1px solid %1; border-radius: 12px; }")
                                  .arg(AppTheme::current().divider.name()));
    auto* scope = new QVBoxLayout(m_scopeBox);
    auto* toggle = new QHBoxLayout;
    m_modeClass = new QToolButton(m_scopeBox);
    m_modeClass->setObjectName(QStringLiteral("schedulesModeClass"));
    m_modeClass->setText(QStringLiteral("Classe"));
    m_modeClass->setIcon(iconOf(QStringLiteral("class")));
    m_modeTeacher = new QToolButton(m_scopeBox);
    m_modeTeacher->setObjectName(QStringLiteral("schedulesModeTeacher"));
    m_modeTeacher->setText(QStringLiteral("Enseignant"));
    m_modeTeacher->setIcon(iconOf(QStringLiteral("person")));
    for (QToolButton* b : {m_modeClass, m_modeTeacher}) {
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->addWidget(b);
    }
    // An exclusive group keeps one of the two modes checked: clicking the checked button again
    // cannot leave both off.
    auto* group = new QButtonGroup(m_scopeBox);
    group->setExclusive(true);
    group->addButton(m_modeClass);
    group->addButton(m_modeTeacher);
    // The click signal comes from the user only, so the setChecked() calls of refreshScopeBox() do
    // not come back here. A click on the mode already in force skips the change and just
    // refreshes, which puts the buttons back in line with m_isClassView.
    connect(m_modeClass, &QToolButton::clicked, this, [this] {
        if (!m_isClassView) onViewModeChanged(true);
        refresh();
    });
    connect(m_modeTeacher, &QToolButton::clicked, this, [this] {
        if (m_isClassView) onViewModeChanged(false);
        refresh();
    });
    toggle->addStretch();
    scope->addLayout(toggle);

    m_classFilters = new QWidget(m_scopeBox);
    // Declared as a QBoxLayout because its direction is turned at run time: refreshScopeBox()
    // stacks the three filters on a phone and lays them side by side elsewhere.
    auto* filters = new QBoxLayout(QBoxLayout::LeftToRight, m_classFilters);
    filters->setContentsMargins(0, 0, 0, 0);
    // Each drop-down under its caption: "Toutes les classes" alone does not say what it filters.
    auto makeCombo = [&](const QString& name, const QString& label) {
        auto* box = new QComboBox(m_classFilters);
        box->setObjectName(name);
        box->setPlaceholderText(label);
        box->setMinimumWidth(120);
        filters->addWidget(CaptionedField::wrap(label, box, name + QStringLiteral("Label"), m_classFilters), 1);
        return box;
    };
    m_level = makeCombo(QStringLiteral("schedulesLevel"), QStringLiteral("Niveau"));
    m_option = makeCombo(QStringLiteral("schedulesOption"), QStringLiteral("Option"));
    m_classRoom = makeCombo(QStringLiteral("schedulesClassRoom"), QStringLiteral("Classe (opt.)"));
    // Turns an entry back into an optional id. An entry without data gives nullopt, and that is
    // how "Toutes les classes" clears the class filter. The lambda is copied into the slots below
    // because they outlive this function.
    auto idAt = [](QComboBox* box, int index) -> std::optional<qint64> {
        const QVariant v = box->itemData(index);
        if (!v.isValid()) return std::nullopt;
        return v.toLongLong();
    };
    // The activated signal is sent for a choice made by the user, not for an index set in code.
    // The syncing of entries in refreshScopeBox() therefore does not set off these filter changes.
    connect(m_level, &QComboBox::activated, this, [this, idAt](int i) { onInlineLevelChanged(idAt(m_level, i)); });
    connect(m_option, &QComboBox::activated, this, [this, idAt](int i) { onInlineOptionChanged(idAt(m_option, i)); });
    connect(m_classRoom, &QComboBox::activated, this,
            [this, idAt](int i) { onInlineClassRoomChanged(idAt(m_classRoom, i)); });
    scope->addWidget(m_classFilters);

    m_teacherRow = new QWidget(m_scopeBox);
    auto* teacherRow = new QHBoxLayout(m_teacherRow);
    teacherRow->setContentsMargins(0, 0, 0, 0);
    m_teacher = new QComboBox(m_teacherRow);
    m_teacher->setObjectName(QStringLiteral("schedulesTeacher"));
    m_teacher->setMinimumWidth(220);
    // Teacher ids are text, unlike the numeric ids of the class filters, so the entry data is read
    // as a string. An entry without data clears the selection.
    connect(m_teacher, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_teacher->itemData(i);
        selectTeacher(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    teacherRow->addWidget(m_teacher, 1);
    m_teacherSpinner = new CircularSpinner(16, 2, m_teacherRow);
    teacherRow->addWidget(m_teacherSpinner);
    m_teacherHint =
        new QLabel(QStringLiteral("Faites défiler pour voir votre horaire dans chaque classe."), m_teacherRow);
    m_teacherHint->setObjectName(QStringLiteral("schedulesTeacherHint"));
    m_teacherHint->setWordWrap(true);  // a phone's width holds it on two lines
    teacherRow->addWidget(m_teacherHint, 1);
    scope->addWidget(m_teacherRow);
    column->addWidget(m_scopeBox);

    // Body.
    m_body = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("schedulesLoading"));
    loading->setMinimumHeight(80);
    m_body->addWidget(loading);

    auto* error = new QWidget(m_body);
    auto* errorColumn = new QVBoxLayout(error);
    m_errorText = PlainLabel::create(QString(), error, QStringLiteral("schedulesError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(iconOf(QStringLiteral("refresh")), QStringLiteral("Réessayer"), error);
    retry->setObjectName(QStringLiteral("schedulesRetry"));
    // Two failures lead to this button. When the filters never loaded, the whole context has to be
    // fetched again; when only the schedules failed, the filters stay as chosen and the schedules
    // of the scope are asked for once more.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (!m_filtersLoaded)
            loadInitialContext();
        else
            loadSchedulesForScope();
    });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_body->addWidget(error);

    auto* noDays = new QLabel(QStringLiteral("Configurez d'abord les jours et les heures d'étude."), m_body);
    noDays->setObjectName(QStringLiteral("schedulesNoDays"));
    noDays->setAlignment(Qt::AlignCenter);
    // Every page of the body counts in its width, shown or not: the long lines wrap on a phone.
    noDays->setWordWrap(true);
    m_body->addWidget(noDays);

    auto* placeholder = new QWidget(m_body);
    auto* placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->addSpacing(24);
    m_placeholderTitle = new QLabel(placeholder);
    m_placeholderTitle->setObjectName(QStringLiteral("schedulesPlaceholderTitle"));
    m_placeholderTitle->setAlignment(Qt::AlignCenter);
    m_placeholderTitle->setWordWrap(true);
    // This copy is made bold and used again for the title of the banner below.
    QFont bold = m_placeholderTitle->font();
    bold.setBold(true);
    m_placeholderTitle->setFont(bold);
    m_placeholderText = new QLabel(placeholder);
    m_placeholderText->setObjectName(QStringLiteral("schedulesPlaceholderText"));
    m_placeholderText->setAlignment(Qt::AlignCenter);
    m_placeholderText->setWordWrap(true);
    placeholderColumn->addWidget(m_placeholderTitle);
    placeholderColumn->addWidget(m_placeholderText);
    placeholderColumn->addStretch();
    m_body->addWidget(placeholder);

    m_grids = new QWidget(m_body);
    m_gridsColumn = new QVBoxLayout(m_grids);
    m_gridsColumn->setContentsMargins(0, 0, 0, 0);
    m_gridsColumn->setSpacing(12);
    // Banner and all-clear card share the head of the grids page. refreshBanner() shows one of
    // them or neither, never both.
    auto* banner = new TapPanel(m_grids);
    banner->setObjectName(QStringLiteral("schedulesMissingBanner"));
    QColor tint = AppTheme::current().error;
    // A faint tint of the error colour: 0.08 of full opacity is about 20 of 255, so the name reads
    // #14 followed by the red, green and blue digits. HexArgb is required, because the default
    // form of name() leaves the alpha out and the banner would be painted in the solid colour.
    tint.setAlphaF(0.08);
    banner->setStyleSheet(QStringLiteral("QFrame#schedulesMissingBanner { background: %1; border-radius: 12px; }")
                              .arg(tint.name(QColor::HexArgb)));
    banner->setCursor(Qt::PointingHandCursor);
    // The dialog is a coroutine and its task is dropped here. It runs on by itself after the tap,
    // which is why it guards the page with a QPointer.
    banner->onTap = [this] { showClassesWithoutScheduleDialog(); };
    auto* bannerRow = new QHBoxLayout(banner);
    auto* bannerIcon = new QLabel(banner);
    bannerIcon->setPixmap(AppIcons::pixmap(iconName(QStringLiteral("event_busy"), QStringLiteral("warning")), 24,
                                           AppTheme::current().error));
    bannerRow->addWidget(bannerIcon);
    auto* bannerText = new QVBoxLayout;
    m_bannerTitle = new QLabel(banner);
    m_bannerTitle->setObjectName(QStringLiteral("schedulesMissingTitle"));
    m_bannerTitle->setFont(bold);
    m_bannerTitle->setWordWrap(true);
    m_bannerLabels = PlainLabel::create(QString(), banner, QStringLiteral("schedulesMissingLabels"));
    bannerText->addWidget(m_bannerTitle);
    bannerText->addWidget(m_bannerLabels);
    auto* bannerHint = new QLabel(QStringLiteral("Appuyer pour voir la liste complète"), banner);
    bannerHint->setWordWrap(true);
    bannerText->addWidget(bannerHint);
    bannerRow->addLayout(bannerText, 1);
    auto* chevron = new QLabel(banner);
    chevron->setPixmap(AppIcons::pixmap(QStringLiteral("chevron_right"), 20));
    bannerRow->addWidget(chevron);
    m_banner = banner;
    m_gridsColumn->addWidget(m_banner);
    auto* allClear = new QFrame(m_grids);
    allClear->setObjectName(QStringLiteral("schedulesAllClear"));
    QColor primary = AppTheme::current().primary;
    primary.setAlphaF(0.08);
    allClear->setStyleSheet(QStringLiteral("QFrame#schedulesAllClear { background: %1; border-radius: 12px; }")
                                .arg(primary.name(QColor::HexArgb)));
    auto* clearRow = new QHBoxLayout(allClear);
    auto* check = new QLabel(allClear);
    check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 20, AppTheme::current().primary));
    clearRow->addWidget(check);
    auto* clearText = new QLabel(QStringLiteral("Toutes les classes de ce filtre ont un horaire."), allClear);
    clearText->setWordWrap(true);
    clearRow->addWidget(clearText, 1);
    m_allClear = allClear;
    m_gridsColumn->addWidget(m_allClear);
    // One list serves the class view for the life of the page and is given new input when the
    // grids change. The teacher view builds its own list and this one is hidden meanwhile.
    m_classTables = new ScheduleClassTablesList(m_grids);
    m_gridsColumn->addWidget(m_classTables);
    m_body->addWidget(m_grids);
    column->addWidget(m_body);
    column->addStretch();

    // The refresh gesture reloads the filter data of the page. The QPointer is tested before the
    // load starts, so a gesture that ends after the page is gone does nothing.
    auto* scroll = new RefreshScrollArea(content, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadFilterData();
    });
    scroll->setObjectName(QStringLiteral("schedulesContent"));
    // The grids, the filters and the action counts follow what was changed elsewhere (a course
    // holder, a slot saved from a view shown in the grids' place, a level deleted).
    new ChangeFollower(scroll,
                       {ApiEndpoints::schedules(), ApiEndpoints::filtersContext(), ApiEndpoints::timetablesGenerate(),
                        ApiEndpoints::courseHolders()},
                       [this] { QCoro::connect(loadFilterData(), this, [] {}); });
    m_stack->addWidget(scroll);

    // Holds the embedded views next to the scrolled content. The content keeps its place, scroll
    // position included, while a view is shown over it.
    m_viewHost = new QStackedWidget(m_stack);
    m_viewHost->setObjectName(QStringLiteral("schedulesViewHost"));
    m_stack->addWidget(m_viewHost);
}

// Brings the whole screen in line with the page's fields; the code that changes a flag or a filter
// calls it afterwards. m_updatingControls is raised while the controls are being set, and
// refreshed() is emitted only after it is lowered, so listeners see a finished screen. The parts
// are written to be run again at no harm: views and buttons that exist are kept, and the grids are
// rebuilt only when marked dirty.
void SchedulesPage::refresh() {
    m_updatingControls = true;
    refreshActionBar();
    refreshScopeBox();
    refreshBody();
    refreshViews();
    m_updatingControls = false;
    emit refreshed();
}

// Makes a button that can carry a count and appends it to the row, so the order of the calls is
// the order on screen.
BadgedIconButton* SchedulesPage::badgedButton(const QString& objectName, const QString& icon, const QString& tooltip,
                                              bool danger, std::function<void()> action) {
    auto* button = new BadgedIconButton(m_actionBar);
    button->setObjectName(objectName);
    button->setIcon(iconOf(icon));
    // Qt shows a tooltip that looks like markup as rich text, hence the escaping. The button's
    // text is given as it is, since a button draws its text literally.
    button->setToolTip(tooltip.toHtmlEscaped());
    button->setText(tooltip);
    button->setDanger(danger);
    connect(button, &QToolButton::clicked, this, std::move(action));
    m_actionRow->addWidget(button);
    return button;
}

// Counterpart of badgedButton() for actions without a count. The text is not drawn beside the icon
// in the default tool button style, but it still names the button for accessibility.
QToolButton* SchedulesPage::plainButton(const QString& objectName, const QString& icon, const QString& tooltip,
                                        std::function<void()> action) {
    auto* button = new QToolButton(m_actionBar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(iconOf(icon));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip.toHtmlEscaped());
    button->setText(tooltip);
    connect(button, &QToolButton::clicked, this, std::move(action));
    m_actionRow->addWidget(button);
    return button;
}

// Every button of the bar is made once, in the order of the wider bar; the phone bar is the same
// row with most of them hidden. A state change only shows, hides and counts them.
void SchedulesPage::buildActionBar() {
    m_bar.filters = plainButton(QStringLiteral("schedulesFilters"), QStringLiteral("filter_list"),
                                QStringLiteral("Filtres"), [this] { showFilterDialog(); });
    m_bar.weeklyHours =
        badgedButton(QStringLiteral("schedulesWeeklyHours"), QStringLiteral("bar_chart"),
                     QStringLiteral("Votre charge horaire"), false, [this] { openTeacherWeeklyHours(); });
    m_bar.priority = badgedButton(QStringLiteral("schedulesPriority"), QStringLiteral("low_priority"),
                                  QStringLiteral("Priorités"), false, [this] { openTeacherPriority(); });
    m_bar.weeklyCheck = plainButton(QStringLiteral("schedulesWeeklyCheck"), QStringLiteral("fact_check"),
                                    QStringLiteral("Vérification hebdo"), [this] { openAvailabilityCheck(); });
    m_bar.rules = plainButton(QStringLiteral("schedulesRules"), QStringLiteral("tune"),
                              QStringLiteral("Configuration de l’horaire"), [this] { openTimetableRules(); });
    m_bar.unassigned = badgedButton(QStringLiteral("schedulesUnassigned"), QStringLiteral("person_off"),
                                    QStringLiteral("Cours non affectés"), true, [this] { openUnassignedCourses(); });
    m_bar.tronc = badgedButton(QStringLiteral("schedulesTronc"), QStringLiteral("groups"),
                               QStringLiteral("Tronc commun"), false, [this] { openTroncCommun(); });
    // The stretch parts the row: planning actions stay on the left, while the missing-class,
    // print, download and overflow buttons are pushed to the right edge.
    m_actionRow->addStretch();
    m_bar.missing =
        badgedButton(QStringLiteral("schedulesMissing"), QStringLiteral("event_busy"),
                     QStringLiteral("Classes sans horaire"), true, [this] { showClassesWithoutScheduleDialog(); });
    m_bar.printAttributions =
        plainButton(QStringLiteral("schedulesPrintAttributions"), QStringLiteral("assignment"),
                    QStringLiteral("Imprimer les attributions de cours"), [this] { printCourseAttributions(); });
    m_bar.downloadInstitution = plainButton(QStringLiteral("schedulesDownloadInstitution"), QStringLiteral("download"),
                                            QStringLiteral("Télécharger l'horaire de l'institution"),
                                            [this] { downloadInstitutionSchedule(); });
    m_bar.printClass =
        plainButton(QStringLiteral("schedulesPrintClass"), QStringLiteral("class"),
                    QStringLiteral("Imprimer l’horaire d’une classe (A4)"), [this] { printOneClassSchedule(); });
    m_bar.printTeacher =
        plainButton(QStringLiteral("schedulesPrintTeacher"), QStringLiteral("person"),
                    QStringLiteral("Imprimer l’horaire d’un enseignant (A4)"), [this] { printOneTeacherSchedule(); });
    // Made by hand instead of through badgedButton() because its slot needs the button itself as
    // the anchor of the menu.
    m_bar.more = new BadgedIconButton(m_actionBar);
    m_bar.more->setObjectName(QStringLiteral("schedulesMore"));
    m_bar.more->setIcon(iconOf(QStringLiteral("more_vert")));
    m_bar.more->setToolTip(QStringLiteral("Plus d’actions"));
    connect(m_bar.more, &QToolButton::clicked, this, [this] { showMoreMenu(m_bar.more); });
    m_actionRow->addWidget(m_bar.more);
}

// Sets visibility, texts and counts from the rights, the registered views and the current
// schedules. On a phone the filters, generate and rules buttons and the overflow button remain,
// and the overflow button's badge stands in for the hidden ones. On a wider screen each button has
// its own badge.
void SchedulesPage::refreshActionBar() {
    const bool mobile = ResponsiveHelper::isMobile(this);
    const bool rules = m_canManageSchedules || m_canGenerateSchedules;
    const bool overseer = m_canOverseeSchoolSchedules;
    // The generate button is made on the first refresh that finds the planner view registered, and
    // not with the others. Index 1 puts it straight after the filters button, which was added
    // first. The null test keeps later refreshes from adding a second one.
    if (!m_bar.generate && TimetablePageViews::isRegistered(TimetablePageView::proposalPlanner)) {
        m_bar.generate = new TimetableGenerateButton([this] { openProposalPlanner(); }, false, m_actionBar);
        m_actionRow->insertWidget(1, m_bar.generate);
    }
    if (m_bar.generate) m_bar.generate->setVisible(m_canGenerateSchedules);
    m_bar.rules->setVisible(rules);
    m_bar.more->setVisible(mobile);
    // Counted only for those who oversee the school. For the others it stays 0, so it neither
    // shows in the overflow badge nor turns it to the danger colour.
    const int missing = overseer ? int(classRoomsWithoutSchedule(m_cubit->state().schedules).size()) : 0;
    if (mobile) {
        // Each button hidden here is given its visibility again in the wide branch below, so a
        // window that grows gets the full bar back. A button added to this list needs its line
        // there too, or it stays hidden after the first narrow refresh.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_bar.weeklyHours, m_bar.priority, m_bar.weeklyCheck, m_bar.unassigned, m_bar.tronc, m_bar.missing,
                 m_bar.printAttributions, m_bar.downloadInstitution, m_bar.printClass, m_bar.printTeacher})
            w->setVisible(false);
        // One badge for three counts, the most pressing first. With no unassigned course, 3
        // classes without timetable and 5 priorities it shows 3 in the danger colour; with only
        // the 5 priorities it shows 5 in the normal colour. When the three are 0 the badge is
        // removed.
        const int count = m_unassignedCount >= 1 ? m_unassignedCount : missing >= 1 ? missing : m_priorityCount;
        m_bar.more->setCount(count > 0 ? std::optional<int>(count) : std::nullopt);
        m_bar.more->setDanger(m_unassignedCount > 0 || missing > 0);
        return;
    }
    m_bar.weeklyHours->setVisible(TimetablePageViews::isRegistered(TimetablePageView::teacherWeeklyHours));
    // The same view answers two rights, so the label tells whether it opens the hours of all
    // teachers or one's own.
    const QString weeklyText = m_canViewAllTeacherWeeklyHours ? QStringLiteral("Charge horaire enseignants")
                                                              : QStringLiteral("Votre charge horaire");
    m_bar.weeklyHours->setText(weeklyText);
    m_bar.weeklyHours->setToolTip(weeklyText.toHtmlEscaped());
    // Stays empty until the occupancy data has arrived, so the bar shows no count instead of a
    // misleading 0.
    std::optional<int> teachers;
    if (m_canViewAllTeacherWeeklyHours && m_teacherOccupancy)
        teachers = int(m_teacherOccupancy->teacherOptions().size());
    m_bar.weeklyHours->setCount(teachers);
    // Two conditions for the planning views: the right to generate, and a view registered under
    // that name. Without the second a click would have nothing to open.
    m_bar.priority->setVisible(m_canGenerateSchedules &&
                               TimetablePageViews::isRegistered(TimetablePageView::teacherPriority));
    m_bar.priority->setCount(m_priorityCount);
    m_bar.weeklyCheck->setVisible(m_canGenerateSchedules &&
                                  TimetablePageViews::isRegistered(TimetablePageView::availabilityCheck));
    m_bar.unassigned->setVisible(overseer);
    m_bar.unassigned->setCount(m_unassignedCount);
    m_bar.tronc->setVisible(overseer && TimetablePageViews::isRegistered(TimetablePageView::troncCommun));
    m_bar.tronc->setCount(m_troncGroupCount);
    m_bar.missing->setVisible(overseer);
    m_bar.missing->setCount(missing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_bar.printAttributions, m_bar.downloadInstitution,
                                                      m_bar.printClass, m_bar.printTeacher})
        w->setVisible(overseer);
}

// Builds the overflow menu anew at each opening, so its entries and counts follow the rights and
// data of that moment. The conditions repeat those of the wide bar and have to be changed together
// with them, otherwise an action is offered on one screen size and not on the other.
void SchedulesPage::showMoreMenu(QToolButton* anchor) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("schedulesMoreMenu"));
    // The menu is a child of the page, so without this attribute each opening would leave one more
    // hidden menu behind until the page closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const QString& value, const QString& icon, const QString& label, std::optional<int> count,
                   bool highlight, std::function<void()> action) {
        auto* item = new ScheduleActionMenuItem(icon, label, count, highlight, menu);
        // A QWidgetAction lets the menu show a custom row with its count, and it takes ownership
        // of the widget it is given. Its object name is the short value passed by the caller.
        auto* wa = new QWidgetAction(menu);
        wa->setObjectName(value);
        wa->setDefaultWidget(item);
        connect(wa, &QAction::triggered, this, std::move(action));
        menu->addAction(wa);
    };
    if (TimetablePageViews::isRegistered(TimetablePageView::teacherWeeklyHours)) {
        std::optional<int> teachers;
        // Unlike the bar, the menu shows 0 while the occupancy data is not there yet. The count is
        // left out only for those who see just their own hours.
        if (m_canViewAllTeacherWeeklyHours)
            teachers = m_teacherOccupancy ? int(m_teacherOccupancy->teacherOptions().size()) : 0;
        add(QStringLiteral("hours"), QStringLiteral("bar_chart"),
            m_canViewAllTeacherWeeklyHours ? QStringLiteral("Charge horaire") : QStringLiteral("Votre charge horaire"),
            teachers, false, [this] { openTeacherWeeklyHours(); });
    }
    if (m_canGenerateSchedules && TimetablePageViews::isRegistered(TimetablePageView::teacherPriority))
        add(QStringLiteral("priority"), QStringLiteral("low_priority"), QStringLiteral("Priorités"), m_priorityCount,
            false, [this] { openTeacherPriority(); });
    if (m_canGenerateSchedules && TimetablePageViews::isRegistered(TimetablePageView::availabilityCheck))
        add(QStringLiteral("hebdo"), QStringLiteral("fact_check"), QStringLiteral("Vérification hebdo"), std::nullopt,
            false, [this] { openAvailabilityCheck(); });
    if (m_canManageSchedules || m_canGenerateSchedules)
        add(QStringLiteral("rules"), QStringLiteral("tune"), QStringLiteral("Configuration"), std::nullopt, false,
            [this] { openTimetableRules(); });
    if (m_canOverseeSchoolSchedules) {
        const int missing = int(classRoomsWithoutSchedule(m_cubit->state().schedules).size());
        add(QStringLiteral("unassigned"), QStringLiteral("person_off"), QStringLiteral("Cours non affectés"),
            m_unassignedCount, m_unassignedCount > 0, [this] { openUnassignedCourses(); });
        if (TimetablePageViews::isRegistered(TimetablePageView::troncCommun))
            add(QStringLiteral("tronc"), QStringLiteral("groups"), QStringLiteral("Tronc commun"), m_troncGroupCount,
                false, [this] { openTroncCommun(); });
        add(QStringLiteral("empty"), QStringLiteral("event_busy"), QStringLiteral("Classes sans horaire"), missing,
            missing > 0, [this] { showClassesWithoutScheduleDialog(); });
        add(QStringLiteral("print"), QStringLiteral("assignment"), QStringLiteral("Imprimer les attributions"),
            std::nullopt, false, [this] { printCourseAttributions(); });
        add(QStringLiteral("download"), QStringLiteral("download"), QStringLiteral("Télécharger l’horaire"),
            std::nullopt, false, [this] { downloadInstitutionSchedule(); });
        add(QStringLiteral("printClass"), QStringLiteral("class"), QStringLiteral("Horaire d’une classe (A4)"),
            std::nullopt, false, [this] { printOneClassSchedule(); });
        add(QStringLiteral("printTeacher"), QStringLiteral("person"), QStringLiteral("Horaire d’un enseignant (A4)"),
            std::nullopt, false, [this] { printOneTeacherSchedule(); });
    }
    // popup() returns at once instead of waiting for a choice. The point is the lower left corner
    // of the button, turned into screen coordinates.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Fills the scope box from the page's filters. The lists depend on each other from left to right:
// the level decides the options, and level and option together open the class list. It writes into
// the controls only and changes no filter.
void SchedulesPage::refreshScopeBox() {
    // Someone limited to the teacher mode has no choice to make, so the toggle disappears, unless
    // that person may also see the overview of the school.
    const bool toggle = m_canViewSchoolScheduleOverview || !m_teacherOnlyMode;
    m_modeClass->setVisible(toggle);
    m_modeTeacher->setVisible(toggle);
    // Both calls are needed. In an exclusive group Qt ignores unchecking the checked button, so
    // when going from class to teacher the first call does nothing, and the second checks the
    // teacher button and thereby releases the class one.
    m_modeClass->setChecked(m_isClassView);
    m_modeTeacher->setChecked(!m_isClassView);
    m_classFilters->setVisible(m_isClassView);
    m_teacherRow->setVisible(!m_isClassView);
    if (auto* box = qobject_cast<QBoxLayout*>(m_classFilters->layout()))
        box->setDirection(ResponsiveHelper::isMobile(this) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);

    // Inverse of idAt() in buildContent(): no id becomes an invalid QVariant. The type must stay
    // the same for entries and selection, as they are compared to find the current entry.
    const auto idValue = [](std::optional<qint64> id) { return id ? QVariant::fromValue<qlonglong>(*id) : QVariant(); };
    QList<ComboItems::Entry> levels;
    for (const LevelModel& l : levelsForFilter()) levels.append({l.title, idValue(l.id)});
    ComboItems::sync(m_level, levels, idValue(m_filterLevelId));
    m_level->setEnabled(!levels.isEmpty());
    QList<ComboItems::Entry> options;
    for (const OptionModel& o : optionsForLevelId(m_filterLevelId)) options.append({o.title, idValue(o.id)});
    ComboItems::sync(m_option, options, idValue(m_filterOptionId));
    // An option has a meaning only within a level, so the box stays closed until a level is chosen
    // and that level has options.
    m_option->setEnabled(m_filterLevelId.has_value() && !options.isEmpty());
    // The first entry has no id and stands for the whole option. Because it is there even when no
    // class is found, the enabling below looks at the two filters and not at the list.
    QList<ComboItems::Entry> rooms{{QStringLiteral("Toutes les classes"), QVariant()}};
    for (const ClassRoomModel& r : classRoomsForScopePicker())
        rooms.append({r.displayClassAbbrevLabel(), idValue(r.id)});
    ComboItems::sync(m_classRoom, rooms, idValue(m_filterClassRoomId), 0);
    m_classRoom->setEnabled(m_filterLevelId && m_filterOptionId);

    // A teacher looking at her own timetable has nobody to choose, so the hint replaces the
    // drop-down. As long as no teacher is selected the drop-down stays in place, even for a
    // teacher.
    const bool ownTeacher = isCurrentUserTeacher() && m_selectedTeacherId.has_value();
    m_teacherHint->setVisible(ownTeacher);
    m_teacher->setVisible(!ownTeacher);
    const QList<ScheduleTeacherOption> teachers =
        m_teacherOccupancy ? m_teacherOccupancy->teacherOptions() : QList<ScheduleTeacherOption>();
    // Waiting means that a load is running and no teacher is known yet. A reload with the teachers
    // already listed keeps the usual texts, and only the spinner tells of it.
    const bool waiting = m_isLoading && teachers.isEmpty();
    m_teacher->setPlaceholderText(waiting ? QStringLiteral("Chargement des enseignants…")
                                          : QStringLiteral("Choisir un enseignant"));
    m_teacher->setToolTip(waiting ? QStringLiteral("Chargement…") : QStringLiteral("Enseignant"));
    QList<ComboItems::Entry> teacherEntries;
    for (const ScheduleTeacherOption& t : teachers) teacherEntries.append({t.name, t.id});
    ComboItems::sync(m_teacher, teacherEntries, m_selectedTeacherId ? QVariant(*m_selectedTeacherId) : QVariant());
    m_teacher->setEnabled(!teachers.isEmpty());
    m_teacherSpinner->setVisible(!m_isClassView && m_isLoading);
}

// Chooses the body page. The tests go from the most basic lack to the least, and each returns as
// soon as it applies: filters failed, loading, schedules failed, no study days or hours, no scope,
// grids. Those early returns leave m_bodyDirty as it is, so a change that arrives during loading
// is still drawn when the grids come back.
void SchedulesPage::refreshBody() {
    const SchedulesState& state = m_cubit->state();
    const bool scopeSet = isScopeSet();
    // Must come before the loading test: after a failure m_filtersLoaded is still false, and the
    // page would show the spinner for ever instead of the error and its retry button.
    if (!m_filtersLoaded && m_filtersError) {
        m_errorText->setText(*m_filtersError);
        m_body->setCurrentIndex(errorBody);
        return;
    }
    if (!m_filtersLoaded || m_isLoading) {
        m_body->setCurrentIndex(loadingBody);
        return;
    }
    // An error replaces the grids only when there is nothing to show. If earlier schedules are
    // still in the state, they stay on screen.
    if (scopeSet && state.errorMessage && state.schedules.isEmpty()) {
        m_errorText->setText(*state.errorMessage);
        m_body->setCurrentIndex(errorBody);
        return;
    }
    // Without days or hours a grid has no columns or rows. This is tested only once a scope is
    // set, so that a page just opened asks for a choice first.
    if (scopeSet && (m_studyDays.isEmpty() || m_studyHours.isEmpty())) {
        m_body->setCurrentIndex(noDaysBody);
        return;
    }
    if (!scopeSet) {
        if (m_isClassView && m_filterLevelId && !m_filterOptionId) {
            m_placeholderTitle->setText(QStringLiteral("Sélectionnez une option"));
            m_placeholderText->setText(
                QStringLiteral("Les horaires seront chargés dès que l'option est choisie.\nOu appuyez sur l'icône « "
                               "agenda barré » pour voir les classes sans horaire."));
        } else if (m_isClassView) {
            m_placeholderTitle->setText(QStringLiteral("Sélectionnez un niveau et une option"));
            m_placeholderText->setText(
                QStringLiteral("Choisissez un niveau et une option, ou appuyez sur l'icône « agenda barré » pour "
                               "lister les classes sans horaire."));
        } else if (isCurrentUserTeacher()) {
            m_body->setCurrentIndex(loadingBody);
            return;
        } else {
            m_placeholderTitle->setText(QStringLiteral("Sélectionnez un enseignant"));
            m_placeholderText->setText(
                QStringLiteral("Vous verrez ensuite un tableau par classe — faites défiler pour tout parcourir."));
        }
        m_body->setCurrentIndex(placeholderBody);
        return;
    }
    m_body->setCurrentIndex(gridsBody);
    // Refreshes are frequent, for instance each time a view opens or closes, while building the
    // grids is costly. They are redone only after something marked them dirty. The flag is lowered
    // before the work, so a mark set while drawing is not lost.
    if (!m_bodyDirty) return;
    m_bodyDirty = false;
    refreshBanner(state.schedules);
    if (m_teacherView) {
        // deleteLater() leaves the old view alive until control is back in the event loop, since
        // the refresh may have been started from inside it.
        m_teacherView->deleteLater();
        m_teacherView = nullptr;
    }
    const bool teacherChosen = !m_isClassView && m_selectedTeacherId.has_value();
    m_classTables->setVisible(!teacherChosen);
    if (teacherChosen) {
        m_teacherView = buildTeacherView(state.schedules);
        m_gridsColumn->addWidget(m_teacherView);
        return;
    }
    ScheduleClassTablesInput input = classTablesInput(classRoomsForTableDisplay(), state.schedules);
    // The callbacks below are kept by the list of tables and may run much later, so they hold the
    // page weakly and do nothing once it is gone.
    QPointer self(this);
    // Reads the schedules at the moment of the click, not those of the time the grid was built.
    // The teacher view does otherwise: it prints the slots it was made with.
    input.onPrintClassRoom = [self](const ClassRoomModel& room) {
        if (self) self->openClassSchedulePdf({room}, self->m_cubit->state().schedules);
    };
    // A print that could not run is not offered: a teacher prints the classes she teaches.
    input.canPrintClassRoom = [self](const ClassRoomModel& room) { return self && self->mayPrintClassRooms({room}); };
    // Without the right or the view the callback stays empty, and the tables get no generate
    // action.
    if (m_canGenerateSchedules && TimetablePageViews::isRegistered(TimetablePageView::proposalPlanner))
        input.onGenerate = [self] {
            if (self) self->openProposalPlanner();
        };
    m_classTables->setInput(std::move(input));
}

// Gathers what the class grids and the teacher view have in common; each caller adds its own
// callbacks. classRooms holds the tables to draw, whereas allClassRooms is the page's full list,
// whatever the filter.
ScheduleClassTablesInput SchedulesPage::classTablesInput(QList<ClassRoomModel> rooms,
                                                         QList<ScheduleModel> schedules) const {
    ScheduleClassTablesInput input;
    input.classRooms = std::move(rooms);
    input.schedules = std::move(schedules);
    input.studyDays = m_studyDays;
    input.studyHours = m_studyHours;
    input.allClassRooms = m_classRooms;
    input.courses = m_courses;
    input.availableClassRoomIds = m_classRoomKeys;
    input.formatClassRoom = [](const ClassRoomModel& r) { return r.displayClassAbbrevLabel(); };
    input.teacherOccupancy = m_teacherOccupancy;
    return input;
}

// Reached only from refreshBody() when the grids are redrawn, so it follows m_bodyDirty. The
// banner belongs to the class view of those who oversee the school; in the other cases both cards
// are hidden.
void SchedulesPage::refreshBanner(const QList<ScheduleModel>& slotList) {
    const bool shown = m_canOverseeSchoolSchedules && m_isClassView && isScopeSet() && !m_isLoading;
    if (!shown) {
        m_banner->hide();
        m_allClear->hide();
        return;
    }
    const QList<ClassRoomModel> missing = classRoomsWithoutSchedule(slotList);
    m_banner->setVisible(!missing.isEmpty());
    m_allClear->setVisible(missing.isEmpty());
    if (missing.isEmpty()) return;
    m_bannerTitle->setText(missing.size() == 1
                               ? QStringLiteral("1 classe sans horaire")
                               : QString::number(missing.size()) + QStringLiteral(" classes sans horaire"));
    QStringList labels;
    // The banner is a preview of at most eight labels, while the title gives the true number. With
    // 11 classes missing, the title says 11 and the line shows the first 8; a tap opens the full
    // list.
    for (qsizetype i = 0; i < missing.size() && i < 8; ++i) labels << missing[i].displayClassAbbrevLabel();
    m_bannerLabels->setText(labels.join(QStringLiteral(" · ")));
}

// Builds a fresh view of one teacher's week with one table per class. The caller puts it in the
// grids column and replaces it at the next redraw. It needs a selected teacher, and it returns
// early with a simple card when that teacher has no slot.
QWidget* SchedulesPage::buildTeacherView(const QList<ScheduleModel>& slotList) {
    auto* view = new QWidget(m_grids);
    view->setObjectName(QStringLiteral("schedulesTeacherView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    const QList<ScheduleModel> mine = schedulesForSelectedTeacher(slotList);
    // The name is looked up among the occupancy options and stays empty when these are not loaded
    // or do not hold the teacher. The texts below then use a general word in its place.
    std::optional<QString> name;
    if (m_teacherOccupancy)
        for (const ScheduleTeacherOption& o : m_teacherOccupancy->teacherOptions())
            if (m_selectedTeacherId && o.id == *m_selectedTeacherId) name = o.name;
    if (mine.isEmpty()) {
        auto* card = new QFrame(view);
        card->setObjectName(QStringLiteral("schedulesTeacherEmpty"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* inner = new QVBoxLayout(card);
        ScheduleTableTitle::Options title;
        title.isClassView = false;
        title.teacherName = name.value_or(QStringLiteral("Enseignant"));
        inner->addWidget(new ScheduleTableTitle(title, card));
        auto* text = new QLabel(QStringLiteral("Aucun cours planifié pour cet enseignant."), card);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
        inner->addWidget(text);
        column->addWidget(card);
        return view;
    }
    QList<ClassRoomModel> rooms;
    // One table per class however many slots it has: slots in classes 3, 3, 7, 3 give the two
    // classes 3 and 7.
    QSet<qint64> seen;
    for (const ScheduleModel& slot : mine) {
        // The page's own list comes first, and the class carried by the slot itself is the
        // fallback. A slot that leads to no class at all is left out of the tables and of the
        // count in the heading.
        std::optional<ClassRoomModel> room = ScheduleEntityMatch::classRoomForSchedule(slot, m_classRooms);
        if (!room) room = slot.classRoom;
        if (!room || seen.contains(room->id)) continue;
        seen.insert(room->id);
        rooms << *room;
    }
    // Text order by label, so a label beginning with 10 comes before one beginning with 2. Being
    // stable, the sort keeps classes with the same label in the order of their first slot.
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.displayClassAbbrevLabel() < b.displayClassAbbrevLabel();
    });
    const QString count = QString::number(rooms.size());
    // Being a teacher is not enough: the selected teacher must also be the signed-in one,
    // otherwise a teacher viewing a colleague would read "Vos horaires".
    const bool own = isCurrentUserTeacher() && m_selectedTeacherId == currentUserTeacherKey();
    auto* heading = PlainLabel::create(
        own ? QStringLiteral("Vos horaires · ") + count + QStringLiteral(" classe(s) — faites défiler")
            : QStringLiteral("Horaires de ") + name.value_or(QStringLiteral("l'enseignant")) + QStringLiteral(" · ") +
                  count + QStringLiteral(" classe(s)"),
        view, QStringLiteral("schedulesTeacherHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setWordWrap(true);
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    // A teacher prints her own week, every class of it on one sheet.
    const std::optional<ScheduleTeacherOption> me =
        own && name ? std::optional(ScheduleTeacherOption{*m_selectedTeacherId, *name, std::nullopt}) : std::nullopt;
    // The button needs three things: the view is one's own, the name is known for the sheet, and
    // the print right covers that teacher.
    if (me && mayPrintTeachers({*me})) {
        auto* print = new QToolButton(view);
        print->setObjectName(QStringLiteral("schedulesTeacherPrint"));
        print->setIcon(iconOf(QStringLiteral("print")));
        print->setText(QStringLiteral("Imprimer mon horaire"));
        print->setToolTip(print->text().toHtmlEscaped());
        print->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QPointer self(this);
        // The slots and the teacher are copied into the slot function, so the print shows what
        // this view displays even if the page has loaded other schedules since.
        connect(print, &QToolButton::clicked, this, [self, mine, who = *me] {
            if (self) self->openTeacherSchedulePdf(QString(), mine, {who});
        });
        headingRow->addWidget(print, 0, Qt::AlignTop);
    }
    column->addLayout(headingRow);
    auto* list = new ScheduleClassTablesList(view);
    // Given only this teacher's slots, so the table of a class leaves out the lessons of the other
    // teachers.
    ScheduleClassTablesInput input = classTablesInput(rooms, mine);
    QPointer self(this);
    input.onPrintClassRoom = [self, mine](const ClassRoomModel& room) {
        if (self) self->openClassSchedulePdf({room}, mine);
    };
    input.canPrintClassRoom = [self](const ClassRoomModel& room) { return self && self->mayPrintClassRooms({room}); };
    list->setInput(std::move(input));
    column->addWidget(list);
    return view;
}

// Lists the classes without any slot and lets one be opened from the list. It is a coroutine that
// may outlive the page, so after each wait on the network `self` is tested before a member is
// touched. openBusy() is matched by a closeBusy() on each way out while the page exists: no route
// id, an error, and the normal path.
QCoro::Task<> SchedulesPage::showClassesWithoutScheduleDialog() {
    if (!m_canOverseeSchoolSchedules || !degreeSchoolKey()) co_return;
    QPointer self(this);
    openBusy();
    QList<ClassRoomModel> rooms;
    QList<ScheduleModel> slotList;
    try {
        // What is on screen is reused when it is complete, that is, in class view, with a scope,
        // classes and no load running. The dialog then covers the current filter only. In the
        // other cases the context is fetched without filters and the dialog covers all classes of
        // the school.
        if (m_isClassView && isScopeSet() && !m_classRooms.isEmpty() && !m_isLoading) {
            rooms = classRoomsForTableDisplay();
            slotList = m_cubit->state().schedules;
        } else {
            const QString routeId = co_await resolveRouteId();
            if (!self) co_return;
            // Without an id there is nothing to ask the server for, so the dialog is given up
            // without a message.
            if (routeId.isEmpty()) {
                closeBusy();
                co_return;
            }
            const SchedulesRemoteDataSource remote{ApiClient()};
            const std::optional<QString> none;
            const ScheduleContextModel context = co_await remote.getSchedulesContext(routeId, none, none, none, none);
            if (!self) co_return;
            rooms = context.classRooms;
            // The server's order is replaced by label order, the same rule as for the tables of
            // the teacher view.
            std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
                return a.displayClassAbbrevLabel() < b.displayClassAbbrevLabel();
            });
            slotList = context.schedules;
        }
    } catch (const std::exception& e) {
        // The page may have been destroyed while the request was failing, and then neither the
        // busy state nor the message has a place to go.
        if (!self) co_return;
        closeBusy();
        SnackBar::error(this, UserFacingError::message(e));
        co_return;
    }
    // The rooms are passed along because they may come from the fetched context, and not from the
    // lists that the page holds.
    const QList<ClassRoomModel> missing = classRoomsWithoutSchedule(slotList, rooms);
    closeBusy();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("classesWithoutScheduleSheet"));
    auto* column = new QVBoxLayout(content);
    auto* title = new QLabel(QStringLiteral("Classes sans horaire"), content);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* line = new QLabel(missing.isEmpty()
                                ? QStringLiteral("Toutes les classes ont déjà un emploi du temps.")
                                : QString::number(missing.size()) + QStringLiteral(" classe(s) sans aucun créneau."),
                            content);
    line->setObjectName(QStringLiteral("classesWithoutScheduleCount"));
    column->addWidget(line);
    QDialog* sheet = nullptr;
    if (!missing.isEmpty()) {
        auto* list = new QListWidget(content);
        list->setObjectName(QStringLiteral("classesWithoutScheduleList"));
        // Half the window's height, but at least 160: a window 900 high allows 450, and one 300
        // high still gets 160. Longer lists scroll inside the sheet.
        list->setMaximumHeight(std::max(160, window()->height() / 2));
        for (const ClassRoomModel& r : missing) {
            // Second line of the entry, with level and option by abbreviation, or by title when
            // the abbreviation is missing or empty. Empty parts are removed so that no lone
            // separator appears, and without any part the entry has just its label.
            QStringList sub;
            if (r.level)
                sub << (r.level->abbreviation && !r.level->abbreviation->isEmpty() ? *r.level->abbreviation
                                                                                   : r.level->title);
            if (r.option)
                sub << (r.option->abbreviation && !r.option->abbreviation->isEmpty() ? *r.option->abbreviation
                                                                                     : r.option->title);
            sub.removeAll(QString());
            auto* item = new QListWidgetItem(
                AppIcons::icon(iconName(QStringLiteral("event_busy"), QStringLiteral("warning")),
                               AppTheme::current().error),
                sub.isEmpty() ? r.displayClassAbbrevLabel()
                              : r.displayClassAbbrevLabel() + u'\n' + sub.join(QStringLiteral(" · ")));
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(r.id));
            list->addItem(item);
        }
        column->addWidget(list);
        // The item carries only the class id, and the class itself is found again in the captured
        // copy of the list. The sheet is closed before the page moves to the class, so the change
        // is not made behind an open sheet.
        connect(list, &QListWidget::itemClicked, this, [this, missing, content](QListWidgetItem* item) {
            const qint64 id = item->data(Qt::UserRole).toLongLong();
            const auto room =
                std::find_if(missing.begin(), missing.end(), [id](const ClassRoomModel& r) { return r.id == id; });
            // Asked for at the time of the click: by then the content sits inside the sheet, so
            // window() is the sheet to close.
            if (QWidget* w = content->window()) w->close();
            if (room != missing.end()) focusClassRoomWithoutSchedule(*room);
        });
        if (m_canGenerateSchedules && TimetablePageViews::isRegistered(TimetablePageView::proposalPlanner))
            column->addWidget(new TimetableGenerateButton(
                                  [this, content] {
                                      if (QWidget* w = content->window()) w->close();
                                      openProposalPlanner();
                                  },
                                  false, content),
                              0, Qt::AlignLeft);
    } else {
        auto* check = new QLabel(content);
        check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 64, AppTheme::current().primary));
        column->addWidget(check, 0, Qt::AlignHCenter);
    }
    sheet = Dialogs::makeBottomSheet(this, content);
    // Waits until the sheet is done. Nothing of the page is used afterwards, so no further test of
    // `self` is needed.
    co_await Dialogs::open(sheet);
}

// ---- embedded views ----

SchedulesPage::Shown SchedulesPage::shownView() const {
    // Comes first because the agent page is opened from the weekly hours, whose flag is still set
    // underneath.
    if (m_agentFromTeacherHours) return Shown::agent;
    if (m_showTeacherWeeklyHours) return m_showTeacherPriority ? Shown::priority : Shown::weeklyHours;
    if (m_showAvailabilityCheck && !m_showProposalPlanner) return Shown::availability;
    if (m_showTeacherPriority && !m_showProposalPlanner) return Shown::priority;
    if (m_showTimetableRules && !m_showProposalPlanner) return Shown::rules;
    if (!m_showUnassignedCourses && !m_showTroncCommun && !m_showProposalPlanner && !m_showAvailabilityCheck &&
        !m_showTeacherPriority && !m_showTimetableRules)
        return Shown::content;
    if (m_showProposalPlanner) {
        // At most one view lies over the planner, which stays alive beneath it.
        if (m_showUnassignedCourses) return Shown::unassigned;
        if (m_showTroncCommun) return Shown::tronc;
        if (m_showAvailabilityCheck) return Shown::availability;
        if (m_showTeacherPriority) return Shown::priority;
        if (m_showTimetableRules) return Shown::rules;
        return Shown::planner;
    }
    // Reached only when the planner is closed and the tests above have ruled out the rest, so one
    // of these two flags is set.
    return m_showUnassignedCourses ? Shown::unassigned : Shown::tronc;
}

// Null while the page shows its own content. The host may still have a current widget then, for
// example one waiting to be deleted, so the outer stack has to be asked first.
QWidget* SchedulesPage::currentEmbeddedView() const {
    if (m_stack->currentIndex() == 0) return nullptr;
    return m_viewHost->currentWidget();
}

// Common start of a request to a registered view, with the page's study days and hours written out
// as JSON text. ensureView() adds the section, the scope and the callbacks that each view needs.
TimetablePageViewRequest SchedulesPage::viewRequest() const {
    TimetablePageViewRequest r;
    JsonArray days;
    for (const StudyDayModel& d : m_studyDays) days.push_back(Json(d.toJson()));
    JsonArray hours;
    for (const StudyHourModel& h : m_studyHours) hours.push_back(Json(h.toJson()));
    r.studyDays = jsonArrayText(days);
    r.studyHours = jsonArrayText(hours);
    return r;
}

// Returns the live view of this kind or builds it. The request is read from the page at building
// time only, so a view must be dropped and opened again to take up another scope. The callbacks
// follow one pattern: test the page, clear the view's own flag, then refresh(), which removes the
// view.
QWidget* SchedulesPage::ensureView(Shown which) {
    const int key = int(which);
    // A live view stays: one that shows what another view changes follows the page's counters in
    // place (pushRevisions), with its scroll, tab, search and choices.
    if (QWidget* live = m_views.value(key)) return live;
    QPointer self(this);
    QWidget* view = nullptr;
    TimetablePageViewRequest request = viewRequest();
    // The section chosen on the page goes first, then the planner's, then an empty text. Views
    // that cannot work without a section show a short notice in that last case.
    const QString id = degreeSchoolKey().value_or(m_proposalDegreeSchoolId.value_or(QString()));
    request.degreeSchoolId = id;
    auto sectionText = [] {
        auto* text = new QLabel(QStringLiteral("Sélectionnez d'abord une section."));
        text->setAlignment(Qt::AlignCenter);
        return text;
    };
    switch (which) {
        case Shown::content:
            return nullptr;
        case Shown::agent:
            // The optional is read without a test: this case is asked for only while
            // m_agentFromTeacherHours is set, as shownView() makes sure.
            view = new AgentDetailContent(*m_agentFromTeacherHours, [self] {
                if (!self) return;
                self->m_agentFromTeacherHours.reset();
                self->refresh();
            });
            break;
        case Shown::weeklyHours:
            // Starts at the current priority count. Later changes of the priorities reach the live
            // view through pushRevisions().
            request.revision = m_priorityRevision;
            request.onClose = [self] {
                if (!self) return;
                self->m_showTeacherWeeklyHours = false;
                self->m_agentFromTeacherHours.reset();
                self->refresh();
            };
            // The callback is set only for those who may see all teachers, so that one's own hours
            // do not lead to agent pages.
            if (m_canViewAllTeacherWeeklyHours)
                request.onOpenAgent = [self](QByteArray row) {
                    if (self) self->openAgentFromTeacherHours(row);
                };
            request.onOpenPriority = [self] {
                if (self) self->openTeacherPriority();
            };
            view = TimetablePageViews::create(TimetablePageView::teacherWeeklyHours, request, nullptr);
            break;
        case Shown::availability:
            if (id.isEmpty()) {
                view = sectionText();
                break;
            }
            request.onClose = [self] {
                if (!self) return;
                self->m_showAvailabilityCheck = false;
                self->refresh();
            };
            view = TimetablePageViews::create(TimetablePageView::availabilityCheck, request, nullptr);
            break;
        case Shown::priority:
            if (id.isEmpty()) {
                view = sectionText();
                break;
            }
            request.onClose = [self] {
                if (!self) return;
                self->m_showTeacherPriority = false;
                self->refresh();
            };
            // A change is passed on in three steps: the counter goes up, the live views are told
            // of it, and the counts of the action bar are loaded again. The views for unassigned
            // courses and tronc commun do the same with their own counters.
            request.onChanged = [self] {
                if (!self) return;
                ++self->m_priorityRevision;
                self->pushRevisions();
                self->loadActionCounts();
            };
            view = TimetablePageViews::create(TimetablePageView::teacherPriority, request, nullptr);
            break;
        case Shown::rules:
            view =
                new TimetableRulesView({.editable = m_canManageSchedules || m_canGenerateSchedules, .onClose = [self] {
                                            if (!self) return;
                                            self->m_showTimetableRules = false;
                                            self->refresh();
                                        }});
            break;
        case Shown::unassigned: {
            UnassignedCoursesView::Options options;
            options.degreeSchoolId = unassignedDegreeSchoolId();
            // Above the planner the list is limited to the level and option being planned. Opened
            // from the page it gets neither.
            if (m_showProposalPlanner) {
                options.levelId = m_proposalLevelId;
                options.optionId = m_proposalOptionId;
            }
            options.onClose = [self] {
                if (!self) return;
                self->m_showUnassignedCourses = false;
                self->refresh();
                self->loadActionCounts();
            };
            options.onAssigned = [self] {
                if (!self) return;
                ++self->m_unassignedRevision;
                self->pushRevisions();
                self->loadActionCounts();
            };
            options.onCountChanged = [self](int count) {
                // Equal counts are dropped to spare a redraw. Only the action bar depends on this
                // number, so the full refresh() is not needed.
                if (!self || self->m_unassignedCount == count) return;
                self->m_unassignedCount = count;
                self->refreshActionBar();
            };
            view = new UnassignedCoursesView(std::move(options));
            break;
        }
        case Shown::tronc:
            request.degreeSchoolId = m_proposalDegreeSchoolId.value_or(QString());
            // The scope follows the place it was opened from: the planner's level and option when
            // the planner lies beneath, otherwise the filters of the page, the class included.
            if (m_showProposalPlanner) {
                request.levelId = m_proposalLevelId.value_or(QString());
                request.optionId = m_proposalOptionId.value_or(QString());
            } else {
                request.levelId = filterApiLevelId().value_or(QString());
                request.optionId = filterApiOptionId().value_or(QString());
                request.classRoomId = filterApiClassRoomId().value_or(QString());
            }
            request.onChanged = [self] {
                if (!self) return;
                ++self->m_troncRevision;
                self->pushRevisions();
                self->loadActionCounts();
            };
            request.onClose = [self] {
                if (!self) return;
                self->m_showTroncCommun = false;
                self->refresh();
            };
            view = TimetablePageViews::create(TimetablePageView::troncCommun, request, nullptr);
            break;
        case Shown::planner:
            request.degreeSchoolId = m_proposalDegreeSchoolId.value_or(QString());
            request.levelId = m_proposalLevelId.value_or(QString());
            request.optionId = m_proposalOptionId.value_or(QString());
            request.scopeLabel = m_proposalScopeLabel;
            // The planner depends on the three kinds of change, so it gets the three counters.
            // They keep growing while other views lie over it.
            request.revisions = {m_priorityRevision, m_unassignedRevision, m_troncRevision};
            request.onClose = [self] {
                if (self) self->closeProposalPlanner();
            };
            request.onSaved = [self](bool all, QString classLabel) {
                if (self) self->onProposalPlannerSaved(all, classLabel);
            };
            // The message is taken by value, so it is still there after the planner that sent it
            // has been closed. It is shown on the page, which remains.
            request.onFailed = [self](QString message) {
                if (!self) return;
                self->closeProposalPlanner(false);
                SnackBar::error(self, message);
            };
            // The planner asks the page to open another view instead of doing it itself. Its own
            // flag stays set, so it waits beneath with its contents.
            request.onOpenView = [self](TimetablePageView v) {
                if (self) self->openView(v);
            };
            view = TimetablePageViews::create(TimetablePageView::proposalPlanner, request, nullptr);
            break;
    }
    // No view came out, either for the content itself or because the registry gave none. Nothing
    // is stored, so a later refresh tries again, and refreshViews() shows the page's content.
    if (!view) return nullptr;
    m_viewHost->addWidget(view);
    m_views.insert(key, view);
    return view;
}

// Taken out of the map first, so the next opening builds a new view. The deletion is deferred
// because a view's own close callback usually leads here, through refresh(), and its code is still
// running. A kind that is not alive is simply passed over.
void SchedulesPage::dropView(Shown which) {
    if (QWidget* live = m_views.take(int(which))) live->deleteLater();
}

void SchedulesPage::refreshViews() {
    // A view lives while its flag is set: one opened over another (priority over the weekly hours,
    // any view over the planner) keeps the one beneath alive with what it holds.
    const std::pair<Shown, bool> open[] = {
        {Shown::agent, m_agentFromTeacherHours.has_value()},
        {Shown::weeklyHours, m_showTeacherWeeklyHours},
        {Shown::availability, m_showAvailabilityCheck},
        {Shown::priority, m_showTeacherPriority},
        {Shown::rules, m_showTimetableRules},
        {Shown::unassigned, m_showUnassignedCourses},
        {Shown::tronc, m_showTroncCommun},
        {Shown::planner, m_showProposalPlanner},
    };
    // Closed views go first, so a view closed and opened again later starts fresh with the scope
    // of that moment.
    for (const auto& [which, isOpen] : open)
        if (!isOpen) dropView(which);
    const Shown shown = shownView();
    QWidget* view = ensureView(shown);
    // Built even when another view covers it, so that going back finds it ready. If it is alive
    // already, this call changes nothing.
    if (shown != Shown::weeklyHours && m_showTeacherWeeklyHours) ensureView(Shown::weeklyHours);
    if (shown != Shown::planner && m_showProposalPlanner) ensureView(Shown::planner);
    // After the building, so that views just made and views kept alive end up with the same
    // counters.
    pushRevisions();
    // Going back belongs to this page only while a view covers the content. On the bare content it
    // is left to the navigation around the page.
    m_backScope->setEnabled(shown != Shown::content);
    if (!view) {
        m_stack->setCurrentIndex(0);
        return;
    }
    m_viewHost->setCurrentWidget(view);
    m_stack->setCurrentIndex(1);
}

// Closes one layer per call, from the top down, and tells whether there was one. The views that
// may lie on others are tested before the weekly hours, and the planner comes last. With tronc
// commun over the planner, the first call uncovers the planner, the second closes it and the third
// returns false.
bool SchedulesPage::handleBack() {
    if (m_agentFromTeacherHours) {
        m_agentFromTeacherHours.reset();
    } else if (m_showTeacherPriority) {
        m_showTeacherPriority = false;
    } else if (m_showAvailabilityCheck) {
        m_showAvailabilityCheck = false;
    } else if (m_showUnassignedCourses) {
        m_showUnassignedCourses = false;
        // The list may have changed the number of unassigned courses, so the counts are loaded
        // again, as its own close button does.
        loadActionCounts();
    } else if (m_showTroncCommun) {
        m_showTroncCommun = false;
    } else if (m_showTimetableRules) {
        m_showTimetableRules = false;
    } else if (m_showTeacherWeeklyHours) {
        m_showTeacherWeeklyHours = false;
    } else if (m_showProposalPlanner) {
        closeProposalPlanner();
        // Leaves before the common refresh() below, as closing the planner is handled by its own
        // method.
        return true;
    } else {
        return false;
    }
    refresh();
    return true;
}

// Translates the public name of a view into the page's own opener. Going through the openers keeps
// their checks of rights and section in force for requests that come from inside a view.
void SchedulesPage::openView(TimetablePageView view) {
    switch (view) {
        case TimetablePageView::availabilityCheck:
            openAvailabilityCheck();
            break;
        case TimetablePageView::teacherWeeklyHours:
            openTeacherWeeklyHours();
            break;
        case TimetablePageView::teacherPriority:
            openTeacherPriority();
            break;
        case TimetablePageView::troncCommun:
            openTroncCommun();
            break;
        case TimetablePageView::proposalPlanner:
            openProposalPlanner();
            break;
        case TimetablePageView::unassignedCourses:
            openUnassignedCourses();
            break;
        case TimetablePageView::timetableRules:
            openTimetableRules();
            break;
    }
}

// Tells whether a section is known, and shows a message when it is not, so callers only have to
// return. With orPlannerSection the section of the planner is accepted too, for views that can
// work with it when the page has none chosen.
bool SchedulesPage::requireSection(bool orPlannerSection) {
    if (degreeSchoolKey() || (orPlannerSection && m_proposalDegreeSchoolId)) return true;
    SnackBar::show(this, QStringLiteral("Sélectionnez d'abord une section."));
    return false;
}

// Opens one view by its flag and clears the others in one pass, so no opener has to know the full
// list. A new section view must have its flag in this list, or it would stay open under the next
// one. keepTeacherWeeklyHours is meant for views other than the weekly hours, whose flag it leaves
// untouched.
void SchedulesPage::showSectionView(bool SchedulesPage::*view, bool keepTeacherWeeklyHours) {
    m_agentFromTeacherHours.reset();
    // The proposal planner is left as it is: it lies beneath these views.
    for (bool SchedulesPage::*other : {&SchedulesPage::m_showTeacherWeeklyHours, &SchedulesPage::m_showTeacherPriority,
                                       &SchedulesPage::m_showAvailabilityCheck, &SchedulesPage::m_showUnassignedCourses,
                                       &SchedulesPage::m_showTroncCommun, &SchedulesPage::m_showTimetableRules}) {
        if (keepTeacherWeeklyHours && other == &SchedulesPage::m_showTeacherWeeklyHours) continue;
        // Assigns the result of the comparison: true for the flag asked for, false for the rest.
        // Opening the priority from the weekly hours leaves the weekly flag set, sets the priority
        // flag and clears the other four.
        this->*other = other == view;
    }
    refresh();
}

// Asks for no section, unlike the other openers, but for a registered view.
void SchedulesPage::openTeacherWeeklyHours() {
    if (!TimetablePageViews::isRegistered(TimetablePageView::teacherWeeklyHours)) return;
    showSectionView(&SchedulesPage::m_showTeacherWeeklyHours);
}

// The priority and availability checks open above the teacher weekly hours, so that going back returns there.
void SchedulesPage::openTeacherPriority() {
    if (!requireSection(true)) return;
    showSectionView(&SchedulesPage::m_showTeacherPriority, true);
}

void SchedulesPage::openAvailabilityCheck() {
    if (!requireSection(true)) return;
    showSectionView(&SchedulesPage::m_showAvailabilityCheck, true);
}

// Either of the two rights is enough, the same pair that shows the button and makes the view
// editable. No registration is tested because ensureView() creates this view directly.
void SchedulesPage::openTimetableRules() {
    if (!m_canManageSchedules && !m_canGenerateSchedules) return;
    if (!requireSection()) return;
    showSectionView(&SchedulesPage::m_showTimetableRules);
}

// The right is tested here as well as on the button, because the planner can ask for this view
// through openView().
void SchedulesPage::openUnassignedCourses() {
    if (!m_canOverseeSchoolSchedules) return;
    if (!requireSection()) return;
    showSectionView(&SchedulesPage::m_showUnassignedCourses);
}

void SchedulesPage::openTroncCommun() {
    if (!m_canOverseeSchoolSchedules) return;
    if (!requireSection()) return;
    showSectionView(&SchedulesPage::m_showTroncCommun);
}

// Turns a row of the weekly hours, received as JSON text, into the record that the agent page
// reads. A row with user_id "42" and name "A" gives user_id "42", name "A", a null email, and a
// nested user with uuid "42" and name "A". The agent then lies over the weekly hours, whose flag
// is left set.
void SchedulesPage::openAgentFromTeacherHours(const QByteArray& rowText) {
    if (!m_canViewAllTeacherWeeklyHours) return;
    JsonObject row;
    // Text that does not parse, or is not an object, leaves the row empty. It then ends in the
    // message about the missing identifier below, not in an error of its own.
    if (const std::optional<Json> parsed = JsonText::parse(rowText); parsed && parsed->is_object())
        row = parsed->as_object();
    // The user_id goes first and id is the fallback when it is absent. A value of blanks only
    // counts as missing after trimming.
    const QString id =
        JsonParse::asText(row, "user_id").value_or(JsonParse::asText(row, "id").value_or(QString())).trimmed();
    if (id.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Identifiant enseignant manquant."));
        return;
    }
    const QString name = JsonParse::asText(row, "name").value_or(QString());
    const std::optional<QString> email = JsonParse::asText(row, "email");
    JsonObject agent;
    agent["user_id"] = JsonValue::fromQString(id);
    agent["name"] = JsonValue::fromQString(name);
    // At the top level a missing email is written as null, whereas in the nested user the key is
    // left out altogether.
    agent["email"] = email ? Json(JsonValue::fromQString(*email)) : Json(nullptr);
    JsonObject user;
    user["uuid"] = JsonValue::fromQString(id);
    user["name"] = JsonValue::fromQString(name);
    if (email) user["email"] = JsonValue::fromQString(*email);
    agent["user"] = user;
    // Setting this field is what opens the page: shownView() puts it before everything else, and
    // resetting it closes the agent again.
    m_agentFromTeacherHours = agent;
    refresh();
}
