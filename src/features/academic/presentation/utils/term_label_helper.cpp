/*
 * Turns a section's trimmed term text into a label, choosing by whether it is blank, a positive
 * whole number or other text.
 */
#include "features/academic/presentation/utils/term_label_helper.h"

namespace TermLabelHelper {

QString labelForSection(const std::optional<DegreeModel>& section) {
    const QString term = section ? section->term.trimmed() : QString();
    if (term.isEmpty()) return QStringLiteral("Termes");
    bool ok = false;
    const int count = term.toInt(&ok);
    // "0" and "-2" parse but fail the count test, so they are shown as written.
    if (ok && count >= 1) return QString::number(count) + QStringLiteral(" termes");
    return term;
}

}  // namespace TermLabelHelper
