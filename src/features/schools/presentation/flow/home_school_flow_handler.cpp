/*
 * Decides what stands in the home's place: loading, error, a choice of school or section, the
 * setup wizard, an empty-state page or the home content itself. Loads run as coroutines that write
 * their results to member fields and call rebuild(), which queues a buildOnce() that reads those
 * fields and hands the first matching screen to show(). The loads also publish the chosen school
 * and section to the app-wide holders, and a school change emitted there comes back through
 * takeSchool(). A request counter drops late section answers, and QPointer checks after waits
 * cover a handler deleted meanwhile.
 */
#include "features/schools/presentation/flow/home_school_flow_handler.h"

#include "features/auth/presentation/state/user_cubit.h"
#include "features/schools/presentation/flow/home_school_loader.h"
#include "shell/home_shell_slots.h"
#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_error_view.h"
#include "features/schools/presentation/pages/degree_selection_page.h"
#include "features/schools/presentation/pages/no_degree_page.h"
#include "features/schools/presentation/pages/no_school_page.h"
#include "features/schools/presentation/pages/school_essential_setup_page.h"
#include "features/schools/presentation/pages/school_selection_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/state/school_essential_setup_controller.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The handler that the static entry points act on. Being a QPointer, it reads as null once that
// widget is destroyed, so callers test it before use.
QPointer<HomeSchoolFlowHandler>& mountedFlow() {
    static QPointer<HomeSchoolFlowHandler> flow;
    return flow;
}

// Runs a call to a state holder without waiting for it; its failure is only logged.
QCoro::Task<> detached(QCoro::Task<> task, QString what) {
    // Both parameters are taken by value, so they live in the coroutine frame across the wait.
    // Callers may drop the returned task: a QCoro task starts at once and runs on without its
    // handle.
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("HomeSchoolFlowHandler: ") + what + QStringLiteral(" a échoué: ") +
                     QString::fromUtf8(e.what()));
    }
}

// One entry per id, where the id is first met, holding the last school seen with that id.
QList<SchoolModel> dedupeById(const QList<SchoolModel>& schools) {
    QList<SchoolModel> out;
    QList<qint64> ids;
    for (const SchoolModel& school : schools) {
        // Schools with ids 3, 5, 3 give two entries: the second 3 overwrites position 0 and 5
        // stays at position 1, so the order of first appearance is kept.
        if (const qsizetype at = ids.indexOf(school.id); at >= 0) {
            out[at] = school;
        } else {
            ids << school.id;
            out << school;
        }
    }
    return out;
}

// Screen key for show(), for example "3,5". Only ids and their order count: a school renamed under
// the same id leaves the key equal, and the page on screen stays.
QString idsKey(const QList<SchoolModel>& schools) {
    QStringList ids;
    for (const SchoolModel& s : schools) ids << QString::number(s.id);
    return ids.join(u',');
}

QString idsKey(const QList<DegreeSchoolModel>& degreeSchools) {
    QStringList ids;
    for (const DegreeSchoolModel& d : degreeSchools) ids << QString::number(d.id);
    return ids.join(u',');
}

}  // namespace

