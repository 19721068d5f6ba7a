/*
 * Turns load requests into queries on the local-first source and publishes each outcome as a
 * changed copy of one state. The paging, search and filter methods end in loadStudents, which
 * fills what the request leaves out from the current state, emits a loading state, awaits the
 * source, then emits the answer or the error. Two counters, one for list loads and one for gender
 * counts, are compared after the wait so that a late result is dropped. After a successful load
 * the gender counts come from the answer where it is enough, else from two count queries that the
 * load does not wait for.
 */
#include "features/students/presentation/state/students_cubit.h"

#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <algorithm>

namespace {

// Chosen for plain optional fields: none given leaves the field alone, so this overload cannot
// clear it.
template <typename T>
void take(std::optional<T>& field, const std::optional<T>& given) {
    if (given) field = *given;
}

// Chosen for `Keep` fields, where the outer optional says whether to write and the inner one is
// what gets written. An inner none therefore clears the field.
template <typename T>
void take(std::optional<T>& field, const StudentsState::Keep<T>& given) {
    if (given) field = *given;
}

}  // namespace

StudentsState StudentsState::copyWith(const Changes& c) const {
    StudentsState next = *this;
    if (c.students) next.students = *c.students;
    if (c.isLoading) next.isLoading = *c.isLoading;
    take(next.error, c.error);
    take(next.pagination, c.pagination);
    take(next.searchQuery, c.searchQuery);
    take(next.degreeSchoolId, c.degreeSchoolId);
    take(next.schoolYearId, c.schoolYearId);
    take(next.filterLevelId, c.filterLevelId);
    take(next.filterOptionId, c.filterOptionId);
    take(next.filterClassRoomId, c.filterClassRoomId);
    take(next.filterGender, c.filterGender);
    take(next.maleCount, c.maleCount);
    take(next.femaleCount, c.femaleCount);
    return next;
}

StudentsCubit::StudentsCubit(QObject* parent)
    : StudentsCubit(StudentsLocalFirstDataSource(StudentsRemoteDataSource(ApiClient())), parent) {}

StudentsCubit::StudentsCubit(StudentsLocalFirstDataSource source, QObject* parent)
    : Cubit<StudentsState>(StudentsState{}, parent), m_source(std::move(source)) {}

// Loads resume after a wait, possibly once the cubit is closed; the state is then dropped instead
// of emitted.
void StudentsCubit::safeEmit(StudentsState state) {
    if (isClosed()) return;
    emitState(std::move(state));
}

QCoro::Task<> StudentsCubit::loadStudents(StudentsLoadRequest r) {
    QPointer self(this);
    // Taken before any wait, so the numbers follow the order of the calls, and starting a load at
    // once outdates those still running.
    const int request = ++m_requestCounter;
    if (isClosed()) co_return;
    StudentsState::Changes starting;
    starting.isLoading = true;
    starting.error = std::optional<QString>();
    safeEmit(state().copyWith(starting));

    const StudentsState& s = state();
    std::optional<QString> search = r.search ? *r.search : s.searchQuery;
    // An empty text becomes none, so the query, the stored state and the list key see one form of
    // "no search".
    if (search && search->isEmpty()) search.reset();
    const std::optional<qint64> classRoomId = r.classRoomId ? *r.classRoomId : s.filterClassRoomId;
    const std::optional<qint64> levelId = r.levelId ? *r.levelId : s.filterLevelId;
    const std::optional<qint64> optionId = r.optionId ? *r.optionId : s.filterOptionId;
    std::optional<QString> gender = r.gender ? *r.gender : s.filterGender;
    if (gender && gender->isEmpty()) gender.reset();
    const std::optional<QString> degreeSchoolId = r.degreeSchoolId ? r.degreeSchoolId : s.degreeSchoolId;
    const std::optional<QString> schoolYearId = r.schoolYearId ? r.schoolYearId : s.schoolYearId;

    LocalFirstStudentsQuery query;
    if (classRoomId) query.classRoomId = QString::number(*classRoomId);
    query.degreeSchoolId = degreeSchoolId;
    query.schoolYearId = schoolYearId;
    query.levelId = levelId;
    query.optionId = optionId;
    query.gender = gender;
    query.search = search;
    // The page size of the last answer carries over: after a load with 50 per page, a request
    // without a size asks for 50 again. Before any paging block is known it is 15.
    query.perPage = r.perPage.value_or(s.pagination ? s.pagination->perPage : kDefaultPageSize);
    query.page = r.page.value_or(1);

    const StudentsLocalFirstDataSource source = m_source;  // the holder may close meanwhile
    try {
        StudentsResponseModel answer = co_await source.getStudents(query);
        // `self` comes first because no member may be read once the cubit is gone. If load 1
        // answers after load 2 started, 1 differs from the counter's 2 and the answer is dropped,
        // leaving isLoading for load 2 to end.
        if (!self || isClosed() || request != m_requestCounter) co_return;
        StudentsState::Changes done;
        if (r.append) {
            // Read from the state after the wait, so the new page follows the list as it stands
            // now.
            QList<StudentModel> listed = state().students;
            listed.append(answer.data);
            done.students = std::move(listed);
        } else {
            done.students = std::move(answer.data);
        }
        done.isLoading = false;
        done.pagination = answer.meta;
        done.searchQuery = search;
        // Plain optionals: a scope the request did not give leaves the stored one in place.
        done.degreeSchoolId = r.degreeSchoolId;
        done.schoolYearId = r.schoolYearId;
        done.filterClassRoomId = classRoomId;
        done.filterLevelId = levelId;
        done.filterOptionId = optionId;
        done.filterGender = gender;
        safeEmit(state().copyWith(done));
        // Must follow the emit, because the counting reads the students just put in the state.
        updateGenderCounts(query, answer.meta);
    } catch (const std::exception& e) {
        if (!self || isClosed() || request != m_requestCounter) co_return;
        StudentsState::Changes failed;
        // The students and paging already listed stay, as do the stored search and filters; what
        // this request asked for is not stored.
        failed.isLoading = false;
        failed.error = std::optional<QString>(UserFacingError::message(e));
        safeEmit(state().copyWith(failed));
    }
}

