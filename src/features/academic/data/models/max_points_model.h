// How many points one course is worth in one period or exam of a school year: what the two kinds
// share. Each kind adds its target (id, reference, nested record) and the target's evaluations,
// named after the kind. The nested course and the evaluations stay the JSON objects the server
// sent: their records belong to the course and evaluation features, which build on this one
// (CourseModel::fromJson reads `course`).
#pragma once

#include "features/academic/data/models/school_year_model.h"

#include "core/utils/json.h"
#include "core/utils/record_identity.h"

#include <QString>

#include <optional>

template <class Self>
struct MaxPointsModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    qint64 max = 0;
    qint64 schoolYearId = 0;  // 0 for a UUID reference
    std::optional<QString> schoolYearRef;
    qint64 courseId = 0;  // derived from a UUID reference
    std::optional<QString> courseRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    // The degree school that recorded this maximum (a school's own override); read, never written.
    std::optional<QString> degreeSchoolId;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<JsonObject> course;

    // Absent keys never fail. Throws std::invalid_argument for a nested value that is not an
    // object, evaluations that are not a list of objects, or a count that is not a number.
    static Self fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const { return RecordIdentity{id, uuid}.routeId(); }
    std::optional<QString> apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

    // Both sides are the derived record: a member taking the base would make C++20's reversed
    // candidate as good as the forward one.
    friend bool operator==(const Self& a, const Self& b) { return a.equalsRecord(b); }

private:
    bool equalsRecord(const Self& other) const;
};
