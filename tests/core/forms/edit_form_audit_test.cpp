// Every entry of the endpoint catalogue the app sends PUT to is edited through EditedRecord by the
// screens that write it, or is named with the reason it is written otherwise.
#include "support/edit_form_audit.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(EditFormAudit, EveryPutEntryOfTheCatalogue_IsWrittenThroughEditedRecord_OrSaysWhy) {
    const EditFormAudit::Inventory inventory = EditFormAudit::inventory();
    EXPECT_EQ(inventory.unreadable, QStringList());
    ASSERT_FALSE(inventory.routes.isEmpty()) << "catalogue illisible";
    EXPECT_EQ(inventory.faults, QStringList());
    int covered = 0;
    for (const EditFormAudit::Route& route : inventory.routes) {
        if (!route.forms.isEmpty()) ++covered;
        std::printf("[formulaires] %s %s : %s\n", qPrintable(route.name), qPrintable(route.path),
                    qPrintable(route.forms.isEmpty() ? QStringLiteral("écrit autrement — ") + route.writtenOtherwise
                                                     : route.forms.join(QStringLiteral(", "))));
    }
    std::printf("[formulaires] %d entrées PUT : %d éditées par %d formulaires avec EditedRecord, %d écrites autrement\n",
                int(inventory.routes.size()), covered, inventory.formCount(),
                int(inventory.routes.size()) - covered);
}