QCoro::Task<> StudentsCubit::loadPreviousPage() {
    const std::optional<PaginationMeta> meta = state().pagination;
    if (!meta || meta->currentPage <= 1) co_return;
    StudentsLoadRequest r;
    r.page = meta->currentPage - 1;
    co_await loadStudents(r);
}

// The page is worked out from the last published paging block, so two quick calls on page 2 both
// ask for page 3 and the later one publishes.
QCoro::Task<> StudentsCubit::loadNextPage() {
    const std::optional<PaginationMeta> meta = state().pagination;
    if (!meta || meta->currentPage >= meta->lastPage) co_return;
    StudentsLoadRequest r;
    r.page = meta->currentPage + 1;
    co_await loadStudents(r);
}

bool StudentsCubit::canLoadMore() const {
    const StudentsState& s = state();
    return !s.isLoading && !s.error && s.pagination && s.pagination->currentPage < s.pagination->lastPage;
}

// A failed load leaves the paging block unchanged, so the page number does not skip ahead. The
// error it sets blocks further calls here until another load starts and succeeds.
QCoro::Task<> StudentsCubit::loadMore() {
    if (!canLoadMore()) co_return;
    StudentsLoadRequest r;
    r.page = state().pagination->currentPage + 1;
    r.append = true;
    co_await loadStudents(r);
}

QCoro::Task<> StudentsCubit::refresh() {
    m_countedList.clear();  // asked again after a change, the counters are counted again too
    co_await loadStudents();
}

QCoro::Task<> StudentsCubit::reloadAsItStands() {
    QPointer self(this);
    const StudentsState& s = state();
    if (isClosed() || m_requestCounter == 0) co_return;  // nothing was listed yet
    m_countedList.clear();  // the counters are counted again too
    StudentsLoadRequest r;
    // More students than one page holds means pages were appended: 30 listed at 15 per page
    // restarts at page 1, while 15 or fewer reload the current page.
    const bool addedPages = s.pagination && s.students.size() > s.pagination->perPage;
    r.page = s.pagination && !addedPages ? s.pagination->currentPage : 1;
    co_await loadStudents(r);
    if (!self || isClosed()) co_return;
    // The last students of the last page went: the page before it is the last one now.
    const std::optional<PaginationMeta>& meta = state().pagination;
    // Example: page 3 held one student who was removed, so the answer is empty with current page 3
    // and last page 2, and page 2 is loaded instead. An error is excluded because its list and
    // paging are not a fresh answer.
    if (state().students.isEmpty() && !state().error && meta && meta->currentPage > meta->lastPage) {
        StudentsLoadRequest last;
        last.page = meta->lastPage;
        co_await loadStudents(last);
    }
}

QCoro::Task<> StudentsCubit::searchStudents(QString query) {
    StudentsLoadRequest r;
    r.search = query;
    co_await loadStudents(r);
}

QCoro::Task<> StudentsCubit::applyFilters(std::optional<qint64> classRoomId, std::optional<QString> gender,
                                          std::optional<qint64> levelId, std::optional<qint64> optionId) {
    if (gender && gender->isEmpty()) gender.reset();
    StudentsState::Changes filters;
    filters.filterClassRoomId = classRoomId;
    filters.filterGender = gender;
    filters.filterLevelId = levelId;
    filters.filterOptionId = optionId;
    // Stored before the load, so the chosen filters show at once and remain even if the load
    // fails.
    safeEmit(state().copyWith(filters));
    StudentsLoadRequest r;
    r.classRoomId = classRoomId;
    r.gender = gender;
    r.levelId = levelId;
    r.optionId = optionId;
    co_await loadStudents(r);
}

