// Whether two references name the same degree, whether a degree school organises a degree, and the
// label shown for a degree school's degree. Screens compare degrees through these keys rather than
// through ids, because a degree may reach them by UUID, by numeric id or only nested.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include <QList>
#include <QString>

#include <optional>

// "deg:" + the degree's UUID, else "deg_id:" + its numeric id, else the empty text.
QString degreeIdentityKey(const std::optional<DegreeModel>& degree, std::optional<qint64> degreeId = std::nullopt,
                          std::optional<QString> degreeRef = std::nullopt);
// The identity key of the degree a degree school organises.
QString degreeSchoolDegreeKey(const DegreeSchoolModel& degreeSchool);
bool degreeSchoolUsesDegree(const DegreeSchoolModel& degreeSchool, const DegreeModel& degree);
// The trimmed title of a degree, else its trimmed code, else the empty text.
QString degreeLabel(const DegreeModel& degree);
// The degree school's degree label, else that of the first catalogue degree it organises, else "Section".
QString degreeSectionDisplayLabel(const DegreeSchoolModel& degreeSchool, const QList<DegreeModel>& degreesCatalog = {});
// The degrees that none of the degree schools organises (all of them without degree schools).
QList<DegreeModel> filterDegreesAvailableForNewDegreeSchool(const QList<DegreeModel>& degrees,
                                                            const QList<DegreeSchoolModel>& degreeSchools);
