/*
 * Reduces a degree to one text key, by UUID first and by numeric id second, and builds on it the
 * test whether a degree school organises a degree. That test falls back from keys to references,
 * numbers and finally code or title, so that records carrying different kinds of id can still
 * meet. The section label and the filter of free degrees both go through it.
 */
#include "features/schools/presentation/utils/degree_school_degree_key.h"

#include "core/utils/json_parse.h"

#include <algorithm>

namespace {

QString degreeKeyOf(const DegreeModel& degree) { return degreeIdentityKey(degree, degree.id, degree.uuid); }

QString apiUuidElseRouteId(const DegreeModel& degree) { return degree.apiUuid().value_or(degree.routeId()); }

// Two empty texts are not equal here; otherwise all degrees without a code would match one
// another.
bool sameIgnoringCase(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString degreeIdentityKey(const std::optional<DegreeModel>& degree, std::optional<qint64> degreeId,
                          std::optional<QString> degreeRef) {
    // The nested degree is asked before the loose values: with a nested id of 7 and no nested UUID
    // the key is "deg_id:7", even when degreeRef holds a UUID.
    if (degree) {
        const QString ref = degree->apiRouteId();
        if (JsonParse::isUuid(ref)) return QStringLiteral("deg:") + ref;
        if (degree->id > 0) return QStringLiteral("deg_id:") + QString::number(degree->id);
    }
    if (degreeRef && JsonParse::isUuid(*degreeRef)) return QStringLiteral("deg:") + *degreeRef;
    if (degreeId && *degreeId >= 1) return QStringLiteral("deg_id:") + QString::number(*degreeId);
    return {};
}

QString degreeSchoolDegreeKey(const DegreeSchoolModel& degreeSchool) {
    return degreeIdentityKey(degreeSchool.degree, degreeSchool.degreeId, degreeSchool.degreeRef);
}

bool degreeSchoolUsesDegree(const DegreeSchoolModel& degreeSchool, const DegreeModel& degree) {
    const QString degreeKey = degreeKeyOf(degree);
    const QString schoolKey = degreeSchoolDegreeKey(degreeSchool);
    // A "deg:" key never equals a "deg_id:" key, so a degree known by UUID on one side and by
    // number on the other goes on to the tests below.
    if (!schoolKey.isEmpty() && schoolKey == degreeKey) return true;

    QString ref = degreeSchool.degreeRef.value_or(QString());
    if (ref.isEmpty() && degreeSchool.degree) ref = apiUuidElseRouteId(*degreeSchool.degree);
    if (!ref.isEmpty() && ref == apiUuidElseRouteId(degree)) return true;

    if (degreeSchool.degreeId > 0 && degreeSchool.degreeId == degree.id) return true;

    // Last resort: an equal code or title of the nested degree is enough, ignoring case.
    if (const auto& nested = degreeSchool.degree) {
        const QString nestedKey = degreeKeyOf(*nested);
        if (!nestedKey.isEmpty() && nestedKey == degreeKey) return true;
        if (sameIgnoringCase(nested->code, degree.code)) return true;
        if (sameIgnoringCase(nested->title, degree.title)) return true;
    }
    return false;
}

QString degreeLabel(const DegreeModel& degree) {
    const QString title = degree.title.trimmed();
    return title.isEmpty() ? degree.code.trimmed() : title;
}

QString degreeSectionDisplayLabel(const DegreeSchoolModel& degreeSchool, const QList<DegreeModel>& degreesCatalog) {
    if (degreeSchool.degree) {
        const QString own = degreeLabel(*degreeSchool.degree);
        if (!own.isEmpty()) return own;
    }
    // A matching degree with neither title nor code is passed over and the search goes on.
    for (const DegreeModel& degree : degreesCatalog) {
        if (!degreeSchoolUsesDegree(degreeSchool, degree)) continue;
        const QString label = degreeLabel(degree);
        if (!label.isEmpty()) return label;
    }
    return QStringLiteral("Section");
}

QList<DegreeModel> filterDegreesAvailableForNewDegreeSchool(const QList<DegreeModel>& degrees,
                                                            const QList<DegreeSchoolModel>& degreeSchools) {
    if (degreeSchools.isEmpty()) return degrees;
    QList<DegreeModel> free;
    for (const DegreeModel& degree : degrees) {
        const bool used = std::any_of(degreeSchools.begin(), degreeSchools.end(),
                                      [&](const DegreeSchoolModel& ds) { return degreeSchoolUsesDegree(ds, degree); });
        if (!used) free.append(degree);
    }
    return free;
}