QCoro::Task<> StudentsCubit::resetFilters() {
    StudentsState::Changes cleared;
    cleared.searchQuery = std::optional<QString>();
    cleared.filterClassRoomId = std::optional<qint64>();
    cleared.filterGender = std::optional<QString>();
    cleared.filterLevelId = std::optional<qint64>();
    cleared.filterOptionId = std::optional<qint64>();
    safeEmit(state().copyWith(cleared));
    // An empty request falls back on the state, so the clearing above must be emitted first.
    co_await loadStudents();
}

namespace {

// The list a query describes, whatever its page.
QString listKey(const LocalFirstStudentsQuery& q) {
    const auto id = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); };
    // The separator keeps neighbouring ids apart: level 1 with option 23 and level 12 with option
    // 3 would otherwise both read "123". Page and page size are left out on purpose, since they do
    // not change which students are counted.
    return QStringList{q.degreeSchoolId.value_or(QString()), q.schoolYearId.value_or(QString()),
                       q.classRoomId.value_or(QString()), id(q.levelId), id(q.optionId), q.gender.value_or(QString()),
                       q.search.value_or(QString())}
        .join(QChar(0x1f));
}

}  // namespace

void StudentsCubit::updateGenderCounts(const LocalFirstStudentsQuery& query, const std::optional<PaginationMeta>& meta) {
    const QList<StudentModel>& shown = state().students;
    const QString list = listKey(query);
    const bool everyStudentShown = !meta || (meta->lastPage <= 1 && query.page <= 1);
    // Returns before the counter moves, so a count still running for this list can publish. A list
    // shown whole is recounted anyway, as that needs no query.
    if (list == m_countedList && !everyStudentShown) return;  // another page of the same list
    m_countedList = list;
    // Outdates any count still running for an earlier list, even when the new counts need no
    // query.
    const int counter = ++m_countCounter;
    StudentsState::Changes counts;
    if (query.gender) {
        // The filter itself tells: the list holds that gender only.
        const int total = meta ? meta->total : int(shown.size());
        // With the filter "female" and a total of 40, the counts become 0 male and 40 female.
        counts.maleCount = std::optional<int>(*query.gender == QLatin1String("male") ? total : 0);
        counts.femaleCount = std::optional<int>(*query.gender == QLatin1String("female") ? total : 0);
    } else if (everyStudentShown) {
        const auto count = [&shown](QLatin1String gender) {
            return int(std::count_if(shown.begin(), shown.end(), [gender](const StudentModel& s) {
                // A student without a person or a gender is in neither count, so the two may add
                // up to less than the list.
                return s.person && s.person->gender.value_or(QString()) == gender;
            }));
        };
        counts.maleCount = std::optional<int>(count(QLatin1String("male")));
        counts.femaleCount = std::optional<int>(count(QLatin1String("female")));
    } else {
        // Cleared first, so the previous list's counts do not stand beside the new list while the
        // queries run.
        counts.maleCount = std::optional<int>();
        counts.femaleCount = std::optional<int>();
        safeEmit(state().copyWith(counts));
        QCoro::connect(countGenders(query, counter), this, [] {});
        return;
    }
    safeEmit(state().copyWith(counts));
}

// Takes its query by value and copies the source, because both must outlive the waits even if the
// cubit does not.
QCoro::Task<> StudentsCubit::countGenders(LocalFirstStudentsQuery query, int counter) {
    QPointer self(this);
    const StudentsLocalFirstDataSource source = m_source;
    LocalFirstStudentsQuery males = query;
    males.gender = QStringLiteral("male");
    LocalFirstStudentsQuery females = query;
    females.gender = QStringLiteral("female");
    try {
        // QCoro tasks start when called, so both counts are under way before the first is awaited.
        auto maleTask = source.countStudents(males);
        auto femaleTask = source.countStudents(females);
        const int male = co_await maleTask;
        const int female = co_await femaleTask;
        if (!self || isClosed() || counter != m_countCounter) co_return;
        StudentsState::Changes counts;
        counts.maleCount = std::optional<int>(male);
        counts.femaleCount = std::optional<int>(female);
        safeEmit(state().copyWith(counts));
    } catch (const std::exception& e) {
        // The counters stay unknown; the list itself is not affected.
        if (!self || counter != m_countCounter) co_return;
        // Forgetting the list lets the next load get past the same-list check, even when it asks
        // for another page of that list.
        m_countedList.clear();  // asked again with the next load
        Log::warning(QStringLiteral("[StudentsCubit] répartition par sexe indisponible : ") +
                     QString::fromUtf8(e.what()));
    }
}

void StudentsCubit::setError(const QString& message) {
    StudentsState::Changes failed;
    failed.isLoading = false;
    failed.error = std::optional<QString>(message);
    // An empty list is given explicitly, since none would keep the students shown.
    failed.students = QList<StudentModel>();
    safeEmit(state().copyWith(failed));
}
