/*
 * Turns the filters context into id, title and route id items for the level and option choices,
 * and maps a chosen local id back to the id the API expects. Both directions read the context held
 * by PaymentFilterData, so until one is applied the lists are empty and an id is sent as its plain
 * number. Classes come from a request instead: classRooms fetches them for a level and an option,
 * and the caller hands that list back to studentsQuery to have the chosen class translated. The
 * resulting query then goes to students, or to studentsOrLog where a failure must not propagate.
 */
#include "features/fees/presentation/utils/payment_filter_data.h"

#include "features/courses/domain/course_class_filter_options.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <algorithm>

namespace {

// Serves levels and options alike: a record needs id, title, apiUuid() and routeId(). The numeric
// id is what selections compare, the route id is what requests carry.
template <typename Record>
PaymentFilterItem itemOf(const Record& r) {
    return {r.id, r.title, r.apiUuid().value_or(r.routeId())};
}

}  // namespace

QList<PaymentFilterItem> PaymentFilterData::levelItems() const {
    if (!m_context) return {};
    QList<LevelModel> levels =
        m_context->classCombinations.isEmpty()
            ? m_context->levels
            : CourseClassFilterOptions::levelsWithCombinations(m_context->classCombinations, m_context->levels);
    QList<PaymentFilterItem> out;
    for (const LevelModel& level : levels) out << itemOf(level);
    return out;
}

QList<PaymentFilterItem> PaymentFilterData::allOptionItems() const {
    if (!m_context) return {};
    QList<PaymentFilterItem> out;
    for (const OptionModel& option : m_context->resolvedOptions()) out << itemOf(option);
    return out;
}

QList<PaymentFilterItem> PaymentFilterData::optionItemsForLevel(std::optional<qint64> levelId) const {
    if (!levelId || !m_context) return {};
    const std::optional<LevelModel> level = CourseClassFilterOptions::findLevelById(levelId, m_context->levels);
    if (!level) return {};
    // An empty pair list is passed on as nullopt, not as a list holding nothing. levelItems reads
    // an empty list the same way: no pairs to filter by.
    std::optional<QList<ClassCombinationModel>> combinations;
    if (!m_context->classCombinations.isEmpty()) combinations = m_context->classCombinations;
    QList<PaymentFilterItem> out;
    for (const OptionModel& option :
         CourseClassFilterOptions::optionsForLevel(combinations, *level, m_context->resolvedOptions()))
        out << itemOf(option);
    return out;
}

// Searches all levels of the context, not just those levelItems offers, so a level hidden for want
// of a class still resolves. Without a context, level 7 gives "7".
QString PaymentFilterData::apiLevelId(qint64 levelId) const {
    if (m_context)
        if (const auto level = CourseClassFilterOptions::findLevelById(levelId, m_context->levels))
            return level->apiUuid().value_or(level->routeId());
    return apiIdFromList(levelItems(), levelId);
}

QString PaymentFilterData::apiOptionId(qint64 optionId) const {
    if (m_context)
        if (const auto option = CourseClassFilterOptions::findOptionById(optionId, m_context->resolvedOptions()))
            return option->apiUuid().value_or(option->routeId());
    // Without a context this list is empty, so the call comes down to the number as text.
    return apiIdFromList(allOptionItems(), optionId);
}

PaymentFilterItem PaymentFilterData::classRoomItem(const ClassRoomModel& classRoom) {
    QString label = classRoom.classTitleLabel().trimmed();
    // A blank title would leave an entry with nothing to read, so it shows a dash.
    if (label.isEmpty()) label = QStringLiteral("—");
    return {classRoom.id, label, classRoom.apiRouteId()};
}

// Ids 4, 9, 4 give 4, 9, and the title of the second 4 is dropped. Each item is compared with all
// those kept so far, which suits short lists.
QList<PaymentFilterItem> PaymentFilterData::dedupe(const QList<PaymentFilterItem>& items) {
    QList<PaymentFilterItem> out;
    for (const PaymentFilterItem& item : items)
        if (std::none_of(out.begin(), out.end(), [&](const PaymentFilterItem& o) { return o.id == item.id; }))
            out << item;
    return out;
}

