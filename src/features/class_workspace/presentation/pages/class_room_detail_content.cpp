/*
 * Shows one class as a header over a row of tabs, with a nested page for an opened student or
 * course. Construction builds the empty frame and initTabs() reads the user's rights;
 * rebuildTabs() then fills the bar, and activateIndex() builds each body the first time its tab is
 * shown. ClassWorkspaceState holds the shared class data, and its signals lead back to refresh(),
 * which alone decides between detail, error and main page on each change. Two special modes,
 * courses only and recovery only, show a single body without the tab area.
 */
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"

#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/widgets/class_announcements_tab.h"
#include "features/class_workspace/presentation/widgets/class_inactive_registrations_tab.h"
#include "features/class_workspace/presentation/widgets/class_students_tab.h"
#include "features/class_workspace/presentation/widgets/class_titular_tab.h"
#include "features/deliberation/presentation/pages/proclamations_page.h"
#include "features/students/presentation/pages/student_detail_content.h"

#include "shell/shell_registry.h"

#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kDesktopMaxWidth = 1500;

// The map is created on first use, so registration does not depend on the order in which static
// objects are set up. All instances of the widget share it.
QMap<QString, ClassRoomDetailContent::TabBodyFactory>& registeredBodies() {
    static QMap<QString, ClassRoomDetailContent::TabBodyFactory> bodies;
    return bodies;
}

// The keys whose body this feature builds itself.
const QStringList& ownKeys() {
    static const QStringList keys{QStringLiteral("eleves"),       QStringLiteral("sorties"),
                                  QStringLiteral("titulaire"),    QStringLiteral("presences"),
                                  QStringLiteral("proclamation"), QStringLiteral("communiques")};
    return keys;
}

// Adding the child to the layout also makes the new box its parent, so the box owns it.
QWidget* centred(QWidget* child, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

}  // namespace

// The order of this list is the order of the tabs on screen; computeVisibleKeys() only leaves
// entries out. The keys also link labels, permissions, factories and data loading, so renaming one
// means changing it in all of those places.
const QStringList& ClassRoomDetailContent::tabCatalogue() {
    static const QStringList keys{
        QStringLiteral("eleves"),       QStringLiteral("sorties"),     QStringLiteral("bulletins"),
        QStringLiteral("cours"),        QStringLiteral("titulaire"),   QStringLiteral("horaire"),
        QStringLiteral("presences"),    QStringLiteral("frais"),       QStringLiteral("recouvrement"),
        QStringLiteral("proclamation"), QStringLiteral("communiques"), QStringLiteral("cotation")};
    return keys;
}

// A key without a label is shown as the key itself.
QString ClassRoomDetailContent::tabLabel(const QString& key) {
    static const QHash<QString, QString> labels{{QStringLiteral("eleves"), QStringLiteral("Élèves")},
                                                {QStringLiteral("sorties"), QStringLiteral("Sorties")},
                                                {QStringLiteral("bulletins"), QStringLiteral("Bulletins")},
                                                {QStringLiteral("cours"), QStringLiteral("Cours")},
                                                {QStringLiteral("titulaire"), QStringLiteral("Titulaire")},
                                                {QStringLiteral("horaire"), QStringLiteral("Horaire")},
                                                {QStringLiteral("presences"), QStringLiteral("Présences")},
                                                {QStringLiteral("frais"), QStringLiteral("Frais")},
                                                {QStringLiteral("recouvrement"), QStringLiteral("Recouvrement")},
                                                {QStringLiteral("proclamation"), QStringLiteral("Proclamation")},
                                                {QStringLiteral("communiques"), QStringLiteral("Communiqués")},
                                                {QStringLiteral("cotation"), QStringLiteral("Cotation")}};
    return labels.value(key, key);
}

// A later registration for the same key replaces the earlier one. The keys that buildBody()
// handles itself are tested there first, so a factory registered for "eleves" is never called.
void ClassRoomDetailContent::registerTabBody(const QString& key, TabBodyFactory factory) {
    registeredBodies().insert(key, std::move(factory));
}

// Bodies already built stay in their widgets; only later look-ups are affected.
void ClassRoomDetailContent::clearRegisteredTabBodies() { registeredBodies().clear(); }

