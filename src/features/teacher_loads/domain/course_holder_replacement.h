// Makes a teacher the holder of a course in a class for a school year. The new holder is created
// first, so a refused creation leaves the course with the teachers it had; then every holder that
// was active before is ended. It runs to its end on its own values, whatever became of the screen
// that asked, so a course is never left with two active holders.
#pragma once

#include "features/courses/data/models/course_holder_model.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

class CourseHoldersRemoteDataSource;

namespace CourseHolderReplacement {

struct Request {
    QString classRoomId;
    QString courseId;
    QString degreeSchoolId;
    QString schoolYearId;
    QString teacherId;
    QString clientUuid;  // the creation's client id, the same on a retry
};

struct Outcome {
    CourseHolderModel created;
    QStringList notEnded;  // the former holders (uuid, else id) the server would not end; each logged
};

// Throws the ApiException of the listing or of the creation; a former holder that cannot be ended
// is only listed in `notEnded`.
QCoro::Task<Outcome> replace(CourseHoldersRemoteDataSource source, Request request);

}  // namespace CourseHolderReplacement
