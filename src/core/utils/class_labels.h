// How a class is named with its level and option, wherever the app shows it so: one rule. The
// level's and the option's titles come before the class's own title, each once: a part whose
// words the title already holds ("1re année A" already says "1re année") is not said again, so
// the class reads "Générale 1re année A", never "1re année Générale 1re année A"; "6e-A" keeps
// its level before it ("6e Latin-Philo 6e-A").
#pragma once

#include <QString>

namespace ClassLabels {

// `level`, `option` and `title` trimmed, the empty ones and those whose words the title already
// holds (in any case) left out, joined by `separator`; empty when all are.
// Whether `part`'s words stand in `title`, whole and in a row ("1re année" in "1re année A", not
// "6e" in "6e-A"), in any case.
bool holdsWords(const QString& title, const QString& part);

QString compose(const QString& level, const QString& option, const QString& title,
                const QString& separator = QStringLiteral(" "));

}  // namespace ClassLabels
