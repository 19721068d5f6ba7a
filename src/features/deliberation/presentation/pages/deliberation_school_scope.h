// The degree school the deliberation and proclamations pages work in, found from the app's
// selection and named as the server knows it.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/degree_school_model.h"

#include <qcoro/qcorotask.h>

#include <QString>

struct DeliberationSchoolScope {
    DegreeSchoolModel degreeSchool;
    QString degreeSchoolId;  // the id requests name it by

    // Reads the selection above `page` before its first wait; throws ApiException "Sélectionnez
    // une école / section." without one.
    static QCoro::Task<DeliberationSchoolScope> resolve(QWidget* page);
};