// The state takes its class from m_options, since the parameter has been moved from by then;
// m_options therefore has to be initialised before m_state. The signals are connected before
// initTabs() starts, so that no answer from the state is missed.
ClassRoomDetailContent::ClassRoomDetailContent(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_state(new ClassWorkspaceState(m_options.classRoom, this)) {
    setObjectName(QStringLiteral("classRoomDetailContent"));
    const AppTheme& theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("classWorkspacePages"));
    outer->addWidget(m_pages);

    // The main page: header, then the tabs (or the recovery body, or a loading ring), limited to
    // a comfortable width on wide windows and centred.
    m_main = new QWidget(m_pages);
    m_mainRow = new QHBoxLayout(m_main);
    m_mainRow->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(m_main);
    m_mainRow->addWidget(column, 1);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);

    m_header = new QWidget(column);
    auto* headerRow = new QHBoxLayout(m_header);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    headerRow->setContentsMargins(side, 8, side, 8);
    headerRow->setSpacing(8);
    auto* back = new QToolButton(m_header);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Retour"));
    back->setAccessibleName(QStringLiteral("Retour"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back"), theme.icon));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_options.onBack) m_options.onBack();
    });
    m_title = new ElidingLabel(QString(), m_header);
    m_title->setObjectName(QStringLiteral("classTitle"));
    // The title comes from class data, and plain text keeps characters such as "<" from being read
    // as markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = theme.font(AppTheme::TextRole::titleLarge);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    headerRow->addWidget(back);
    headerRow->addWidget(m_title, 1);
    columnLayout->addWidget(m_header);

    m_body = new QStackedWidget(column);
    m_body->setObjectName(QStringLiteral("workspaceBody"));
    auto* spinner = new LoadingIndicator;
    m_tabsLoading = centred(spinner, m_body);
    m_tabsLoading->setObjectName(QStringLiteral("tabsLoading"));
    m_body->addWidget(m_tabsLoading);
    // The recovery-only and courses-only modes before their tab's feature is built: nothing to wait for.
    m_emptyBody = new QWidget(m_body);
    m_emptyBody->setObjectName(QStringLiteral("emptyBody"));
    m_body->addWidget(m_emptyBody);

    m_tabsArea = new QWidget(m_body);
    auto* tabsLayout = new QVBoxLayout(m_tabsArea);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    m_tabBar = new QTabBar(m_tabsArea);
    m_tabBar->setObjectName(QStringLiteral("classTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideNone);
    m_tabBar->setDrawBase(true);
    m_tabBar->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 36px; font-size: 12pt; padding: 0 14px; }"
                       "QTabBar::tab:selected { font-weight: 700; }"));
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // Adding the first tab to an empty bar already emits this signal. While rebuildTabs()
        // refills the bar, the flag stops a body from being built for a tab that is only passing
        // through.
        if (!m_tabsReady) return;
        activateIndex(index);
        const QString key = activeTabKey();
        // Loads start after the new body is painted, and only if the user stayed on the tab.
        QTimer::singleShot(0, this, [this, key] {
            if (activeTabKey() == key) loadDataForKey(key);
        });
    });
    m_tabStack = new QStackedWidget(m_tabsArea);
    m_tabStack->setObjectName(QStringLiteral("tabStack"));
    tabsLayout->addWidget(m_tabBar);
    tabsLayout->addWidget(m_tabStack, 1);
    m_body->addWidget(m_tabsArea);
    columnLayout->addWidget(m_body, 1);
    m_pages->addWidget(m_main);

    // A first class-detail failure with nothing to show: the message and a retry, no header.
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_pages, QStringLiteral("classDetailError"), QStringLiteral("classDetailRetry"),
        [this] {
            // The error page serves two failures. Unreadable rights are read again through
            // initTabs(); otherwise the class detail is asked for again. The stored message is
            // cleared before refresh(), which would otherwise choose the error page once more.
            if (m_initError) {
                m_initError.reset();
                refresh();
                initTabs();
                return;
            }
            m_state->loadClassRoomDetail();
        },
        {.pageName = QStringLiteral("classDetailErrorPage"), .accented = true, .retryAlignment = Qt::AlignHCenter});
    m_errorPage = failed.widget;
    m_errorText = failed.message;
    m_pages->addWidget(m_errorPage);

    m_detailHost = new QWidget(m_pages);
    m_detailHost->setObjectName(QStringLiteral("detailHost"));
    auto* detailLayout = new QVBoxLayout(m_detailHost);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_detailHost);
    // innerViewChanged() switches this scope on and off, so each change of detail or inner view
    // has to end in a call to it.
    m_back = new NestedBackScope(this, [this] { return handleBack(); });

    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, [this] {
        refresh();
        refreshPresencesHost();
    });
    // A loaded detail may show that the user is the class's titular, which opens more tabs; a
    // saved class changes the header and the tabs' data, never the tab list.
    connect(m_state, &ClassWorkspaceState::classRoomDetailArrived, this, [this] {
        // Before the tabs are ready there is nothing to rebuild: initTabs() calls rebuildTabs()
        // itself, which then reads the detail already loaded.
        if (m_tabsReady && !m_options.coursesOnly) rebuildTabs();
    });
    connect(m_state, &ClassWorkspaceState::classRoomSaved, this, [this] { requestOpenerReload(); });
    connect(m_state, &ClassWorkspaceState::schoolYearChanged, this, [this] { refreshPresencesHost(); });
    connect(m_state, &ClassWorkspaceState::studentRequested, this,
            [this](const JsonObject& student) { openStudent(student); });

    // This mode does not wait for the teacher scope: it applies the permissions at once and marks
    // the tabs ready. Its body sits directly in m_body, outside m_panes and the tab bar, which is
    // why several methods below treat the mode separately.
    if (m_options.coursesOnly) {
        m_header->hide();
        m_tabsReady = true;
        m_state->applyPermissions(AgentPermissions::load(), false);
        if (hasBody(QStringLiteral("cours"))) {
            m_coursesOnlyBody = buildBody(QStringLiteral("cours"), m_body);
            m_body->addWidget(m_coursesOnlyBody);
            m_body->setCurrentWidget(m_coursesOnlyBody);
            // tabShown() waits for the event loop, so the constructor has finished and the opener
            // can complete its own set-up first.
            QTimer::singleShot(0, this, [this] {
                if (auto* tab = dynamic_cast<ClassWorkspaceTab*>(m_coursesOnlyBody.data())) tab->tabShown();
            });
        }
    } else {
        // The coroutine may still be waiting when control returns here; refresh() below then shows
        // the loading ring, because m_tabsReady is still false.
        initTabs();
    }
    refresh();
}

void ClassRoomDetailContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wide desktop windows: the workspace keeps a readable width, centred; the courses-only mode
    // fills its host.
    const int side = m_options.coursesOnly ? 0 : std::max(0, (width() - kDesktopMaxWidth) / 2);
    m_mainRow->setContentsMargins(side, 0, side, 0);
    const int padding = ResponsiveHelper::getResponsivePadding(this);
    m_header->layout()->setContentsMargins(padding, 8, padding, 8);
}

// The state and the pages are both children of this widget, and the state was created first. Left
// to the base destructor, it could be deleted while panes still refer to it.
ClassRoomDetailContent::~ClassRoomDetailContent() {
    // The panes read the shared state until they go: they go first.
    delete m_pages;
}

// The widget can be destroyed while the coroutine is suspended, so the guarded pointer is tested
// before a member is touched, after the wait and in the error path alike. On failure the tabs stay
// unready and the message is kept for refresh() to show.
QCoro::Task<> ClassRoomDetailContent::initTabs() {
    QPointer self(this);
    try {
        TeacherCourseScope scope = co_await TeacherCourseScope::load();
        if (!self) co_return;
        m_state->setTeacherScope(std::move(scope));
        m_state->applyPermissions(AgentPermissions::load());
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("[ClassWorkspace] Droits illisibles: ") + QString::fromUtf8(e.what()));
        m_initError = QStringLiteral("Impossible de lire vos droits sur cette classe : ") + UserFacingError::message(e);
        refresh();
        co_return;
    }
    // Called outside the try block, so that a failure while building tabs is not reported as
    // unreadable rights.
    rebuildTabs();
}

bool ClassRoomDetailContent::hasBody(const QString& key) const {
    return ownKeys().contains(key) || registeredBodies().contains(key);
}

