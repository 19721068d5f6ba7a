/*
 * Builds the French texts that describe a registration. The summary collects its pieces in a fixed
 * order and joins them at the end, so a piece left out leaves no stray separator.
 */
#include "core/utils/student_registration_labels.h"

#include <QStringList>

// Blank school and year are left out, but class and status always appear: an empty record gives
// "Classe : — · Statut : active".
QString StudentRegistrationLabels::registrationLine(const RegistrationLineParts& r) {
    QStringList parts;
    const QString school = r.schoolName.trimmed();
    if (!school.isEmpty()) parts << QStringLiteral("École : ") + school;
    parts << QStringLiteral("Classe : ") + (r.classLabel ? *r.classLabel : QStringLiteral("—"));
    const QString year = r.schoolYearTitle.trimmed();
    if (!year.isEmpty()) parts << QStringLiteral("Année : ") + year;
    // The comparison is exact, so any other status, even "Active", shows as "désactivée".
    const bool active = !r.status || *r.status == QLatin1String("active");
    parts << (active ? QStringLiteral("Statut : active") : QStringLiteral("Statut : désactivée"));
    if (!active && !r.deactivationMotif.isEmpty())
        parts << QStringLiteral("Motif : ") + deactivationMotifLabel(r.deactivationMotif);
    const QString note = r.deactivationNote.trimmed();
    // The note is shown only beside the motive "autre"; with another motive it is ignored even
    // when filled in.
    if (!active && r.deactivationMotif == QLatin1String("autre") && !note.isEmpty())
        parts << QStringLiteral("Précision : ") + note;
    return parts.join(QStringLiteral(" · "));
}

QString StudentRegistrationLabels::deactivationMotifLabel(const QString& code) {
    if (code == QLatin1String("maladie")) return QStringLiteral("Maladie");
    if (code == QLatin1String("abandon")) return QStringLiteral("Abandon");
    if (code == QLatin1String("exclusion")) return QStringLiteral("Exclusion");
    if (code == QLatin1String("transfert")) return QStringLiteral("Transfert (nouvelle inscription)");
    if (code == QLatin1String("annuler")) return QStringLiteral("Changement de classe (annulé)");
    if (code == QLatin1String("autre")) return QStringLiteral("Autre");
    return code;
}
