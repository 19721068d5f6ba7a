#include "core/utils/role_titles.h"

#include <gtest/gtest.h>

TEST(RoleTitles, Keys_AliasesAndUnknownNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"admin", "Administrateur (système)"},
        {"proviseur", "Proviseur"},
        {"directeur", "Proviseur"},  // an older name maps onto the current title
        {"accountant", "Caissier"},
        {"secretary", "Secrétaire / Réceptionniste"},
        {"Proviseur", "Proviseur"},   // exact lookup: an unknown spelling is its own title
        {" admin", " admin"},
        {"student", "student"},
        {"", ""},
    };
    for (const auto& [key, title] : cases)
        EXPECT_EQ(RoleTitles::getRoleTitle(QString::fromUtf8(key)), QString::fromUtf8(title)) << key;
}