// The two special modes return their single key even when no body exists for it; refresh() then
// shows the empty body. Otherwise a tab needs its permission and a body, and the announcements
// also need their menu to be visible. While no permissions are set, the permission test is
// skipped.
QStringList ClassRoomDetailContent::computeVisibleKeys() const {
    if (m_options.coursesOnly) return {QStringLiteral("cours")};
    if (m_state->recoveryOnlyMode()) return {QStringLiteral("recouvrement")};
    const auto& permissions = m_state->permissions();
    const bool titular = m_state->isTitularOfThisClassForTabs();
    QStringList keys;
    for (const QString& key : tabCatalogue()) {
        if (key == QLatin1String("communiques") && !m_state->announcementsMenuVisible()) continue;
        if (permissions && !permissions->canAccessClassDetailTab(key, titular)) continue;
        if (!hasBody(key)) continue;  // a tab whose feature is not built yet is simply absent
        keys << key;
    }
    return keys;
}

// Reads m_visibleKeys, so the list has to be up to date first. With "eleves", "cours" and
// "cotation" visible, a request for "grading" gives 2; if "cotation" is hidden, indexOf() gives -1
// and the first tab is taken.
int ClassRoomDetailContent::resolveInitialTabIndex() const {
    if (m_options.coursesOnly || m_state->recoveryOnlyMode()) return 0;
    const QString asked = m_options.initialTab;
    if (asked == QLatin1String("cotation") || asked == QLatin1String("grading"))
        return std::max<int>(0, int(m_visibleKeys.indexOf(QStringLiteral("cotation"))));
    if (asked == QLatin1String("proclamation"))
        return std::max<int>(0, int(m_visibleKeys.indexOf(QStringLiteral("proclamation"))));
    return 0;
}

// May run many times: an unchanged key list returns early, so the panes and the user's place are
// left alone.
void ClassRoomDetailContent::rebuildTabs() {
    const QStringList keys = computeVisibleKeys();
    if (m_tabsReady && keys == m_visibleKeys) return;
    const bool first = !m_tabsReady;
    // Must be read before m_visibleKeys is replaced, because activeTabKey() translates the bar's
    // index through that list.
    const QString remembered = m_tabsReady ? activeTabKey() : QString();
    m_visibleKeys = keys;

    // Panes are kept by key: only those whose tab is gone are released.
    m_panes.removeIf([&](const auto& pane) {
        if (keys.contains(pane.key())) return false;
        // The pane leaves the stack at once but is deleted later, so one with code still running
        // on the call stack can finish.
        m_tabStack->removeWidget(pane.value());
        pane.value()->deleteLater();
        return true;
    });
    if (m_recoveryBody && !m_state->recoveryOnlyMode()) {
        m_body->removeWidget(m_recoveryBody);
        m_recoveryBody->deleteLater();
    }

    m_tabsReady = false;  // the bar's own signals while it is refilled are not tab changes
    while (m_tabBar->count() > 0) m_tabBar->removeTab(0);
    for (const QString& key : keys) {
        const int index = m_tabBar->addTab(tabLabel(key));
        m_tabBar->setTabData(index, key);
    }
    // Removing the tabs removed the badge too, so it is put back from the remembered count once
    // "cours" has its new index.
    setUntaughtCoursesCount(m_untaughtCount);
    // The user stays on the same tab even if its position moved: "cours" going from index 3 to 2
    // gives 2. If that tab is gone, the first one is chosen.
    int target = remembered.isEmpty() ? resolveInitialTabIndex() : std::max<int>(0, int(keys.indexOf(remembered)));
    // With no tab at all the target is still 0, which activateIndex() then refuses.
    if (target < 0 || target >= keys.size()) target = 0;
    m_tabsReady = true;

    // The recovery body is placed directly in m_body and not in the tab stack, so no tab is
    // activated here. It is built once and kept through later rebuilds.
    if (m_state->recoveryOnlyMode()) {
        if (!m_recoveryBody && hasBody(QStringLiteral("recouvrement"))) {
            m_recoveryBody = buildBody(QStringLiteral("recouvrement"), m_body);
            m_body->addWidget(m_recoveryBody);
        }
        refresh();
        QTimer::singleShot(0, this, [this] { loadDataForKey(QStringLiteral("recouvrement")); });
        return;
    }
    {
        // The tabs are marked ready again, so an unblocked signal would activate the tab and
        // schedule a load in addition to the calls below.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(target);
    }
    activateIndex(target);
    refresh();
    const QString key = activeTabKey();
    // The first tab's data is asked at once, so that the answer travels while the screen paints;
    // after a change of the tab list, once the new tab is painted and only if the user stayed on it.
    if (first) {
        loadDataForKey(key);
        return;
    }
    QTimer::singleShot(0, this, [this, key] {
        if (activeTabKey() == key) loadDataForKey(key);
    });
}

