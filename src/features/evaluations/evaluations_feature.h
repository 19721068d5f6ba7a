// Registers the course catalogue and the exams pages of the home shell.
#pragma once

namespace EvaluationsFeature {
void registerAll();
}
