// The server reads the degree-school UUID resolution goes through, one request each: a degree
// school's detail, a school's degree schools, every organised option, a degree school's
// organised options, the user's degree assignments and the user's profile. `remote()` sends them
// through AuthRemoteDataSource and the organised options' data source, over a fresh ApiClient per
// call; tests and the root may hand in others.
#pragma once

#include "features/auth/data/models/degree_school_model.h"
#include "features/schools/data/models/option_degree_school_model.h"

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>

struct DegreeSchoolLookups {
    // GET "/degree-schools/<id>" with "with"; the degree school, its UUID rescued from the raw
    // object when the record finds none. Refusal: "Section Organisée non trouvée".
    std::function<QCoro::Task<DegreeSchoolModel>(QString id, QString withRelations)> degreeSchoolDetail;
    // GET "/schools/<ref>/degrees" with "with"; non-object items skipped.
    // Refusal: "Impossible de récupérer les Sections Organisées de l'école".
    std::function<QCoro::Task<QList<DegreeSchoolModel>>(QString schoolRef, QString withRelations)> schoolDegreeSchools;
    // Every organised option with its degree school.
    std::function<QCoro::Task<QList<OptionDegreeSchoolModel>>()> allOptionDegreeSchools;
    // The organised options of one degree school, with "degree_school".
    std::function<QCoro::Task<QList<OptionDegreeSchoolModel>>(QString degreeSchoolKey)> degreeSchoolOptions;
    // GET "/user-degree-assignments" for the cached user: the assignment objects, or an empty
    // list for a refusal; only the client's failures are thrown.
    std::function<QCoro::Task<QList<JsonObject>>()> myDegreeAssignments;
    // GET "/auth/me" with "with": the signed-in user's JSON object.
    // Refusal: "Impossible de récupérer les informations utilisateur".
    std::function<QCoro::Task<JsonObject>(QString withRelations)> currentUser;

    static DegreeSchoolLookups remote();
};
