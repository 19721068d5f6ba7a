// A degree organised by one school: the working scope of every school-side screen, whose UUID
// every request carries in "X-Degree-School-Id".
#pragma once

#include "features/auth/data/models/address_model.h"
#include "features/academic/data/models/degree_model.h"
#include "features/auth/data/models/school_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct DegreeSchoolModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    std::optional<QString> degreeSchoolRef;  // the UUID as relations name it ("degree_school_id")
    QString title;
    qint64 degreeId = 0;
    std::optional<QString> degreeRef;  // the degree's UUID
    qint64 schoolId = 0;
    std::optional<QString> schoolRef;
    qint64 userId = 0;
    std::optional<QString> userRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<DegreeModel> degree;
    std::optional<SchoolModel> school;
    std::optional<QList<AddressModel>> addresses;
    std::optional<QString> logoUrl;
    std::optional<QString> motto;

    // Only these can be replaced; a field not given keeps its value.
    struct Changes {
        std::optional<QString> uuid;
        std::optional<QString> degreeSchoolRef;
        std::optional<QString> title;
        std::optional<DegreeModel> degree;
    };

    // Throws std::invalid_argument for a value that is not an object, or (French) for a "title",
    // a nested degree's texts or an address's coordinates of the wrong type.
    static DegreeSchoolModel fromJson(const Json& json);
    static DegreeSchoolModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    DegreeSchoolModel copyWith(const Changes& changes) const;

    // Not empty, and either holds "-" with at least 36 characters or is 32 hexadecimal digits.
    static bool isUuid(const std::optional<QString>& text);
    // The first entry, in map order, whose lower-case key holds "uuid", is "id" or holds
    // "degree_school", and whose text is a UUID.
    static std::optional<QString> scanUuid(const JsonObject& json);

    // The UUID requests carry: `uuid`, or `degreeSchoolRef` when there is no `uuid`, provided it
    // passes the UUID test (a `uuid` that fails it hides the reference).
    std::optional<QString> apiUuid() const;
    QString routeId() const;
    QString apiRouteId() const;
    QString receiptMotto() const { return motto ? motto->trimmed() : QString(); }
};