// Empty when no tab is current, which loadDataForKey() ignores because that key is not among the
// visible ones.
QString ClassRoomDetailContent::activeTabKey() const {
    if (m_options.coursesOnly) return QStringLiteral("cours");
    const int index = m_tabBar->currentIndex();
    return index >= 0 && index < m_visibleKeys.size() ? m_visibleKeys[index] : QString();
}

// Goes through the bar's own signal, so building the body and loading its data follow as for a
// click. A hidden tab is ignored, and the current one emits no change.
void ClassRoomDetailContent::showTab(const QString& key) {
    const int index = int(m_visibleKeys.indexOf(key));
    if (index >= 0) m_tabBar->setCurrentIndex(index);
}

// Bodies are built on first display and kept in m_panes. When buildBody() gives nothing, an empty
// widget is stored instead, so the stack always has a page to show and the factory is not asked
// again.
void ClassRoomDetailContent::activateIndex(int index) {
    if (index < 0 || index >= m_visibleKeys.size()) return;
    const QString key = m_visibleKeys[index];
    QWidget* pane = m_panes.value(key);
    if (!pane) {
        pane = buildBody(key, m_tabStack);
        if (!pane) pane = new QWidget(m_tabStack);
        m_panes.insert(key, pane);
        m_tabStack->addWidget(pane);
    }
    m_tabStack->setCurrentWidget(pane);
    innerViewChanged();
}

// Null when the body shown does not implement ClassWorkspaceTab, so callers have to test the
// result.
ClassWorkspaceTab* ClassRoomDetailContent::activeTab() const {
    if (m_options.coursesOnly) return dynamic_cast<ClassWorkspaceTab*>(m_coursesOnlyBody.data());
    if (m_state->recoveryOnlyMode() && m_recoveryBody) return dynamic_cast<ClassWorkspaceTab*>(m_recoveryBody.data());
    return dynamic_cast<ClassWorkspaceTab*>(m_panes.value(activeTabKey()));
}

// An open detail hides the tabs, so it alone decides while it is there. Otherwise the scope is on
// only if the active tab has an inner view to close.
void ClassRoomDetailContent::innerViewChanged() {
    const ClassWorkspaceTab* tab = m_detail ? nullptr : activeTab();
    m_back->setEnabled(m_detail || (tab && tab->hasInnerView()));
}

// Closes one level per call, the detail before the tab's inner view, and returns whether something
// was closed.
bool ClassRoomDetailContent::handleBack() {
    if (m_detail) {
        closeDetail();
        return true;
    }
    ClassWorkspaceTab* tab = activeTab();
    const bool closed = tab && tab->closeInnerView();
    innerViewChanged();
    return closed;
}

// Each body is made inside the widget that shows it: moved there afterwards, its whole tree would
// take the style sheet a second time.
QWidget* ClassRoomDetailContent::buildBody(const QString& key, QWidget* parent) {
    // The identifiers and the label are copied into the attendance body as they are now. The
    // school year may not be loaded yet, and its id is then left unset until
    // refreshPresencesHost() supplies it.
    const ClassRoomModel& shown = m_state->displayedClassRoom();
    if (key == QLatin1String("presences")) {
        AttendanceTabHost host;
        host.classRoomId = shown.apiRouteId();
        if (const auto& year = m_state->currentSchoolYear()) host.schoolYearId = year->routeId();
        host.classLabel = ClassWorkspaceLabels::formatClassRoomDisplay(shown);
        return new AttendanceSessionTab(host, parent);
    }
    if (key == QLatin1String("proclamation")) return new ProclamationsPage(shown.apiRouteId(), parent);
    if (key == QLatin1String("eleves")) return new ClassStudentsTab(*this, parent);
    if (key == QLatin1String("titulaire")) return new ClassTitularTab(*this, parent);
    if (key == QLatin1String("communiques")) return new ClassAnnouncementsTab(*m_state, parent);
    if (key == QLatin1String("sorties")) {
        return new ClassInactiveRegistrationsTab(
            shown,
            [self = QPointer(this)](const JsonObject& student) {
                if (self) self->openStudent(student);
            },
            parent);
    }
    // The remaining keys come from the registered factories; without one the result is null and
    // the caller has to cope.
    const auto factory = registeredBodies().value(key);
    return factory ? factory(*this, parent) : nullptr;
}

