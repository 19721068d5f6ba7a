// Where in the source a rule was applied: the file of a call site ("src/features/…/x.cpp", from
// the repository's root), kept on what it made so that the test support's audits can tell the
// places of the source they reached from those they did not.
#pragma once

#include <QString>

namespace SourceOrigin {

// "src/features/fees/…/x.cpp" from the path the compiler was given ("../src/features/…").
QString path(const char* file);

}  // namespace SourceOrigin
