// The level, option and class choices of the payments page (its payment filter, its students
// tab and the new-payment form), built from the degree school's one filters context, and the
// working scope the page's parts share: the degree school, the school year and the user's rights.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/students/data/models/students_response_model.h"
#include "features/teacher_loads/data/models/filters_context_model.h"

#include "core/widgets/list_notice.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct StudentModel;
struct StudentsListQuery;

struct PaymentFilterItem {
    qint64 id = 0;
    QString title;
    QString routeId;  // the record's UUID when known, else its route id
};

struct PaymentFilterSelection {
    std::optional<qint64> levelId;
    std::optional<qint64> optionId;
    std::optional<qint64> classRoomId;
    bool operator==(const PaymentFilterSelection&) const = default;
};

class PaymentFilterData {
public:
    void apply(std::optional<FiltersContextModel> context) { m_context = std::move(context); }
    const std::optional<FiltersContextModel>& context() const { return m_context; }

    // The levels that form at least one class, by their order (every level without pairs).
    QList<PaymentFilterItem> levelItems() const;
    QList<PaymentFilterItem> allOptionItems() const;
    // The options offered with that level; empty without a level known to the context.
    QList<PaymentFilterItem> optionItemsForLevel(std::optional<qint64> levelId) const;
    // The API ids sent for a level or an option; the number itself when the record is unknown.
    QString apiLevelId(qint64 levelId) const;
    QString apiOptionId(qint64 optionId) const;

    static PaymentFilterItem classRoomItem(const ClassRoomModel& classRoom);
    // The first item of each id, in order.
    static QList<PaymentFilterItem> dedupe(const QList<PaymentFilterItem>& items);
    // The selection when exactly one item carries it, else none.
    static std::optional<qint64> safeValue(std::optional<qint64> selected, const QList<PaymentFilterItem>& items);
    static QString apiIdFromList(const QList<PaymentFilterItem>& items, qint64 id);

private:
    std::optional<FiltersContextModel> m_context;
};

// What every part of the payments page works in; owned by the page, read by its parts.
struct PaymentsPageScope {
    std::optional<DegreeSchoolModel> degreeSchool;
    std::optional<QString> degreeSchoolApiId;  // the UUID sent to the server
    std::optional<SchoolYearModel> schoolYear;
    std::optional<QString> schoolYearApiId;
    bool canCreatePayments = false;
    bool canEditOrDeletePayments = false;
    PaymentFilterData filters;

    // The degree school as the students and class requests name it: its UUID, else its route id.
    std::optional<QString> degreeSchoolQueryId() const;
    // A page of the year's students as the students tab and the new-payment form ask for it: the
    // search, then the level, option and class chosen (the class's API id taken from `classItems`).
    StudentsListQuery studentsQuery(const QString& search, const PaymentFilterSelection& filter,
                                    const QList<PaymentFilterItem>& classItems, int page, int perPage) const;
    bool ready() const { return degreeSchoolApiId && schoolYearApiId; }
    // The title label of the student's class in the scope's year (his first registration when none
    // is of that year, or without a year); empty without registration or class.
    QString classLabelOf(const StudentModel& student) const;
};

namespace PaymentFilterRequests {
// The degree school's classes of that level and option, as filter items; throws on failure.
QCoro::Task<QList<PaymentFilterItem>> classRooms(QString degreeSchoolId, QString levelId, QString optionId);
// A page of students for `query`, with the person, registration and class relations the payment
// screens show; throws on failure.
QCoro::Task<StudentsResponseModel> students(std::optional<QString> degreeSchoolId, StudentsListQuery query);
// The same where a failure is only logged, after `logPrefix`: no answer then, and the notice of
// an empty list says whether the students are not on this device.
struct StudentsRead {
    std::optional<StudentsResponseModel> answer;
    ListNotice notice;
};
QCoro::Task<StudentsRead> studentsOrLog(std::optional<QString> degreeSchoolId, StudentsListQuery query,
                                        QString logPrefix);
}  // namespace PaymentFilterRequests