// Does nothing until the attendance tab has been opened. It fills the same fields as buildBody(),
// so a field added to one has to be added to the other.
void ClassRoomDetailContent::refreshPresencesHost() {
    auto* tab = qobject_cast<AttendanceSessionTab*>(m_panes.value(QStringLiteral("presences")));
    if (!tab) return;
    const ClassRoomModel& shown = m_state->displayedClassRoom();
    AttendanceTabHost host;
    host.classRoomId = shown.apiRouteId();
    if (const auto& year = m_state->currentSchoolYear()) host.schoolYearId = year->routeId();
    host.classLabel = ClassWorkspaceLabels::formatClassRoomDisplay(shown);
    tab->setHost(host);
}

void ClassRoomDetailContent::loadDataForKey(const QString& key) {
    // Posted calls can arrive after the tab list has changed, and a key that is no longer visible
    // must not start a request.
    if (!m_visibleKeys.contains(key)) return;
    static const QStringList needsDetail{QStringLiteral("eleves"), QStringLiteral("bulletins"), QStringLiteral("frais"),
                                         QStringLiteral("recouvrement"), QStringLiteral("communiques")};
    static const QStringList needsYear{QStringLiteral("presences"), QStringLiteral("frais"),
                                       QStringLiteral("recouvrement")};
    // A detail already loaded or on its way is not asked for again, so moving between these tabs
    // does not repeat the request.
    if (needsDetail.contains(key) && !m_state->classRoomDetailLoaded() && !m_state->isLoadingClassRoomDetail())
        m_state->loadClassRoomDetail();
    if (needsYear.contains(key) && !m_state->currentSchoolYear()) m_state->loadCurrentSchoolYear();
    if (key == QLatin1String("sorties") || key == QLatin1String("proclamation"))
        m_announcementsAutoLoadRequested = false;
    if (auto* announcements = qobject_cast<ClassAnnouncementsTab*>(m_panes.value(key))) {
        // Asked once while the list stays empty; passing by the leavers or the proclamations asks again.
        if (announcements->announcements().isEmpty() && !announcements->isLoading() &&
            !m_announcementsAutoLoadRequested) {
            m_announcementsAutoLoadRequested = true;
            announcements->load(true);
        }
    }
    // The recovery-only body lives outside m_panes and has to be looked up separately.
    QWidget* body = key == QLatin1String("recouvrement") && m_recoveryBody ? m_recoveryBody.data() : m_panes.value(key);
    if (auto* tab = dynamic_cast<ClassWorkspaceTab*>(body)) tab->tabShown();
}

void ClassRoomDetailContent::setUntaughtCoursesCount(int count) {
    // Stored before the visibility test, so a count that arrives while "cours" is hidden appears
    // when rebuildTabs() brings the tab back.
    m_untaughtCount = count;
    const int index = int(m_visibleKeys.indexOf(QStringLiteral("cours")));
    if (index < 0) return;
    QLabel* badge = nullptr;
    if (count > 0) {
        badge = new QLabel(QString::number(count));
        badge->setObjectName(QStringLiteral("coursesBadge"));
        badge->setAlignment(Qt::AlignCenter);
        const AppTheme& theme = AppTheme::current();
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; "
                                            "padding: 0 6px; font-size: 10px; font-weight: 700; }")
                                 .arg(theme.error.name(), theme.onPrimary.name()));
    }
    // The bar becomes the parent of the badge. A count of 0 passes null, which leaves the tab
    // without one.
    m_tabBar->setTabButton(index, QTabBar::RightSide, badge);
}

