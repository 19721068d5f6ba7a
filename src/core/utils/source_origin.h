// Where in the source a rule was applied: the file of a call site ("src/features/…/x.cpp", from
// the repository's root), kept on what it made so that the test support's audits can tell the
// places of the source they reached from those they did not.
#pragma once

#include <QString>

namespace SourceOrigin {

// The call site of a function that takes it as a default argument (`Where where = Where::current()`):
// the file std::source_location would give, in a form every compiler the project is checked with
// reads (clang 14 has no std::source_location over libstdc++).
struct Where {
    const char* file = "";
    static constexpr Where current(const char* file = __builtin_FILE()) { return Where{file}; }
    constexpr const char* file_name() const { return file; }
};

// "src/features/fees/…/x.cpp" from the path the compiler was given ("../src/features/…").
QString path(const char* file);

}  // namespace SourceOrigin
