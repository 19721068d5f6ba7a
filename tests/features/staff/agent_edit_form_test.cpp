// The roles of an agent's sheet when the server holds them under other names than the ones the
// sheet offers ("teacher" for "enseignant", a capital letter): one box per role, kept under the
// name it is held by.
#include "support/test_support.h"

#include "features/staff/presentation/widgets/agent_edit_form.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <QCheckBox>

namespace {

JsonObject entry(const char* role) {
    return boost::json::parse(QStringLiteral(R"({"user":{"uuid":"u-1","email":"a@ecole.cd","person":{"last_name":"K"}},
                                                 "role":{"name":"%1"}})")
                                  .arg(QString::fromLatin1(role))
                                  .toStdString())
        .as_object();
}

QStringList boxNames(const AgentEditForm& form) {
    QStringList names;
    for (const QCheckBox* box : form.findChildren<QCheckBox*>())
        if (box->objectName().startsWith(QLatin1String("editRole_"))) names << box->objectName();
    return names;
}

}  // namespace

TEST(AgentEditForm, RolesHeldUnderOtherNames_OneBoxEachTickedAndSentUnderTheHeldName) {
    AgentEditForm form;
    const QList<JsonObject> entries{entry("teacher"), entry("Caissier"), entry("agent")};

    form.populate(entries.first(), entries);

    const QStringList names = boxNames(form);
    EXPECT_EQ(names.count(QStringLiteral("editRole_enseignant")), 1);
    EXPECT_FALSE(names.contains(QStringLiteral("editRole_teacher")));
    EXPECT_FALSE(names.contains(QStringLiteral("editRole_Caissier")));
    auto* teacher = form.findChild<QCheckBox*>(QStringLiteral("editRole_enseignant"));
    ASSERT_TRUE(teacher);
    EXPECT_TRUE(teacher->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("editRole_caissier"))->isChecked());
    EXPECT_EQ(form.selectedRoles(), QStringList({"teacher", "Caissier", "agent"}));

    // unticked then ticked again: the role goes back under the name the server holds it by
    teacher->click();
    EXPECT_FALSE(form.selectedRoles().contains(QStringLiteral("teacher")));
    teacher->click();
    EXPECT_TRUE(form.selectedRoles().contains(QStringLiteral("teacher")));
    EXPECT_FALSE(form.selectedRoles().contains(QStringLiteral("enseignant")));
}

TEST(AgentEditForm, RoleTheSheetDoesNotOffer_ItsOwnBoxTicked) {
    AgentEditForm form;
    const QList<JsonObject> entries{entry("econome")};

    form.populate(entries.first(), entries);

    auto* own = form.findChild<QCheckBox*>(QStringLiteral("editRole_econome"));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isChecked());
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("editRole_agent"))->isChecked());
}
