// Where the school flow finds the schools a user may work in, the degree schools of a school and,
// for a student, the school and degree school of the enrolment. Each loader walks a chain of
// sources, moving on only while nothing is found, logs each failure and never fails itself.
#pragma once

#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"
#include "features/auth/data/models/user_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class SchoolCubit;

struct StudentEnrollmentContext {
    SchoolModel school;
    DegreeSchoolModel degreeSchool;
};

class HomeSchoolLoader {
public:
    HomeSchoolLoader() = delete;

    // The user's schools, then those of the degree assignments, then the profile's primary
    // school, then the fallbacks.
    static QCoro::Task<QList<SchoolModel>> loadSchools(std::optional<QList<SchoolModel>> fallbacks);
    // The school's degree schools, then those of the assignments that belong to it, then the fallbacks.
    static QCoro::Task<QList<DegreeSchoolModel>> loadDegreeSchools(QString schoolRef,
                                                                   std::optional<QList<DegreeSchoolModel>> fallbacks);
    static bool degreeSchoolBelongsToSchool(const DegreeSchoolModel& degreeSchool, const QString& schoolRef);
    // The school and degree school of the signed-in student's enrolment; none when either is unknown.
    static QCoro::Task<std::optional<StudentEnrollmentContext>> loadStudentEnrollment();
    static std::optional<qint64> getSavedSchoolId(const SchoolCubit& cubit);

    // Right after a sign-in stored its token and user: the flow's first reads, asked at once so
    // that they travel beside the profile (a student's first reads need the enrolment's section:
    // nothing is asked ahead for them). The current school year and, unless the user is the super
    // administrator, the user's schools (asked ahead for the flow's first load) and, when the
    // profile names the school the flow will take (the saved one among the user's schools, else
    // their only one), its degree schools in the request scope the flow will use; the year and
    // the degree schools are kept for the session. A failure is only logged: the flow asks again.
    static QCoro::Task<> warmUp();
    // The reference of that school, none when the flow will have to ask or to look further.
    static std::optional<QString> predictedSchoolRef(const UserModel& user, std::optional<qint64> savedSchoolId);
};
