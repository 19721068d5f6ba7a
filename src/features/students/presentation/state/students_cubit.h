// The students list of the students page: one page of the working degree school's students for a
// school year, with the search, the level, option, class and gender filters, the paging block,
// the loading flag and the last error. Loads go through the local-first source, so the list also
// works from what is kept on this machine. Loads may overlap (typing, paging, filters): only the
// latest one started publishes its answer or its failure.
#pragma once

#include "features/students/data/datasources/students_local_first_datasource.h"

#include "core/state/cubit.h"
#include "core/utils/pagination_meta.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct StudentsState {
    QList<StudentModel> students;
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<PaginationMeta> pagination;
    std::optional<QString> searchQuery;
    std::optional<QString> degreeSchoolId;
    std::optional<QString> schoolYearId;
    std::optional<qint64> filterLevelId;
    std::optional<qint64> filterOptionId;
    std::optional<qint64> filterClassRoomId;
    std::optional<QString> filterGender;
    // Students of the whole filtered list (every page) whose gender is "male" and "female"; none
    // until they are known.
    std::optional<int> maleCount;
    std::optional<int> femaleCount;

    // `Keep` fields: not given keeps the value, given as none clears it. The others keep their
    // value when not given and can never be emptied here.
    template <typename T>
    using Keep = std::optional<std::optional<T>>;
    struct Changes {
        std::optional<QList<StudentModel>> students;
        std::optional<bool> isLoading;
        Keep<QString> error;
        std::optional<PaginationMeta> pagination;
        Keep<QString> searchQuery;
        std::optional<QString> degreeSchoolId;
        std::optional<QString> schoolYearId;
        Keep<qint64> filterLevelId;
        Keep<qint64> filterOptionId;
        Keep<qint64> filterClassRoomId;
        Keep<QString> filterGender;
        Keep<int> maleCount;
        Keep<int> femaleCount;
    };
    StudentsState copyWith(const Changes& changes) const;

    bool hasActiveFilters() const { return filterLevelId || filterOptionId || filterClassRoomId || filterGender; }
    bool operator==(const StudentsState&) const = default;
};

// What a load asks for. A filter not given keeps the state's; given as none, it clears it.
struct StudentsLoadRequest {
    StudentsState::Keep<qint64> classRoomId;
    std::optional<QString> degreeSchoolId;
    StudentsState::Keep<QString> gender;  // an empty text clears the filter as well
    StudentsState::Keep<qint64> levelId;
    StudentsState::Keep<qint64> optionId;
    std::optional<int> page;
    std::optional<int> perPage;
    std::optional<QString> schoolYearId;
    std::optional<QString> search;  // not given: the current search; empty: no search
    bool append = false;            // the page's students follow those already listed
};

class StudentsCubit : public Cubit<StudentsState> {
    Q_OBJECT
public:
    explicit StudentsCubit(QObject* parent = nullptr);
    explicit StudentsCubit(StudentsLocalFirstDataSource source, QObject* parent = nullptr);

    static constexpr int kDefaultPageSize = 15;

    // Completes once the answer (or the failure) is handled; never throws.
    QCoro::Task<> loadStudents(StudentsLoadRequest request = {});
    QCoro::Task<> loadPreviousPage();
    QCoro::Task<> loadNextPage();
    // The next page added at the end of the list (a phone's list, which has no page controls);
    // nothing while a load runs or on the last page.
    QCoro::Task<> loadMore();
    bool canLoadMore() const;
    // The first page with the current scope, search and filters.
    QCoro::Task<> refresh();
    // The list as it stands asked again, with its counters: the same page, search and filters
    // (the first page when pages were added one after the other; the last one when the page shown
    // is now past the end). Nothing before the first load.
    QCoro::Task<> reloadAsItStands();
    // The first page with that search (an empty text clears it).
    QCoro::Task<> searchStudents(QString query);
    // Sets the four filters (none clears one) and loads the first page.
    QCoro::Task<> applyFilters(std::optional<qint64> classRoomId, std::optional<QString> gender,
                               std::optional<qint64> levelId, std::optional<qint64> optionId);
    // Clears the search and the filters and loads the first page.
    QCoro::Task<> resetFilters();
    // Shows a failure without loading: the list empties, paging, search and filters stay.
    void setError(const QString& message);

    int requestCounter() const { return m_requestCounter; }

private:
    void safeEmit(StudentsState state);
    // The gender counts of the list `query` (any page) describes: taken from the answer when it
    // holds every student or when the gender filter decides them, else asked of the source; kept
    // while only the page changes.
    void updateGenderCounts(const LocalFirstStudentsQuery& query, const std::optional<PaginationMeta>& meta);
    QCoro::Task<> countGenders(LocalFirstStudentsQuery query, int counter);

    StudentsLocalFirstDataSource m_source;
    int m_requestCounter = 0;
    int m_countCounter = 0;
    QString m_countedList;  // the list the counts describe
};
