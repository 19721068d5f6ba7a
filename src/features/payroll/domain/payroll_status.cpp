/*
 * Turns a status code into its French texts and its colour. Both text functions go through one
 * table lookup, and show a dash for an absent status but an unknown code as received. Colours are
 * chosen apart from the table, so a new status needs a table entry and, if it is to stand out, a
 * branch in colour as well.
 */
#include "features/payroll/domain/payroll_status.h"

#include "core/theme/app_theme.h"

namespace PayrollStatus {

namespace {
struct Entry {
    const char* status;
    const char* label;
    const char* periodLabel;
};
constexpr Entry kEntries[] = {
    {"draft", "Brouillon", "Brouillon"},
    {"calculating", "Calcul en cours", "Calcul en cours"},
    {"calculated", "Calculée", "Calculée"},
    {"validated", "Validée RH", "Validée RH — en attente caisse"},
    {"partially_paid", "Partielle", "Mise à disposition / retraits en cours"},
    {"paid", "Payée", "Payée"},
    {"closed", "Clôturée", "Clôturée"},
    {"cancelled", "Annulée", "Annulée"},
};

// The comparison is case-sensitive. The pointer leads into the constant table, so it stays valid;
// null means an unknown code.
const Entry* find(const QString& status) {
    for (const Entry& e : kEntries)
        if (status == QLatin1String(e.status)) return &e;
    return nullptr;
}
}  // namespace

QString label(const std::optional<QString>& status) {
    if (!status) return QStringLiteral("—");
    const Entry* e = find(*status);
    return e ? QString::fromUtf8(e->label) : *status;
}

QString periodLabel(const std::optional<QString>& status) {
    if (!status) return QStringLiteral("—");
    const Entry* e = find(*status);
    return e ? QString::fromUtf8(e->periodLabel) : *status;
}

QColor colour(const std::optional<QString>& status) {
    const AppTheme& theme = AppTheme::current();
    // An empty optional equals no string, so an absent status falls through to the muted colour.
    if (status == QStringLiteral("validated")) return QColor(0xFFF57C00);
    if (status == QStringLiteral("partially_paid")) return QColor(0xFF1976D2);
    if (status == QStringLiteral("paid") || status == QStringLiteral("closed")) return QColor(0xFF388E3C);
    if (status == QStringLiteral("cancelled")) return theme.error;
    return theme.secondaryText.isValid() ? theme.secondaryText : theme.onSurface;
}

}  // namespace PayrollStatus