// The record is read before the current detail is closed, so an unreadable student leaves the
// screen as it was and only shows a message.
void ClassRoomDetailContent::openStudent(const JsonObject& student) {
    StudentModel model;
    try {
        model = StudentModel::fromJson(student);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Élève illisible: ") + QString::fromUtf8(e.what()));
        SnackBar::error(this, QStringLiteral("Impossible d'ouvrir le détail de cet élève"));
        return;
    }
    closeDetail();
    StudentDetailContent::Options options;
    options.showBackButton = true;
    options.readOnly = !m_state->canManageRegistrations();
    // The call comes from inside the detail that is about to be closed, so closing waits for the
    // event loop. The guarded pointer is tested twice because this widget may go before the call
    // or before the timer fires.
    options.onBack = [self = QPointer(this)] {
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self) self->closeDetail();
            });
    };
    m_detail = new StudentDetailContent(std::move(model), std::move(options), m_detailHost);
    m_detailHost->layout()->addWidget(m_detail);
    m_pages->setCurrentWidget(m_detailHost);
    innerViewChanged();
}

void ClassRoomDetailContent::openCourse(const QByteArray& courseJson) {
    ShellRegistry::CourseWorkspaceRequest request;
    request.course = courseJson;
    request.initialClassRoom = JsonText::toBytes(m_state->displayedClassRoom().toJson());
    request.lockClassRoom = true;
    request.onBack = [self = QPointer(this)] {
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self) self->closeDetail();
            });
    };
    // The course is created before the open detail is closed: if the shell provides no widget, the
    // present view stays.
    QWidget* course = ShellRegistry::createCourseWorkspace(request, m_detailHost);
    if (!course) return;
    closeDetail();
    m_detail = course;
    m_detailHost->layout()->addWidget(m_detail);
    m_pages->setCurrentWidget(m_detailHost);
    innerViewChanged();
}

void ClassRoomDetailContent::closeDetail() {
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
        // Cleared before refresh(), which would otherwise keep the detail page in front; the
        // widget itself lives until the event loop deletes it.
        m_detail = nullptr;
    }
    refresh();
}

// Works in the courses-only mode alone and ignores the class already shown. The state is reset
// before the tab is told, so that the tab reads the new class; no tab change takes place here,
// hence the direct call to tabShown().
void ClassRoomDetailContent::setClassRoom(const ClassRoomModel& classRoom) {
    if (!m_options.coursesOnly || classRoom.apiRouteId() == m_options.classRoom.apiRouteId()) return;
    m_options.classRoom = classRoom;
    closeDetail();
    m_state->resetClassRoom(classRoom);
    if (auto* tab = dynamic_cast<ClassWorkspaceTab*>(m_coursesOnlyBody.data())) tab->tabShown();
}

void ClassRoomDetailContent::requestOpenerReload() const {
    if (m_options.onReload) m_options.onReload();
}

// Chooses the page by priority: an open detail, then an error, then the main page. It may be
// called at any time after construction of the frame, since it only reads flags and state and
// switches widgets.
void ClassRoomDetailContent::refresh() {
    innerViewChanged();
    m_title->setFullText(ClassWorkspaceLabels::formatClassRoomDisplay(m_state->displayedClassRoom()));
    if (m_detail) {
        m_pages->setCurrentWidget(m_detailHost);
        return;
    }
    // A failed detail request takes over the screen only when neither a class detail nor
    // registrations are held; data already there stays visible. Unreadable rights show the error
    // page in every case.
    const bool nothingToShow = !m_state->classRoomDetail() && m_state->registrations().isEmpty();
    if (m_initError || (m_state->classRoomDetailError() && nothingToShow && !m_options.coursesOnly)) {
        m_errorText->setText(m_initError ? *m_initError : *m_state->classRoomDetailError());
        m_pages->setCurrentWidget(m_errorPage);
        return;
    }
    m_pages->setCurrentWidget(m_main);
    if (m_options.coursesOnly) {
        m_body->setCurrentWidget(m_coursesOnlyBody ? m_coursesOnlyBody.data() : m_emptyBody);
        return;
    }
    // Until the tabs are ready this mode falls through to the loading ring, like the normal one.
    if (m_state->recoveryOnlyMode() && m_tabsReady) {
        m_body->setCurrentWidget(m_recoveryBody ? m_recoveryBody.data() : m_emptyBody);
        return;
    }
    m_body->setCurrentWidget(m_tabsReady ? m_tabsArea : m_tabsLoading);
    // Tabs added while the bar was hidden do not tell its layout their height.
    m_tabBar->updateGeometry();
}
