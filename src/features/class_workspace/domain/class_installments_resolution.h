// Which class installments (what one tranche costs a level and option of a degree school) apply to
// a class: those the class detail carries, else those the server lists for the class's degree
// school, level, option and school year (every page); kept only when their degree school, level
// and option match the class; ordered by fee type, start date and title; once per route id.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/fees/data/models/class_installment_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

namespace ClassInstallmentsResolution {

// The identity matched between records: the API uuid, else the route id.
QString keyOf(const LevelModel& level);
QString keyOf(const OptionModel& option);
QString keyOf(const DegreeSchoolModel& degreeSchool);

bool matchesDegreeSchool(const ClassInstallmentModel& installment, const DegreeSchoolModel& degreeSchool);
// `detail` lends its level and option when the class lacks them; without a degree school the
// degree-school test is left out.
bool matchesClassRoom(const ClassInstallmentModel& installment, const ClassRoomModel& classRoom,
                      const std::optional<ClassRoomModel>& detail,
                      const std::optional<DegreeSchoolModel>& degreeSchool);
QList<ClassInstallmentModel> filterForClassRoom(const QList<ClassInstallmentModel>& installments,
                                                const ClassRoomModel& classRoom,
                                                const std::optional<ClassRoomModel>& detail,
                                                const std::optional<DegreeSchoolModel>& degreeSchool);

// The installments the class detail carries (else the class itself), matched to the class. A
// detail with an empty list wins over the class's own. Maps that do not read are left out.
QList<ClassInstallmentModel> fromClassRoomDetail(const ClassRoomModel& classRoom,
                                                 const std::optional<ClassRoomModel>& detail,
                                                 const std::optional<DegreeSchoolModel>& degreeSchool);

// By fee type title (character codes), then start date when both read, else by title.
QList<ClassInstallmentModel> sorted(QList<ClassInstallmentModel> installments);
// The first of each route id, in order.
QList<ClassInstallmentModel> deduped(const QList<ClassInstallmentModel>& installments);
// The element of `list` with the route id of `chosen`; none when absent.
std::optional<ClassInstallmentModel> resolveInList(const std::optional<ClassInstallmentModel>& chosen,
                                                   const QList<ClassInstallmentModel>& list);

// The level and option values of the server's query.
QString levelQueryValue(const ClassRoomModel& classRoom);
QString optionQueryValue(const ClassRoomModel& classRoom);

// The class's installments, unsorted: the detail's when some match (no request), else GET
// /class-installments page by page (100 a page, at most 50 pages), each page filtered. Empty
// without school year or degree school. Throws the data source's ApiException.
QCoro::Task<QList<ClassInstallmentModel>> fetchForClass(ClassRoomModel classRoom, std::optional<ClassRoomModel> detail,
                                                        std::optional<SchoolYearModel> schoolYear,
                                                        std::optional<DegreeSchoolModel> degreeSchool);

}  // namespace ClassInstallmentsResolution
