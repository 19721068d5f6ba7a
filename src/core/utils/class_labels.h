// How a class is named with its level and option, wherever the app shows it so: one rule. The
// level's and the option's titles come before the class's own title, each once: a part the title
// already holds ("1re année A" already says "1re année") is not said again, so the class reads
// "Générale 1re année A", never "1re année Générale 1re année A".
#pragma once

#include <QString>

namespace ClassLabels {

// `level`, `option` and `title` trimmed, the empty ones and those the title already holds (in
// any case) left out, joined by `separator`; empty when all are.
QString compose(const QString& level, const QString& option, const QString& title,
                const QString& separator = QStringLiteral(" "));

}  // namespace ClassLabels