std::optional<qint64> PaymentFilterData::safeValue(std::optional<qint64> selected,
                                                   const QList<PaymentFilterItem>& items) {
    if (!selected) return std::nullopt;
    // Counts instead of searching, because a duplicate must also clear the selection: with ids 3,
    // 5, 5 a selected 3 is kept, while 5 and 8 both give none.
    const auto n =
        std::count_if(items.begin(), items.end(), [&](const PaymentFilterItem& i) { return i.id == *selected; });
    return n == 1 ? selected : std::nullopt;
}

QString PaymentFilterData::apiIdFromList(const QList<PaymentFilterItem>& items, qint64 id) {
    // A match with an empty route id is passed over, so the number is sent and not an empty id.
    for (const PaymentFilterItem& item : items)
        if (item.id == id && !item.routeId.isEmpty()) return item.routeId;
    return QString::number(id);
}

std::optional<QString> PaymentsPageScope::degreeSchoolQueryId() const {
    if (!degreeSchool) return std::nullopt;
    return degreeSchool->apiUuid().value_or(degreeSchool->routeId());
}

QString PaymentsPageScope::classLabelOf(const StudentModel& student) const {
    const RegistrationModel* chosen =
        student.currentRegistration(schoolYear ? std::optional<qint64>(schoolYear->id) : std::nullopt);
    // The registration may be null and may have no class; both end in an empty string.
    return chosen && chosen->classRoom ? chosen->classRoom->classTitleLabel().trimmed() : QString();
}

StudentsListQuery PaymentsPageScope::studentsQuery(const QString& search, const PaymentFilterSelection& filter,
                                                   const QList<PaymentFilterItem>& classItems, int page,
                                                   int perPage) const {
    StudentsListQuery query;
    if (schoolYear) query.schoolYearId = schoolYear->routeId();
    if (!search.isEmpty()) query.search = search;
    // Selections hold local numeric ids, so each is translated here. A filter not chosen leaves
    // its field untouched.
    if (filter.levelId) query.levelId = filters.apiLevelId(*filter.levelId);
    if (filter.optionId) query.optionId = filters.apiOptionId(*filter.optionId);
    if (filter.classRoomId) query.classRoomId = PaymentFilterData::apiIdFromList(classItems, *filter.classRoomId);
    query.page = page;
    query.perPage = perPage;
    return query;
}

QCoro::Task<QList<PaymentFilterItem>> PaymentFilterRequests::classRooms(QString degreeSchoolId, QString levelId,
                                                                        QString optionId) {
    const AcademicStructureRemoteDataSource remote;
    // Both ids are wrapped as they come: an empty string is passed as a set value, not as nullopt.
    const std::optional<QString> level = levelId;
    const std::optional<QString> option = optionId;
    const ClassRoomsContextModel context = co_await remote.getClassRoomsContext(degreeSchoolId, level, option);
    QList<PaymentFilterItem> out;
    for (const ClassRoomModel& classRoom : context.classRooms) out << PaymentFilterData::classRoomItem(classRoom);
    co_return PaymentFilterData::dedupe(out);
}

QCoro::Task<StudentsResponseModel> PaymentFilterRequests::students(std::optional<QString> degreeSchoolId,
                                                                   StudentsListQuery query) {
    const StudentsRemoteDataSource remote;
    const QString relations = QStringLiteral(
        "person,studentID,registrations.classRoom.level,registrations.classRoom.option,"
        "registrations.classRoom.degreeSchool,registrations.schoolYear");
    // Awaiting here keeps `remote` and `relations` alive in this coroutine's frame until the
    // answer has arrived.
    co_return co_await remote.getStudents(degreeSchoolId, relations, query);
}

QCoro::Task<PaymentFilterRequests::StudentsRead> PaymentFilterRequests::studentsOrLog(
    std::optional<QString> degreeSchoolId, StudentsListQuery query, QString logPrefix) {
    StudentsRead read;
    try {
        read.answer = co_await students(degreeSchoolId, query);
    } catch (...) {
        // The current exception can be read only inside the handler, so the log text and the
        // notice are both made here. `answer` stays unset, which is how the caller sees the
        // failure.
        Log::error(logPrefix + UserFacingError::message(std::current_exception()));
        read.notice.failed(std::current_exception());
    }
    co_return read;
}
