/*
 * Loads the figures behind a class's fees and recovery views: its installments, the progress per
 * installment, and one row per student for the chosen installment. Each load is a coroutine that
 * copies its inputs from the workspace, awaits the server, stores the result in members and then
 * signals. Fees and recovery share the installment list and the choice made in it, so a new list
 * from either side passes through the same method, which may drop the recovery rows. After a
 * co_await, a load must check that the object still lives, and the recovery load also that it is
 * still the newest, before it touches a member.
 */
#include "features/class_workspace/presentation/state/class_finance_state.h"

#include "features/class_workspace/domain/class_installments_resolution.h"
#include "features/class_workspace/domain/class_payments_index.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/log.h"
#include "core/utils/pagination_helper.h"

#include <QPointer>

#include <functional>

namespace {

constexpr int kFeesPaymentsPerPage = 200;
// Size of the single page that the recovery fallback asks for; when the server reports a second
// page, the user gets a note instead of more requests.
constexpr int kRecoveryPaymentsPerPage = 1000;

QString what(const std::exception& e) { return QString::fromUtf8(e.what()); }

// An empty uuid counts as none: a year with id 7 and an empty or absent uuid gives "7".
QString yearUuidElseId(const SchoolYearModel& year) {
    return year.uuid && !year.uuid->isEmpty() ? *year.uuid : QString::number(year.id);
}

// Uuid first, route id otherwise. Matching a student to a class compares two of these keys, so
// both sides must be built here to stay comparable.
QString classKey(const ClassRoomModel& classRoom) {
    if (auto uuid = classRoom.apiUuid()) return *uuid;
    return classRoom.routeId();
}

// The sort is stable: students with the same display name keep the order in which they arrived.
void sortByName(QList<StudentModel>& students) {
    std::stable_sort(students.begin(), students.end(),
                     [](const StudentModel& a, const StudentModel& b) { return a.displayName() < b.displayName(); });
}

// Every payment of the degree school and year (200 a page, at most the helper's page cap), or
// the failure to show: the load goes on without them.
struct FeesPayments {
    QList<PaymentModel> payments;
    std::optional<QString> error;
    // Not an error: the payments are there and get counted, and the note says that they are only
    // part of the total.
    std::optional<QString> capNote;
};

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first suspension.
QCoro::Task<PaginatedResult<PaymentModel>> feesPaymentsPage(QString degreeSchoolKey, QString yearId, int page) {
    const PaymentsRemoteDataSource payments{ApiClient()};
    PaymentsListOptions options;
    options.page = page;
    const std::optional<QString> dsArg = degreeSchoolKey;
    const std::optional<QString> yearArg = yearId;
    const QString relations;
    co_return co_await payments.getPayments(dsArg, kFeesPaymentsPerPage, yearArg, relations, options);
}

// API failures are caught here and returned in the error field, so the fees load can still show
// installments and students when payments fail.
QCoro::Task<FeesPayments> fetchFeesPayments(QString degreeSchoolKey, QString yearId) {
    FeesPayments out;
    try {
        // The lambda is a plain function that passes copies to the page coroutine, so a running
        // page does not depend on the captures. The std::function itself stays in this coroutine's
        // frame until all pages are in.
        const std::function<QCoro::Task<PaginatedResult<PaymentModel>>(int)> page =
            [degreeSchoolKey, yearId](int n) { return feesPaymentsPage(degreeSchoolKey, yearId, n); };
        PaginationHelper::Collected<PaymentModel> collected =
            co_await PaginationHelper::collectPagesAtOnce<PaymentModel>(page);
        out.payments = std::move(collected.rows);
        // The note appears only when the server has more pages than the helper reads. If the cap
        // were 10 pages, a last page of 12 would give "Plus de 2000", from 10 × 200.
        if (collected.meta && collected.meta->lastPage > PaginationHelper::kMaxPages) {
            out.capNote = QStringLiteral("Plus de ") +
                          QString::number(PaginationHelper::kMaxPages * kFeesPaymentsPerPage) +
                          QStringLiteral(" paiements (") + QString::number(collected.meta->total) +
                          QStringLiteral(" au total) : seuls les ") + QString::number(out.payments.size()) +
                          QStringLiteral(" premiers sont comptés dans ces chiffres.");
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Paiements de la classe: ") + what(e));
        out.error = UserFacingError::message(e);
    }
    co_return out;
}

}  // namespace

// Gives one finance state per workspace, made at the first request. Only direct children are
// searched, so a state that belongs to a nested object is not returned by mistake. A null
// workspace gives null.
ClassFinanceState* ClassFinanceState::of(ClassWorkspaceState* workspace) {
    if (!workspace) return nullptr;
    if (auto* existing = workspace->findChild<ClassFinanceState*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ClassFinanceState(workspace);
}

// The workspace is also the QObject parent: it owns this object, and the lookup in of() works
// through that parentage. Another parent would break both.
ClassFinanceState::ClassFinanceState(ClassWorkspaceState* workspace) : QObject(workspace), m_workspace(workspace) {
    setObjectName(QStringLiteral("classFinanceState"));
}

const ClassRoomModel& ClassFinanceState::classRoom() const { return m_workspace->displayedClassRoom(); }

// Works without a cubit in scope: the selection is then empty and the class's own data has to
// decide. The result can be empty too, and each load handles that in its own way.
std::optional<DegreeSchoolModel> ClassFinanceState::degreeSchool() const {
    std::optional<DegreeSchoolModel> selected;
    if (auto* cubit = Scope::of<DegreeSchoolCubit>(nullptr)) selected = cubit->state();
    return ClassWorkspaceLabels::resolveDegreeSchoolForClass(m_workspace->givenClassRoom(),
                                                             m_workspace->classRoomDetail(), selected);
}

// Installments ---------------------------------------------------------------------------------

void ClassFinanceState::setAvailableInstallments(const QList<ClassInstallmentModel>& list) {
    // Read before the choice is resolved again, since the next lines may empty it; only a choice
    // that was there and is now lost clears the recovery rows. A choice that is still found keeps
    // its rows and its running load.
    const bool hadChoice = m_selected.has_value();
    m_available = ClassInstallmentsResolution::deduped(list);
    m_selected = ClassInstallmentsResolution::resolveInList(m_selected, m_available);
    if (hadChoice && !m_selected) {
        // The chosen installment is gone: its rows go with it, and a load for it ends unseen.
        dropRecoveryRows();
        emit recoveryChanged();
    }
    emit installmentsChanged();
}

QCoro::Task<> ClassFinanceState::loadRecoveryInstallments() {
    const SharedLoad::Load load = [this] { return readRecoveryInstallments(); };
    co_await m_installmentsLoad.run(load);
}

QCoro::Task<> ClassFinanceState::readRecoveryInstallments() {
    // Becomes null when this object is destroyed during a co_await. It must be tested after each
    // one before any member or the workspace is used, as the workspace may be gone as well.
    QPointer self(this);
    ClassWorkspaceState* ws = m_workspace;
    m_loadingInstallments = true;
    m_installmentsError.reset();
    emit installmentsChanged();
    try {
        // The year can still be missing after this load. That is no error here: the empty value is
        // passed on to the fetch, whereas the fees load stops with a message.
        if (!ws->currentSchoolYear()) co_await ws->loadCurrentSchoolYear();
        if (!self) co_return;
        // Copied after the wait for the year, so the fetch works on the class data as it is now
        // and not as it was when the load began.
        const ClassRoomModel given = ws->givenClassRoom();
        const std::optional<ClassRoomModel> detail = ws->classRoomDetail();
        const std::optional<SchoolYearModel> year = ws->currentSchoolYear();
        const std::optional<DegreeSchoolModel> ds = degreeSchool();
        QList<ClassInstallmentModel> list =
            co_await ClassInstallmentsResolution::fetchForClass(given, detail, year, ds);
        if (!self) co_return;
        list = ClassInstallmentsResolution::sorted(std::move(list));
        // Cleared before the list is stored, because storing it emits installmentsChanged and
        // listeners would otherwise still read "loading".
        m_loadingInstallments = false;
        // Only fills an empty fees list. One that is already there belongs with the progress
        // computed from it, and the fees load replaces the two together.
        if (m_feeInstallments.isEmpty()) m_feeInstallments = list;
        setAvailableInstallments(list);
        co_return;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Tranches de la classe: ") + what(e));
        if (!self) co_return;
        m_installmentsError = UserFacingError::message(e);
    }
    // Reached only after a failure; the installments and the choice from an earlier load stay in
    // place.
    m_loadingInstallments = false;
    emit installmentsChanged();
}

// The rows of the installment chosen before go, and a load still running for it ends unseen.
void ClassFinanceState::dropRecoveryRows() {
    m_rows.clear();
    m_filtered.clear();
    m_rowsPaymentsError.reset();
    m_rowsCapNote.reset();
    m_rowsStudentsWarning.reset();
    // Cleared here because the outdated load returns without touching the flag, which would
    // otherwise stay on.
    m_loadingRows = false;
    // Makes running loads outdated: one that started as request 3 finds 4 after its next co_await
    // and returns without writing. This method does not signal; its callers do so once their own
    // state is complete.
    ++m_rowsRequest;
}

// Prefers the copy from the available list but keeps an installment that is not in it, so a choice
// can be made before the list arrives. An empty argument clears the choice and starts no load.
void ClassFinanceState::selectInstallment(std::optional<ClassInstallmentModel> installment) {
    m_selected = ClassInstallmentsResolution::resolveInList(installment, m_available);
    if (installment && !m_selected) m_selected = installment;
    // Must come before the signals, or listeners would see the new choice beside the rows of the
    // old one.
    dropRecoveryRows();
    emit installmentsChanged();
    emit recoveryChanged();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, and its result arrives through recoveryChanged.
    if (m_selected) loadRecoveryStudents();
}

// Fees -----------------------------------------------------------------------------------------

QCoro::Task<> ClassFinanceState::refreshClassFees() {
    // The flag is lowered only when no load is running; a running one sets it itself on success.
    // If the new load fails, it stays false.
    if (!m_feesLoad.isRunning()) m_feesLoaded = false;
    co_await loadClassFees();
}

QCoro::Task<> ClassFinanceState::loadClassFees() {
    const SharedLoad::Load load = [this] { return readClassFees(); };
    co_await m_feesLoad.run(load);
}

QCoro::Task<> ClassFinanceState::readClassFees() {
    QPointer self(this);
    ClassWorkspaceState* ws = m_workspace;
    m_loadingFees = true;
    // Stays true even when the load fails, so "asked for" and "loaded" can be told apart.
    m_feesRequested = true;
    m_feesError.reset();
    emit feesChanged();
    try {
        if (!ws->currentSchoolYear()) co_await ws->loadCurrentSchoolYear();
        if (!self) co_return;
        const std::optional<SchoolYearModel> year = ws->currentSchoolYear();
        // Thrown inside the try so that a missing year or section takes the same path as a failed
        // request: logged, turned into m_feesError, loading flag cleared.
        if (!year) throw ApiException(QStringLiteral("Année scolaire introuvable"));
        const std::optional<DegreeSchoolModel> ds = degreeSchool();
        if (!ds) throw ApiException(QStringLiteral("Aucune section sélectionnée"));
        const ClassRoomModel given = ws->givenClassRoom();
        const std::optional<ClassRoomModel> detail = ws->classRoomDetail();
        const QList<JsonObject> registrations = ws->registrations();

        const DegreeSchoolModel dsValue = *ds;
        // The installments, the class's students and the payments do not wait for each other: on
        // a slow link the tab costs the longest of the three, and the payments' pages after the
        // first are asked together.
        QCoro::Task<FeesPayments> paymentsRead = fetchFeesPayments(ClassInstallmentsResolution::keyOf(dsValue),
                                                                   yearUuidElseId(*year));
        QCoro::Task<QList<ClassInstallmentModel>> installmentsRead =
            ClassInstallmentsResolution::fetchForClass(given, detail, year, ds);
        const StudentsRemoteDataSource students{ApiClient()};
        // The data source and the class data go in by value, so this read does not depend on the
        // locals here if another read throws and this coroutine ends first.
        QCoro::Task<Students> studentsRead =
            fetchClassStudents(students, given, detail, year, dsValue, registrations);

        // QCoro tasks start when they are created, so all three are already running and the order
        // of these awaits only decides the order of collection. An installments failure ends the
        // whole load, while a payments failure comes back as a value.
        QList<ClassInstallmentModel> installments = co_await std::move(installmentsRead);
        const Students classStudents = co_await std::move(studentsRead);
        FeesPayments paid = co_await std::move(paymentsRead);
        // One check is enough for the three awaits, since only locals are touched between them.
        if (!self) co_return;
        installments = ClassInstallmentsResolution::sorted(std::move(installments));
        QList<PaymentModel> all = std::move(paid.payments);
        const std::optional<QString> paymentsError = paid.error;
        const std::optional<QString> capNote = paid.capNote;

        QHash<QString, ClassFeeInstallmentProgress> progress;
        // When payments failed, the progress stays empty rather than being computed from no
        // payments, which would show every student as owing everything.
        if (!paymentsError) {
            const ClassPaymentsIndex index(std::move(all));
            progress = ClassFeeFigures::compute(installments, classStudents.list, index);
        }
        // All members are set before the first signal: setAvailableInstallments already emits, and
        // a listener may read the fees at that point. A payments error still counts as loaded and
        // is kept beside the list and the student count.
        m_feeInstallments = installments;
        m_progress = std::move(progress);
        m_studentCount = int(classStudents.list.size());
        m_feesPaymentsError = paymentsError;
        m_feesCapNote = capNote;
        m_loadingFees = false;
        m_feesLoaded = true;
        setAvailableInstallments(installments);
        emit feesChanged();
        co_return;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Frais de la classe: ") + what(e));
        if (!self) co_return;
        m_feesError = UserFacingError::message(e);
    }
    m_loadingFees = false;
    emit feesChanged();
}

// Recovery -------------------------------------------------------------------------------------

void ClassFinanceState::setRecoveryFilters(RecoveryFilters filters) {
    m_filters = std::move(filters);
    applyFilters();
}

// Derives the visible rows from m_rows, which stays whole, so loosening a filter needs no new
// request. Call it after m_rows is rebuilt; its signal also announces the end of a recovery load.
void ClassFinanceState::applyFilters() {
    m_filtered = m_filters.apply(m_rows);
    emit recoveryChanged();
}

QCoro::Task<> ClassFinanceState::loadRecoveryStudents() {
    if (!m_selected) co_return;
    QPointer self(this);
    ClassWorkspaceState* ws = m_workspace;
    // Takes a number for this load; a later call or a dropped selection raises the counter. Every
    // check below compares the two, so a slow answer for an earlier installment cannot overwrite
    // newer rows.
    const int request = ++m_rowsRequest;
    // A copy, because m_selected may change or become empty while the requests run.
    const ClassInstallmentModel installment = *m_selected;
    if (!ws->currentSchoolYear()) {
        co_await ws->loadCurrentSchoolYear();
        if (!self || request != m_rowsRequest || !ws->currentSchoolYear()) co_return;
    }
    // Set only once the year is known, so the early return above has no flag to reset.
    m_loadingRows = true;
    emit recoveryChanged();
    const std::optional<DegreeSchoolModel> ds = degreeSchool();
    if (!ds) {
        m_loadingRows = false;
        emit recoveryChanged();
        co_return;
    }
    try {
        const ApiClient client;
        const ClassRoomModel given = ws->givenClassRoom();
        const std::optional<ClassRoomModel> detail = ws->classRoomDetail();
        const std::optional<SchoolYearModel> year = ws->currentSchoolYear();
        const QList<JsonObject> registrations = ws->registrations();
        const DegreeSchoolModel dsValue = *ds;
        const StudentsRemoteDataSource studentsSource{client};
        const Students students =
            co_await fetchClassStudents(studentsSource, given, detail, year, dsValue, registrations);
        // An outdated load leaves m_loadingRows alone: the flag now belongs to the load or the
        // selection that replaced it.
        if (!self || request != m_rowsRequest) co_return;

        const PaymentsRemoteDataSource payments{client};
        const QString installmentId = installment.routeId();
        QList<PaymentModel> found;
        // Carries the failure out of the catch block, because C++ does not allow co_await inside a
        // handler. The fallback request therefore runs after it, when this is set.
        std::optional<QString> routeOneError;
        std::optional<QString> paymentsError;
        std::optional<QString> capNote;
        try {
            // A successful but empty answer is final and means no payments; only a failure leads
            // to the fallback. Each payment is still checked against the installment before it is
            // counted.
            const QList<PaymentModel> answer = co_await payments.getPaymentsByClassInstallment(installmentId);
            for (const PaymentModel& p : answer)
                if (p.matchesClassInstallment(installment)) found << p;
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("Recouvrement: paiements par tranche échoués: ") + what(e));
            routeOneError = UserFacingError::message(e);
        }
        if (!self || request != m_rowsRequest) co_return;
        if (routeOneError) {
            try {
                PaymentsListOptions options;
                options.classInstallmentId = installmentId;
                const std::optional<QString> dsArg = ClassInstallmentsResolution::keyOf(dsValue);
                // Relies on the year check at the top of the method: without a year the load has
                // already ended.
                const std::optional<QString> yearArg = year->routeId();
                const QString relations = QStringLiteral("student,classInstallment");
                const PaginatedResult<PaymentModel> answer =
                    co_await payments.getPayments(dsArg, kRecoveryPaymentsPerPage, yearArg, relations, options);
                for (const PaymentModel& p : answer.data)
                    if (p.matchesClassInstallment(installment)) found << p;
                // Only one page is requested. With 1200 payments the server reports a last page of
                // 2, and the note says that the first 1000 of 1200 are counted.
                if (answer.meta && answer.meta->lastPage > 1)
                    capNote = QStringLiteral("Plus de ") + QString::number(kRecoveryPaymentsPerPage) +
                              QStringLiteral(" paiements pour cette tranche (") + QString::number(answer.meta->total) +
                              QStringLiteral(" au total) : seuls les ") + QString::number(answer.data.size()) +
                              QStringLiteral(" premiers sont comptés.");
            } catch (const std::exception& e) {
                Log::warning(QStringLiteral("Recouvrement: liste paiements échouée: ") + what(e));
                paymentsError = UserFacingError::message(e);
            }
            if (!self || request != m_rowsRequest) co_return;
        }

        // The amount of the installment chosen now (a refreshed list may have brought a new copy).
        const MoneyCents amount = ClassFeeFigures::installmentAmount(m_selected ? *m_selected : installment);
        // Members are written only from here on, after the last co_await and its check, so rows,
        // errors and notes always come from the same load.
        m_rowsPaymentsError = paymentsError;
        m_rowsCapNote = capNote;
        m_rowsStudentsWarning.reset();
        if (students.failure)
            m_rowsStudentsWarning = QStringLiteral("Liste des élèves incomplète (") + *students.failure +
                                    QStringLiteral(") : seuls les élèves de la page affichée sont listés.");
        if (paymentsError) {
            // Without payments nobody's status is known: nothing is shown as unpaid.
            m_rows.clear();
        } else {
            const ClassPaymentsIndex index(std::move(found));
            m_rows = RecoveryRows::build(students.list, index, amount);
        }
        // Lowered before applyFilters, whose signal is the one that tells listeners the rows are
        // ready.
        m_loadingRows = false;
        applyFilters();
        co_return;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("❌ Erreur lors du chargement des élèves pour le recouvrement: ") + what(e));
        if (!self || request != m_rowsRequest) co_return;
    }
    m_loadingRows = false;
    emit recoveryChanged();
}