// The content may be null, and it is added to a screen that is built once here and reused for the
// handler's whole life. The last handler constructed becomes the mounted one.
HomeSchoolFlowHandler::HomeSchoolFlowHandler(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content) {
    setObjectName(QStringLiteral("homeSchoolFlowHandler"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_contentScreen = new QWidget(this);
    m_contentScreen->setObjectName(QStringLiteral("homeSchoolFlowContent"));
    auto* column = new QVBoxLayout(m_contentScreen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (const auto& banner = HomeShellSlots::instance().syncStatusBanner) {
        if (QWidget* widget = banner()) {
            widget->setParent(m_contentScreen);
            column->addWidget(widget);
        }
    }
    if (m_content) column->addWidget(m_content, 1);
    // Hidden until buildOnce() reaches the content: the screen is a child of this widget but not
    // yet in its layout, so it would otherwise appear over the first screen.
    m_contentScreen->hide();

    const QWidget* lookup = parent ? parent : this;
    m_rootSchool = Scope::of<SchoolCubit>(lookup);
    m_rootDegreeSchool = Scope::of<DegreeSchoolCubit>(lookup);
    m_user = Scope::of<UserCubit>(lookup);

    mountedFlow() = this;
    // Builds synchronously so that a screen is in place when the constructor returns; rebuild()
    // would wait for the event loop.
    rebuildNow();
    loadSchools();

    // Later emissions only: the current state is read by the loads themselves.
    if (m_rootSchool) connect(m_rootSchool, &StateHolder::changed, this, &HomeSchoolFlowHandler::onRootSchoolChanged);
    if (m_user) {
        connect(m_user, &StateHolder::changed, this, &HomeSchoolFlowHandler::onUserChanged);
        if (m_user->user()) loadSchools();  // dropped by the in-flight guard while the first load runs
    }
}

HomeSchoolFlowHandler::~HomeSchoolFlowHandler() {
    // Cleared only if the slot still points here: a newer handler may have taken it before this
    // one is destroyed, and it must stay mounted.
    if (mountedFlow() == this) mountedFlow() = nullptr;
}

void HomeSchoolFlowHandler::refresh() {
    if (HomeSchoolFlowHandler* flow = mountedFlow()) flow->refreshFlow();
}

HomeSchoolFlowHandler* HomeSchoolFlowHandler::mounted() { return mountedFlow(); }

// Applies a school picked on a page to the mounted handler. A school not in the loaded list, or a
// pick made during a load, goes through a full refresh; the school already selected only needs a
// new build.
void HomeSchoolFlowHandler::schoolChosen(const SchoolModel& school) {
    HomeSchoolFlowHandler* flow = mountedFlow();
    if (!flow) return;
    const bool listed = std::any_of(flow->m_schools.cbegin(), flow->m_schools.cend(),
                                    [&school](const SchoolModel& s) { return s.id == school.id; });
    if (!listed || flow->m_loading) return flow->refreshFlow();
    if (flow->m_selectedSchool && flow->m_selectedSchool->id == school.id) return flow->rebuild();
    // The school is taken before it is published. When the holder then emits it,
    // onRootSchoolChanged() finds the same id and returns, so the sections are not cleared and
    // loaded a second time.
    flow->takeSchool(school);
    if (flow->m_rootSchool) detached(flow->m_rootSchool->selectSchool(school), QStringLiteral("selectSchool"));
}

void HomeSchoolFlowHandler::degreeSchoolChosen(const DegreeSchoolModel& degreeSchool) {
    HomeSchoolFlowHandler* flow = mountedFlow();
    if (!flow) return;
    const auto listed = std::find_if(flow->m_degreeSchools.cbegin(), flow->m_degreeSchools.cend(),
                                     [&degreeSchool](const DegreeSchoolModel& d) { return d.id == degreeSchool.id; });
    if (listed == flow->m_degreeSchools.cend() || !flow->m_selectedSchool || flow->m_loadingDegreeSchools)
        return flow->refreshFlow();
    // The entry from the loaded list is used rather than the argument, which only supplies the id.
    // Nothing is published to the app-wide section holder here.
    flow->m_selectedDegreeSchool = *listed;
    flow->rebuild();
}

void HomeSchoolFlowHandler::refreshFlow() {
    m_degreeSchoolsRequestedFor.reset();
    // A degree-school load still running answers for a choice that no longer exists.
    m_loadingDegreeSchools = false;
    // Makes the running load's number stale, so that its answer is dropped at the check after its
    // wait instead of filling the lists just cleared.
    ++m_degreeSchoolsRequest;
    m_degreeSchools.clear();
    m_selectedDegreeSchool.reset();
    m_selectedSchool.reset();
    // rebuild() only queues, so when loadSchools() starts a load below, m_loading is already set
    // by the time the build runs and the emptied selection is not shown.
    rebuild();
    loadSchools();
}

// Returns a copy, so a coroutine can go on using the user after a wait even if the holder has
// changed its own in the meantime.
std::optional<UserModel> HomeSchoolFlowHandler::currentUserOrNull() const {
    if (!m_user) return std::nullopt;
    if (const UserModel* user = m_user->user()) return *user;
    return std::nullopt;
}

std::optional<SchoolEssentialSetupStatus> HomeSchoolFlowHandler::statusFor(const SchoolModel& school) const {
    // A status computed for another school says nothing about this one.
    if (m_statusSchoolId != school.id) return std::nullopt;
    return m_essentialSetupStatus;
}

// Loads the schools, picks one and goes on to its sections; students take followStudentRoad()
// instead. Errors that reach the outer catch become the error screen, while failures in reading
// the fallbacks or in filtering only lose that step.
QCoro::Task<> HomeSchoolFlowHandler::loadSchools() {
    if (m_loadInFlight) {
        Log::info(QStringLiteral("HomeSchoolFlowHandler: Chargement déjà en cours, ignoré"));
        co_return;
    }
    QPointer self(this);
    // Covers the whole coroutine, including the section load at its end, whereas m_loading falls
    // as soon as the school list is ready. A user change during the section load therefore starts
    // no second load.
    m_loadInFlight = true;
    m_loading = true;
    m_error.reset();
    m_restricted.reset();
    // Forgets the previous answer so that askRestricted() asks again for this load; otherwise a
    // changed right would not be noticed on retry.
    m_restrictedAsked = false;
    m_ownerCheckStartedFor.reset();
    rebuild();

    try {
        const bool student = co_await SchoolFlowRights::student();
        if (!self) co_return;
        if (student) {
            co_await followStudentRoad();
        } else {
            const std::optional<qint64> savedId =
                m_rootSchool ? HomeSchoolLoader::getSavedSchoolId(*m_rootSchool) : std::nullopt;

            // Schools known from the signed-in user, handed to the loader as a fallback. One entry
            // that throws while being parsed discards them all, and an empty list is passed as no
            // fallback.
            std::optional<QList<SchoolModel>> fallbacks;
            try {
                if (const auto user = currentUserOrNull()) {
                    QList<SchoolModel> fromUser;
                    for (const JsonObject& map : user->assignedSchoolsData()) fromUser << SchoolModel::fromJson(map);
                    if (!fromUser.isEmpty()) fallbacks = std::move(fromUser);
                }
            } catch (const std::exception&) {
                fallbacks.reset();
            }

            const QList<SchoolModel> loaded = co_await HomeSchoolLoader::loadSchools(fallbacks);
            if (!self) co_return;
            QList<SchoolModel> schools = dedupeById(loaded);

            // Narrows the list for restricted users who are not super admins: with schools 1, 2, 3
            // loaded and 2, 3 linked, 2 and 3 remain. With no linked ids, or when a check throws,
            // the list stays as loaded.
            try {
                const bool superAdmin = co_await SchoolFlowRights::superAdmin();
                bool restricted = false;
                if (!superAdmin) restricted = co_await SchoolFlowRights::restricted();
                if (!self) co_return;
                if (restricted) {
                    if (const auto user = currentUserOrNull()) {
                        const QList<qint64> linked = user->linkedSchoolIds();
                        if (!linked.isEmpty()) {
                            QList<SchoolModel> kept;
                            for (const SchoolModel& school : schools)
                                if (linked.contains(school.id)) kept << school;
                            schools = kept;
                        }
                    }
                }
            } catch (const std::exception& e) {
                Log::warning(QStringLiteral("HomeSchoolFlowHandler: filtre des écoles liées ignoré: ") +
                             QString::fromUtf8(e.what()));
            }
            if (!self) co_return;
            for (const SchoolModel& school : schools)
                Log::info(QStringLiteral("HomeSchoolFlowHandler: École %1 - %2").arg(school.id).arg(school.name));

            // The app-wide school comes first, then the saved id, then a lone school. With 4, 7, 9
            // loaded, an app-wide 7 gives 7 and an app-wide 5 gives 4, the first. With no app-wide
            // school, a saved 9 gives 9; with nothing saved, there is no choice and the selection
            // page asks.
            std::optional<SchoolModel> chosen;
            const auto byId = [&schools](qint64 id) -> std::optional<SchoolModel> {
                for (const SchoolModel& school : schools)
                    if (school.id == id) return school;
                return std::nullopt;
            };
            if (m_rootSchool && m_rootSchool->state()) {
                chosen = byId(m_rootSchool->state()->id);
                if (!chosen && !schools.isEmpty()) chosen = schools.first();
            } else if (savedId && !schools.isEmpty()) {
                chosen = byId(*savedId);
                if (!chosen) chosen = schools.first();
            } else if (schools.size() == 1) {
                chosen = schools.first();
            }

            m_schools = schools;
            m_loading = false;
            // Set before selectSchool() is called, so that the emission it causes carries the id
            // already selected and is ignored by onRootSchoolChanged().
            if (chosen) m_selectedSchool = chosen;
            rebuild();
            if (chosen) {
                if (m_rootSchool) detached(m_rootSchool->selectSchool(*chosen), QStringLiteral("selectSchool"));
                co_await loadDegreeSchools(*chosen);
            }
        }
    } catch (const std::exception& e) {
        if (self) {
            m_error = UserFacingError::message(e);
            m_loading = false;
            rebuild();
        }
    }
    // The early returns inside the try happen only once the handler is gone, so a surviving
    // handler gets here and can load again.
    if (self) m_loadInFlight = false;
}

// Fills in the school and section from the student's enrollment, with no list to choose from.
// m_studentFlow also switches off the setup check and the section selection page. A missing
// enrollment ends on the error screen, where retry runs loadSchools() again.
QCoro::Task<> HomeSchoolFlowHandler::followStudentRoad() {
    QPointer self(this);
    const std::optional<StudentEnrollmentContext> enrollment = co_await HomeSchoolLoader::loadStudentEnrollment();
    if (!self) co_return;
    m_studentFlow = true;
    if (!enrollment) {
        m_error = QStringLiteral("Impossible de charger votre école et votre section. Veuillez réessayer.");
        m_loading = false;
        rebuild();
        co_return;
    }
    const SchoolModel school = enrollment->school;
    const DegreeSchoolModel degreeSchool = enrollment->degreeSchool;
    m_schools = {school};
    m_selectedSchool = school;
    m_degreeSchools = {degreeSchool};
    m_selectedDegreeSchool = degreeSchool;
    // Marks the sections as already requested for this school, so that loadDegreeSchools() returns
    // at once and does not replace the enrolled section.
    m_degreeSchoolsRequestedFor = school.id;
    // The student home's requests carry the degree school (X-Degree-School-Id): it shows once
    // the selection is made, the loading screen stays until then.
    const QPointer<SchoolCubit> rootSchool = m_rootSchool;
    const QPointer<DegreeSchoolCubit> rootDegreeSchool = m_rootDegreeSchool;
    if (rootSchool) {
        QCoro::Task<> selecting = rootSchool->selectSchool(school);
        const QString what = QStringLiteral("selectSchool");
        // Awaited for its order, but wrapped in detached(): a selection that throws is logged and
        // the road still goes on to the section and the home.
        co_await detached(std::move(selecting), what);
        if (!self) co_return;
    }
    if (rootDegreeSchool) {
        const QString schoolRef = school.routeId();
        QCoro::Task<> selecting = rootDegreeSchool->selectDegreeSchool(degreeSchool, {}, school.id, schoolRef);
        const QString what = QStringLiteral("selectDegreeSchool");
        co_await detached(std::move(selecting), what);
        if (!self) co_return;
    }
    m_loading = false;
    m_loadingDegreeSchools = false;
    rebuild();
}

// Loads the sections of one school, picks one, publishes it and starts the setup check. The school
// is taken by value because the member it came from can be reset during the wait.
QCoro::Task<> HomeSchoolFlowHandler::loadDegreeSchools(SchoolModel school) {
    // Stops a second load while one runs, and also after an answer, even an empty one. A caller
    // that wants a fresh list has to reset m_degreeSchoolsRequestedFor first.
    if (m_loadingDegreeSchools || m_degreeSchoolsRequestedFor == school.id) co_return;
    QPointer self(this);
    // Identifies this load. If it is number 4 for one school and the user moves to another,
    // takeSchool() counts to 5 and the new load takes 6; when number 4 resumes, 4 differs from 6
    // and it leaves without touching the newer load's fields.
    const int request = ++m_degreeSchoolsRequest;
    m_loadingDegreeSchools = true;
    m_degreeSchoolsRequestedFor = school.id;
    rebuild();

    try {
        std::optional<qint64> savedId;
        std::optional<QString> savedUuid;
        try {
            if (m_rootDegreeSchool) {
                savedId = m_rootDegreeSchool->getSelectedDegreeSchoolId();
                savedUuid = m_rootDegreeSchool->getSelectedDegreeSchoolUuid();  // also sets the request scope
            }
        } catch (const std::exception&) {
            savedId.reset();
            savedUuid.reset();
        }

        std::optional<QList<DegreeSchoolModel>> fallbacks;
        try {
            if (const auto user = currentUserOrNull()) {
                QList<DegreeSchoolModel> fromUser;
                for (const JsonObject& map : user->getAssignedDegreeSchoolsData(school.id))
                    fromUser << DegreeSchoolModel::fromJson(map);
                if (!fromUser.isEmpty()) fallbacks = std::move(fromUser);
            }
        } catch (const std::exception&) {
            fallbacks.reset();
        }

        const QList<DegreeSchoolModel> list =
            co_await HomeSchoolLoader::loadDegreeSchools(school.apiRouteId(), fallbacks);
        if (!self || request != m_degreeSchoolsRequest || m_degreeSchoolsRequestedFor != school.id) co_return;

        std::optional<DegreeSchoolModel> chosen;
        const auto byId = [&list](qint64 id) -> std::optional<DegreeSchoolModel> {
            for (const DegreeSchoolModel& ds : list)
                if (ds.id == id) return ds;
            return std::nullopt;
        };
        // The app-wide section wins, then the saved uuid, then the saved id, then a lone section.
        // With sections 4 and 9, no app-wide section and no uuid match, a saved id 9 gives 9 and a
        // saved id 7 gives 4, the first. With no saved id either, nothing is chosen and the
        // selection page asks.
        if (m_rootDegreeSchool && m_rootDegreeSchool->state()) {
            chosen = byId(m_rootDegreeSchool->state()->id);
            if (!chosen && !list.isEmpty()) chosen = list.first();
        } else if (savedUuid && !savedUuid->isEmpty() && !list.isEmpty()) {
            for (const DegreeSchoolModel& ds : list) {
                if (ds.uuid == savedUuid) {
                    chosen = ds;
                    break;
                }
            }
        }
        if (!chosen && savedId && !list.isEmpty()) {
            chosen = byId(*savedId);
            if (!chosen) chosen = list.first();
        }
        if (!chosen && list.size() == 1) chosen = list.first();

        m_degreeSchools = list;
        m_loadingDegreeSchools = false;
        m_selectedDegreeSchool = chosen;
        rebuild();

        // With several and no choice, the first is the app-wide one while the selection page asks.
        const std::optional<DegreeSchoolModel> publish =
            chosen ? chosen : (list.isEmpty() ? std::nullopt : std::optional(list.first()));
        if (publish && m_rootDegreeSchool) {
            const qint64 schoolId = m_selectedSchool ? m_selectedSchool->id : school.id;
            const QString schoolRouteId = m_selectedSchool ? m_selectedSchool->routeId() : school.routeId();
            detached(m_rootDegreeSchool->selectDegreeSchool(*publish, {}, schoolId, schoolRouteId),
                     QStringLiteral("selectDegreeSchool"));
        }
        // Not awaited: the sections can be used while the check runs, and the check handles its
        // own exceptions.
        evaluateEssentialSetup(school, list);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("HomeSchoolFlowHandler: sections non chargées: ") + QString::fromUtf8(e.what()));
        // Only the current load may reset these fields. A late failure of a superseded load would
        // otherwise end the loading state of the one that replaced it.
        if (self && request == m_degreeSchoolsRequest && m_degreeSchoolsRequestedFor == school.id) {
            m_loadingDegreeSchools = false;
            m_degreeSchools.clear();
            m_degreeSchoolsRequestedFor.reset();
            rebuild();
        }
    }
}

// Computes whether the school still needs the setup wizard. The flag raised here keeps the loading
// screen up only while no status is known for this school.
QCoro::Task<> HomeSchoolFlowHandler::evaluateEssentialSetup(SchoolModel school,
                                                            QList<DegreeSchoolModel> degreeSchools) {
    if (m_studentFlow) co_return;
    QPointer self(this);
    m_checkingEssentialSetup = true;
    rebuild();
    try {
        const SchoolEssentialSetupStatus status =
            co_await SchoolEssentialSetupController::instance().refresh(currentUserOrNull(), degreeSchools, school);
        if (!self) co_return;
        m_essentialSetupStatus = status;
        // Stored together with the status, since statusFor() returns a status only for the school
        // it was computed for.
        m_statusSchoolId = school.id;
        m_checkingEssentialSetup = false;
        rebuild();
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Essential setup eval: ") + QString::fromUtf8(e.what()));
        // The last known status is kept. Only the flag falls, so that the build stops waiting for
        // an answer.
        if (self) {
            m_checkingEssentialSetup = false;
            rebuild();
        }
    }
}

// Runs when the wizard reports that it is done. The school is a copy because the wizard page,
// which holds the callback, can be replaced and deleted while this waits.
QCoro::Task<> HomeSchoolFlowHandler::onEssentialSetupDone(SchoolModel school) {
    QPointer self(this);
    m_degreeSchoolsRequestedFor.reset();
    co_await evaluateEssentialSetup(school, m_degreeSchools);
    if (!self) co_return;
    if (m_degreeSchools.isEmpty()) {
        // The wizard may have created the first degree schools.
        HomeSchoolFlowHandler::refresh();
        co_return;
    }
    rebuild();
    co_await evaluateEssentialSetup(school, m_degreeSchools);
    if (!self || !m_selectedSchool) co_return;
    // loadDegreeSchools() skips a school it has already been asked for, so the id is cleared to
    // let the sections be fetched again after the wizard's changes.
    m_degreeSchoolsRequestedFor.reset();
    loadDegreeSchools(*m_selectedSchool);
}

QCoro::Task<> HomeSchoolFlowHandler::selectOnlySchool(SchoolModel school) {
    QPointer self(this);
    try {
        // A missing holder takes the same path as a failed call: it is logged, and the fallback
        // below selects the school.
        if (!m_rootSchool) throw std::runtime_error("aucun SchoolCubit");
        co_await m_rootSchool->selectSchool(school);  // its emission selects the school
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("HomeSchoolFlowHandler: selectSchool a échoué: ") + QString::fromUtf8(e.what()));
    }
    // Also when the call failed or published nothing new: the flow must not wait for an emission
    // that never comes.
    if (self && !m_selectedSchool) {
        m_selectedSchool = school;
        rebuild();
        loadDegreeSchools(school);
    }
}

void HomeSchoolFlowHandler::onRootSchoolChanged() {
    if (!m_rootSchool) return;
    const std::optional<SchoolModel> emitted = m_rootSchool->state();
    const std::optional<qint64> emittedId = emitted ? std::optional(emitted->id) : std::nullopt;
    const std::optional<qint64> selectedId = m_selectedSchool ? std::optional(m_selectedSchool->id) : std::nullopt;
    // Compares ids only, and two empty values count as equal. This ends the echo of selections
    // made here, which set m_selectedSchool before publishing.
    if (emittedId == selectedId) return;
    takeSchool(emitted);
}

// Switches the flow to another school, or to none. Everything belonging to the previous school
// goes first; with no school, no load follows.
void HomeSchoolFlowHandler::takeSchool(const std::optional<SchoolModel>& school) {
    m_selectedSchool = school;
    m_degreeSchools.clear();
    m_selectedDegreeSchool.reset();
    m_degreeSchoolsRequestedFor.reset();
    // Has to fall before the load below, which returns at once while the flag is set. The previous
    // load may still be running, and the counter makes its answer stale.
    m_loadingDegreeSchools = false;
    ++m_degreeSchoolsRequest;
    rebuild();
    if (school) loadDegreeSchools(*school);
}

void HomeSchoolFlowHandler::onUserChanged() {
    // A change to no user starts nothing.
    if (m_user && m_user->user()) loadSchools();
}

void HomeSchoolFlowHandler::askRestricted() {
    if (m_restrictedAsked) return;
    m_restrictedAsked = true;
    // The pointer is a parameter, not a capture: captures live in the lambda object, which is
    // destroyed at the end of this statement, while parameters are kept in the coroutine frame
    // until the answer arrives.
    [](QPointer<HomeSchoolFlowHandler> self) -> QCoro::Task<> {
        const bool restricted = co_await SchoolFlowRights::restricted();
        if (!self) co_return;
        self->m_restricted = restricted;
        self->rebuild();
    }(this);
}

void HomeSchoolFlowHandler::rebuild() {
    // Like a frame: every change made in one pass of the event loop is shown once, so a state
    // that lasts no longer than that pass (a page between two loads) never flashes on screen.
    if (m_rebuildScheduled) return;
    m_rebuildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the build, so that a rebuild() asked for during it queues another
            // pass instead of being lost.
            m_rebuildScheduled = false;
            rebuildNow();
        },
        Qt::QueuedConnection);
}

