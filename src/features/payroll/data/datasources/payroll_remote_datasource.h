// The payroll set-up calls of a degree school that the staff screens make: the bootstrap of the
// section's payroll, its catalogues (grades, functions, staff categories) and the payroll profile of
// one agent. Records are handed back as JSON maps.
//
// An answer is accepted only when "success" is the boolean true and "data" has the expected shape;
// anything else throws an ApiException with the server's message, else the call's French text.
// Transport and HTTP failures come through as the client's ApiException; POSTs are sent once.
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

class PayrollRemoteDataSource {
public:
    explicit PayrollRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // POST /payroll/bootstrap/{degreeSchoolId}, no body: the section's payroll record.
    QCoro::Task<JsonObject> bootstrap(QString degreeSchoolId) const;
    // GET /payroll/grades|functions|staff-categories?degree_school_id=…
    QCoro::Task<QList<JsonObject>> getGrades(QString degreeSchoolId) const;
    QCoro::Task<QList<JsonObject>> getFunctions(QString degreeSchoolId) const;
    QCoro::Task<QList<JsonObject>> getStaffCategories(QString degreeSchoolId) const;
    // POST /payroll/profiles/sync: user_id, degree_school_id, then the fields (which win on a clash).
    QCoro::Task<JsonObject> syncProfile(JsonObject fields, QString degreeSchoolId, QString userId) const;

    // The shared reply rules: a list of the object elements of "data" / "data" as an object.
    static QList<JsonObject> unwrapList(const Json& body, const QString& fallback);
    static JsonObject unwrapMap(const Json& body, const QString& fallback);

private:
    QCoro::Task<QList<JsonObject>> list(QString path, QString degreeSchoolId) const;

    ApiClient m_client;
};
