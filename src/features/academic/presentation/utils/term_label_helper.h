// The menu label of a section's terms ("Termes", "3 termes", or the section's own word for them).
#pragma once

#include "features/academic/data/models/degree_model.h"

#include <QString>

#include <optional>

namespace TermLabelHelper {

QString labelForSection(const std::optional<DegreeModel>& section);

}  // namespace TermLabelHelper