void HomeSchoolFlowHandler::rebuildNow() {
    // A call made while a build is running, for example from a nested event loop, only marks it
    // dirty. The outer loop then builds again from the latest fields, so one screen swap never
    // starts inside another.
    if (m_building) {
        m_dirty = true;
        return;
    }
    m_building = true;
    do {
        m_dirty = false;
        buildOnce();
    } while (m_dirty);
    m_building = false;
}

// Tests the fields from the most blocking state to the home content, and the first match returns.
// The order matters: later branches rely on earlier ones having ruled out a load, an error and an
// empty school list.
void HomeSchoolFlowHandler::buildOnce() {
    if (m_loading) return show(Screen::loading, {}, [this] { return buildLoadingScreen(); });
    if (m_error) {
        const QString message = *m_error;
        return show(Screen::error, message, [this, message] {
            // The flow's screens stand in place of the home and its menus: signing out is offered here.
            std::function<void()> signOut = [this] {
                if (const auto& confirm = HomeShellSlots::instance().confirmLogout) confirm(this);
            };
            return new HomeSchoolErrorView(
                message, [this] { loadSchools(); }, this, std::move(signOut));
        });
    }
    if (m_schools.isEmpty()) {
        // The answer arrives later and triggers a new build. Until then m_restricted is empty and
        // counts as false, so the ordinary page may be shown first.
        askRestricted();
        if (m_restricted.value_or(false)) {
            return show(Screen::noSchoolRestricted, {}, [this] {
                return buildInfoScreen(QStringLiteral("noSchoolAssignedPage"), QStringLiteral("Aucune école trouvée"),
                                       QStringLiteral("Vous n'êtes affecté à aucune école. Veuillez contacter votre "
                                                      "administrateur."),
                                       true);
            });
        }
        return show(Screen::noSchool, {}, [this] {
            // The page gets a SchoolCubit of its own, separate from m_rootSchool. It is parented
            // to the page and so is deleted with it.
            auto* holder = new SchoolCubit;
            auto* page = new NoSchoolPage(this);
            holder->setParent(page);
            Scope::provide(page, holder);
            return page;
        });
    }
    if (m_schools.size() > 1 && !m_selectedSchool) {
        const QList<SchoolModel> schools = m_schools;
        return show(Screen::schoolSelection, idsKey(schools), [this, schools] {
            auto* holder = new SchoolCubit;
            auto* page = new SchoolSelectionPage(schools, holder, this);
            holder->setParent(page);
            Scope::provide(page, holder);
            return page;
        });
    }

    // The list is not empty here, and several schools without a selection have already returned,
    // so first() is the only school when none is selected.
    const SchoolModel school = m_selectedSchool ? *m_selectedSchool : m_schools.first();
    if (!m_selectedSchool) {
        if (!m_schoolSelectPending) {
            m_schoolSelectPending = true;
            // Selecting changes the state, so it is put off until this build has finished. The
            // pending flag keeps repeated builds from queuing it twice, and the conditions are
            // tested again because a load may have started meanwhile.
            QTimer::singleShot(0, this, [this, school] {
                m_schoolSelectPending = false;
                if (!m_loading && !m_selectedSchool) selectOnlySchool(school);
            });
        }
        return show(Screen::loading, {}, [this] { return buildLoadingScreen(); });
    }

    // An empty list has two meanings, told apart by m_degreeSchoolsRequestedFor: not asked yet for
    // this school, which starts the load here, or asked and none found, which goes on to the pages
    // below.
    if (m_degreeSchools.isEmpty() && !m_loadingDegreeSchools && m_degreeSchoolsRequestedFor != school.id) {
        loadDegreeSchools(school);
        return show(Screen::loading, {}, [this] { return buildLoadingScreen(); });
    }

    const std::optional<SchoolEssentialSetupStatus> status = statusFor(school);
    // A repeated check for a school whose status is known does not bring back the loading screen,
    // so the page on screen stays while it runs.
    if (m_loadingDegreeSchools || (m_checkingEssentialSetup && !status))
        return show(Screen::loading, {}, [this] { return buildLoadingScreen(); });

    const QString schoolKey = QString::number(school.id);
    if (m_degreeSchools.isEmpty()) {
        if (status && status->shouldShowWizard())
            return show(Screen::wizard, schoolKey, [this, school] { return buildEssentialSetupPage(school); });
        askRestricted();
        if (m_restricted.value_or(false)) {
            return show(Screen::noSectionRestricted, schoolKey, [this, school] {
                return buildInfoScreen(QStringLiteral("noSectionAssignedPage"),
                                       QStringLiteral("Aucune section trouvée"),
                                       QStringLiteral("Vous n'êtes affecté à aucune section (Degree School) pour "
                                                      "l'école ") +
                                           school.name + QStringLiteral(". Veuillez contacter votre administrateur."),
                                       false);
            });
        }
        if (!status && !m_checkingEssentialSetup &&
            SchoolEssentialSetupStatusLoader::isSchoolOwner(school, currentUserOrNull())) {
            // Asked once per school and load: a failing check must not start again at every build.
            if (m_ownerCheckStartedFor != school.id) {
                m_ownerCheckStartedFor = school.id;
                // The list passed is empty because this branch is reached only without sections.
                // If the check fails, the next build finds the school id recorded and falls
                // through to the page without sections.
                QTimer::singleShot(0, this, [this, school] { evaluateEssentialSetup(school, {}); });
                return show(Screen::loading, {}, [this] { return buildLoadingScreen(); });
            }
        }
        return show(Screen::noDegree, schoolKey,
                    [this, school] { return new NoDegreePage(school.apiRouteId(), school, this); });
    }

    if (m_degreeSchools.size() > 1 && !m_selectedDegreeSchool && !m_studentFlow) {
        const QList<DegreeSchoolModel> degreeSchools = m_degreeSchools;
        // The key joins school and sections, for example "12|4,9", so a change in either brings a
        // new page.
        return show(Screen::degreeSelection, schoolKey + u'|' + idsKey(degreeSchools), [this, degreeSchools, school] {
            return new DegreeSelectionPage(degreeSchools, school.apiRouteId(), school, this);
        });
    }

    const DegreeSchoolModel degreeSchool = m_selectedDegreeSchool ? *m_selectedDegreeSchool : m_degreeSchools.first();
    // Unlike the school above, a section left unselected does not hold up the screen: the build
    // goes on while the selection is queued. When it fires, it gives way to a section selected in
    // the meantime.
    if (!m_selectedDegreeSchool && !m_degreeSchoolSelectPending) {
        m_degreeSchoolSelectPending = true;
        QTimer::singleShot(0, this, [this, degreeSchool] {
            m_degreeSchoolSelectPending = false;
            if (m_selectedDegreeSchool || m_degreeSchools.isEmpty()) return;
            m_selectedDegreeSchool = degreeSchool;
            rebuild();
            if (m_rootDegreeSchool && m_selectedSchool)
                detached(m_rootDegreeSchool->selectDegreeSchool(degreeSchool, {}, m_selectedSchool->id,
                                                                m_selectedSchool->routeId()),
                         QStringLiteral("selectDegreeSchool"));
        });
    }

    // Tested again here because a school that has sections can still need the wizard.
    if (status && status->shouldShowWizard())
        return show(Screen::wizard, schoolKey, [this, school] { return buildEssentialSetupPage(school); });
    show(Screen::content, {}, [this] { return m_contentScreen; });
}

