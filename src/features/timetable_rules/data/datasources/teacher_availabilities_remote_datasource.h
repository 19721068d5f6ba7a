// The weekly availabilities of teachers ("/teacher-availabilities"): one teacher of a section,
// every teacher of a section, and the replacement of one teacher's complete slot list.
// Every method throws ApiException: the client's failure unchanged, else the server's message or
// the French text of the call.
#pragma once

#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>

class TeacherAvailabilitiesRemoteDataSource {
public:
    explicit TeacherAvailabilitiesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    QCoro::Task<TeacherAvailabilityModel> getForTeacher(QString degreeSchoolId, QString userId) const;
    // "_ts" (now, in ms) makes every URL new, so no cache on the way answers an older list.
    QCoro::Task<QList<TeacherAvailabilityModel>> getByDegreeSchool(QString degreeSchoolId) const;
    // Every slot that is to remain available, never a difference; an empty list sends "slots": [].
    QCoro::Task<TeacherAvailabilityModel> syncForTeacher(QString degreeSchoolId,
                                                         QList<TeacherAvailabilitySlotModel> slotList,
                                                         QString userId) const;
    // The same with the slots' body to send (a form sends them only when the person changed them).
    QCoro::Task<TeacherAvailabilityModel> syncForTeacher(QString degreeSchoolId, JsonObject fields, QString userId) const;
    // {"slots": [...]} in one order, whatever order the cells came in.
    static JsonObject slotsBody(const QList<TeacherAvailabilitySlotModel>& slotList);

private:
    ApiClient m_client;
};
