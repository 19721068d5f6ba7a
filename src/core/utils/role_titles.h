// The French title of a role key ("proviseur" -> "Proviseur", "admin" -> "Administrateur
// (système)"), shared by the agent form and the profile. Older and alternative names map onto
// the same titles; the lookup is exact and an unknown key is its own title.
#pragma once

#include <QString>

namespace RoleTitles {
QString getRoleTitle(const QString& key);
}  // namespace RoleTitles