// Swaps the visible screen. With the same screen and key, make() is not called, so the page keeps
// its widgets and what the user has entered in them; a new key replaces the page even for the same
// screen.
void HomeSchoolFlowHandler::show(Screen screen, const QString& key, const std::function<QWidget*()>& make) {
    if (m_current && screen == m_screen && key == m_screenKey) return;
    QWidget* previous = m_current;
    m_screen = screen;
    m_screenKey = key;
    m_current = make();
    if (m_current->parentWidget() != this) m_current->setParent(this);
    m_layout->addWidget(m_current);
    m_current->show();
    if (previous && previous != m_current) {
        m_layout->removeWidget(previous);
        previous->hide();
        // A screen may be replaced from inside one of its own handlers.
        if (previous != m_contentScreen) previous->deleteLater();
    }
}

QWidget* HomeSchoolFlowHandler::buildLoadingScreen() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("homeSchoolFlowLoading"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new LoadingIndicator(page), 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

// The object name is also the prefix for the children: "noSchoolAssignedPage" gives
// "noSchoolAssignedPageTitle" and "noSchoolAssignedPageRetryButton".
QWidget* HomeSchoolFlowHandler::buildInfoScreen(const QString& objectName, const QString& title, const QString& text,
                                                bool withRetry) {
    auto* page = new QWidget(this);
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto* icon = new QLabel(page);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("info_outline"), 64, AppTheme::current().secondaryText));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* heading = SchoolPageParts::label(title, QStringLiteral("titleLarge"), page);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel* body = SchoolPageParts::mutedLabel(text, QStringLiteral("bodyMedium"), page);
    body->setObjectName(objectName + QStringLiteral("Text"));
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    if (withRetry) {
        auto* retry = new CustomButton(
            QStringLiteral("Réessayer"), [this] { loadSchools(); }, ButtonVariant::filled, QStringLiteral("refresh"));
        retry->setObjectName(objectName + QStringLiteral("RetryButton"));
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    // The flow's screens stand in place of the home and its menus: signing out is offered here.
    column->addWidget(SchoolPageParts::signOutButton(page, objectName + QStringLiteral("SignOutButton")), 0,
                      Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The wizard is keyed by school id alone, so while it stays on screen later builds keep this page
// and do not hand it a newer section list.
QWidget* HomeSchoolFlowHandler::buildEssentialSetupPage(const SchoolModel& school) {
    return new SchoolEssentialSetupPage(
        school, m_degreeSchools, [this, school] { onEssentialSetupDone(school); }, this);
}