// Students -------------------------------------------------------------------------------------

bool ClassFinanceState::studentBelongsToClassRoom(const StudentModel& student, const ClassRoomModel& classRoom) {
    // A student without registrations never matches, so the query behind the list must ask for
    // them.
    if (!student.registrations || student.registrations->isEmpty()) return false;
    const QString key = classKey(classRoom);
    for (const RegistrationModel& registration : *student.registrations) {
        // An id of 0 counts as unknown; without this test, a class and a registration that both
        // lack an id would match as 0 == 0. Such a class can still match below through its key.
        if (classRoom.id != 0 && registration.classRoomId == classRoom.id) return true;
        if (registration.classRoom) {
            if (classRoom.id != 0 && registration.classRoom->id == classRoom.id) return true;
            if (classKey(*registration.classRoom) == key) return true;
        }
    }
    return false;
}

// Tries three server queries from narrow to wide, then the registrations already in memory, and
// returns the first list that is not empty. An empty answer is not a failure but moves on to the
// next attempt, so a class without students goes through them all.
QCoro::Task<ClassFinanceState::Students> ClassFinanceState::fetchClassStudents(
    StudentsRemoteDataSource source, ClassRoomModel classRoom, std::optional<ClassRoomModel> detail,
    std::optional<SchoolYearModel> year, DegreeSchoolModel degreeSchool, QList<JsonObject> registrations) {
    // Refers to a parameter held in the coroutine frame, so it stays valid across the awaits
    // below.
    const ClassRoomModel& shown = detail ? *detail : classRoom;
    const std::optional<QString> dsKey = ClassInstallmentsResolution::keyOf(degreeSchool);
    const QString classId = classKey(shown);
    std::optional<QString> failure;
    // Counted apart from the message, which only keeps the latest failure. Two failures and one
    // empty answer give 2, and no failure is reported. Without a year no query runs and the count
    // stays 0.
    int failures = 0;
    if (year) {
        const QString yearId = year->routeId();
        const QString relations = QStringLiteral("person,studentId");
        try {
            StudentsListQuery query;
            query.schoolYearId = yearId;
            query.classRoomId = classId;
            query.paginate = false;
            query.perPage = 1000;
            StudentsResponseModel answer = co_await source.getStudents(dsKey, relations, query);
            if (!answer.data.isEmpty()) {
                sortByName(answer.data);
                Log::info(QStringLiteral("✅ Recouvrement/frais: ") + QString::number(answer.data.size()) +
                          QStringLiteral(" élève(s) via API classe"));
                co_return Students{answer.data, std::nullopt};
            }
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("Recouvrement: API classRoomId (sans pagination) échouée: ") + what(e));
            failure = UserFacingError::message(e);
            ++failures;
        }
        // Same filter, read in pages of 100: 250 students take three requests. If a page fails,
        // the pages already read are discarded with the exception, so a partial list is not passed
        // off as the class.
        try {
            QList<StudentModel> all;
            for (int page = 1; page <= PaginationHelper::kMaxPages; ++page) {
                StudentsListQuery query;
                query.schoolYearId = yearId;
                query.classRoomId = classId;
                query.paginate = true;
                query.perPage = 100;
                query.page = page;
                const StudentsResponseModel answer = co_await source.getStudents(dsKey, relations, query);
                all << answer.data;
                // The last test uses the loop's own counter, so the loop also ends when the
                // server's current page does not advance: stuck at 1 of 3, it stops after page 3.
                if (!answer.meta || answer.meta->currentPage >= answer.meta->lastPage || page >= answer.meta->lastPage)
                    break;
            }
            if (!all.isEmpty()) {
                sortByName(all);
                Log::info(QStringLiteral("✅ Recouvrement/frais: ") + QString::number(all.size()) +
                          QStringLiteral(" élève(s) via pages API"));
                co_return Students{all, std::nullopt};
            }
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("Recouvrement: pagination élèves classe échouée: ") + what(e));
            failure = UserFacingError::message(e);
            ++failures;
        }
        try {
            QList<StudentModel> kept;
            // This query has no class filter and reads the students of the whole year, so the
            // class is picked out here. That needs registrations.classRoom, the relation the
            // membership test looks at.
            const QString wide = QStringLiteral("person,studentId,registrations.classRoom");
            for (int page = 1; page <= PaginationHelper::kMaxPages; ++page) {
                StudentsListQuery query;
                query.schoolYearId = yearId;
                query.paginate = true;
                query.perPage = 100;
                query.page = page;
                const StudentsResponseModel answer = co_await source.getStudents(dsKey, wide, query);
                for (const StudentModel& s : answer.data)
                    if (studentBelongsToClassRoom(s, shown)) kept << s;
                if (!answer.meta || answer.meta->currentPage >= answer.meta->lastPage || page >= answer.meta->lastPage)
                    break;
            }
            if (!kept.isEmpty()) {
                sortByName(kept);
                Log::info(QStringLiteral("✅ Recouvrement/frais: ") + QString::number(kept.size()) +
                          QStringLiteral(" élève(s) via filtre client"));
                co_return Students{kept, std::nullopt};
            }
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("❌ Recouvrement: chargement élèves impossible: ") + what(e));
            failure = UserFacingError::message(e);
            ++failures;
        }
    }
    // The outer braces make a list that holds one list. The registrations of the detail and of the
    // given class are both added when present, even though the detail is the one shown.
    QList<QList<JsonObject>> lists{registrations};
    if (detail && detail->registrations) lists << *detail->registrations;
    if (classRoom.registrations) lists << *classRoom.registrations;
    QList<StudentModel> fallback = ClassWorkspaceLabels::studentsFromRegistrations(lists);
    if (!fallback.isEmpty()) {
        // Used only in the log line, to show how much the fallback covers: 12 students found for a
        // total of 30 reads "12/30". The server's total comes first, then the class's count, then
        // the number of registrations passed in.
        const int expected = shown.registrationsMeta    ? shown.registrationsMeta->total
                             : shown.registrationsCount ? int(*shown.registrationsCount)
                                                        : int(registrations.size());
        Log::warning(QStringLiteral("Recouvrement/frais: repli inscriptions (") + QString::number(fallback.size()) +
                     QLatin1Char('/') + QString::number(expected) + QLatin1Char(')'));
    }
    // Said only when every server query failed: empty answers are a class without students.
    co_return Students{fallback, failures == 3 ? failure : std::nullopt};
}
