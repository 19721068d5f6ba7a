/*
 * Turns a role key into its French title through one constant table. Several keys share a title,
 * so a title cannot be turned back into its key: "teacher" and "enseignant" both give
 * "Enseignant". A role without a row gets its raw key back, so a new role needs a row of its own.
 */
#include "core/utils/role_titles.h"

#include <QHash>

namespace RoleTitles {

QString getRoleTitle(const QString& key) {
    // Built on the first call and only read afterwards. Rows may repeat a title but not a key: of
    // two rows with the same key, the later one would win.
    static const QHash<QString, QString> titles = {
        {QStringLiteral("agent"), QStringLiteral("Agent (personnel)")},
        {QStringLiteral("personnel"), QStringLiteral("Agent (personnel)")},
        {QStringLiteral("visiteur"), QStringLiteral("Visiteur")},
        {QStringLiteral("charge_inscription_eleve"), QStringLiteral("Chargé d'inscription élève")},
        {QStringLiteral("directionetude"), QStringLiteral("Chargé d'inscription élève")},
        {QStringLiteral("charge_recouvrement_paiement_eleve"), QStringLiteral("Chargé de recouvrement paiement élève")},
        {QStringLiteral("assistantfinancier"), QStringLiteral("Chargé de recouvrement paiement élève")},
        {QStringLiteral("charge_rh"), QStringLiteral("Chargé de RH")},
        {QStringLiteral("charge_ressources_humaines"), QStringLiteral("Chargé de RH")},
        {QStringLiteral("ressources_humaines"), QStringLiteral("Chargé de RH")},
        {QStringLiteral("rh"), QStringLiteral("Chargé de RH")},
        {QStringLiteral("enseignant"), QStringLiteral("Enseignant")},
        {QStringLiteral("teacher"), QStringLiteral("Enseignant")},
        {QStringLiteral("caissier"), QStringLiteral("Caissier")},
        {QStringLiteral("accountant"), QStringLiteral("Caissier")},
        {QStringLiteral("directionfinance"), QStringLiteral("Caissier")},
        {QStringLiteral("dd"), QStringLiteral("Directeur de discipline (DD)")},
        {QStringLiteral("directiondiscipline"), QStringLiteral("Directeur de discipline (DD)")},
        {QStringLiteral("proviseur"), QStringLiteral("Proviseur")},
        {QStringLiteral("directeur"), QStringLiteral("Proviseur")},
        {QStringLiteral("prefet"), QStringLiteral("Préfet")},
        {QStringLiteral("promoteur"), QStringLiteral("Promoteur")},
        {QStringLiteral("secretaire_receptioniste"), QStringLiteral("Secrétaire / Réceptionniste")},
        {QStringLiteral("secretary"), QStringLiteral("Secrétaire / Réceptionniste")},
        {QStringLiteral("admin"), QStringLiteral("Administrateur (système)")},
    };
    // The second argument is the default for a missing key: "Admin" with a capital has no row and
    // comes back as "Admin".
    return titles.value(key, key);
}

}  // namespace RoleTitles
