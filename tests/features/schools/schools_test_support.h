// JSON literals for the schools tests.
#pragma once

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QByteArray>

inline JsonObject obj(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed || !parsed->is_object()) {
        ADD_FAILURE() << "bad JSON literal: " << text;
        return {};
    }
    return parsed->get_object();
}

inline Json json(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed) ADD_FAILURE() << "bad JSON literal: " << text;
    return parsed.value_or(Json());
}

inline const char* kUuidA = "11111111-1111-4111-8111-111111111111";
inline const char* kUuidB = "22222222-2222-4222-8222-222222222222";

#include "features/schools/presentation/state/degree_school_cubit.h"

#include <optional>

// A degree-school holder the test sets by hand (no resolution, no storage, no logo load).
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};
