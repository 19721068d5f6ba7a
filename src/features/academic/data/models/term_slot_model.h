// What a period and an exam of a term share: their dates (the server's text), their evaluations
// count, their term and degree. Each kind adds its maximum points (`Self`'s own fields, written
// after these); fromJson, toJson and equality come from both tables.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/record_box.h"

#include "core/utils/json.h"
#include "core/utils/record_identity.h"

#include <QString>

#include <optional>

struct TermModel;

template <class Self>
struct TermSlotModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    std::optional<QString> title;         // "title", else "name"; no default
    std::optional<QString> abbreviation;  // "abbreviation", else "code"
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<qint64> evaluationsCount;
    std::optional<qint64> degreeId;  // none for a UUID reference
    std::optional<QString> degreeRef;
    std::optional<qint64> termId;  // none for a UUID reference
    std::optional<QString> termRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    RecordBox<TermModel> term;
    std::optional<DegreeModel> degree;  // read, never written back

    // Absent keys never fail. Throws std::invalid_argument for a count that is not a number, a
    // "term" or "degree" that is not an object, or maximum points that are not a list of objects.
    static Self fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const { return RecordIdentity{id, uuid}.routeId(); }
    std::optional<QString> apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }
    // The id of "/periods/" and "/exams/" paths.
    QString apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }

    // Both sides are the derived record: a member taking the base would make C++20's reversed
    // candidate as good as the forward one.
    friend bool operator==(const Self& a, const Self& b) { return a.equalsRecord(b); }

private:
    bool equalsRecord(const Self& other) const;
};
