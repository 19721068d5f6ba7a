// Registers the treasury's pages with the shell: "Devises" (menu 11, with its "Ajouter une
// devise" action) and "Config. caisses & comptes" (menu 43).
#pragma once

namespace TreasuryFeature {
void registerAll();
}
