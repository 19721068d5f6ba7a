// The profile of the student signed in, as the student's own screens read it.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace SignedInStudent {

// Throws `ApiException(notSignedIn)` unless the session above `screen` is an authenticated one;
// `screen` is read before the request only, so it may close meanwhile.
QCoro::Task<StudentModel> profile(QWidget* screen, QString notSignedIn);

}  // namespace SignedInStudent
