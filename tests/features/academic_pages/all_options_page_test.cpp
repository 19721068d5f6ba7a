// The super admin's options catalogue: create and edit in the inline form with their exact
// bodies, editing another option while the form is open, deletion, sorting by section, and the
// search that stays on screen while a section is selected.
#include "academic_pages_test_support.h"

#include "features/academic_pages/presentation/pages/all_options_page.h"
#include "features/academic_pages/presentation/widgets/create_option_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

constexpr const char* kSecondaire = "d2000000-0000-4000-8000-000000000002";

JsonObject optionRow(qint64 id, const QString& title, const QString& abbreviation, std::optional<QString> degree) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(QStringLiteral("b0000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    if (!abbreviation.isEmpty()) o["abbreviation"] = JsonValue::fromQString(abbreviation);
    o["degree_id"] = kSecondaire;
    o["section_id"] = 4;
    if (degree) {
        JsonObject d;
        d["uuid"] = kSecondaire;
        d["title"] = JsonValue::fromQString(*degree);
        o["degree"] = d;
    }
    return o;
}

class AllOptionsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        server.addCollection(
            "/options",
            {optionRow(1, QStringLiteral("Sciences"), QStringLiteral("SC"), QStringLiteral("Secondaire")),
             optionRow(2, QStringLiteral("Latin-Philo"), QStringLiteral("LP"), std::nullopt),
             optionRow(3, QStringLiteral("Commerciale"), {}, QStringLiteral("Humanités"))},
            {.defaultPerPage = 1000});
        server.on("GET", QStringLiteral("/options/degree/") + kSecondaire, [this](const RecordedRequest&) {
            JsonArray rows;
            for (const JsonObject& row : server.collectionRows(QStringLiteral("/options"))) rows.push_back(Json(row));
            return FakeApiServer::json(envelope(Json(rows)));
        });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<SectionCubit>(&host, &sections);
        JsonObject d;
        d["uuid"] = kSecondaire;
        d["title"] = "Secondaire";
        sections.set(DegreeModel::fromJson(d));
        page = new AllOptionsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->options().isEmpty(); }));
    }
    TailwindDataTable* table() const { return page->table(); }
    CustomTextField* field(const char* name) const { return child<CustomTextField>(page->form(), name); }

    FakeApiServer server;
    ManualSectionCubit sections;
    QWidget host;
    AllOptionsPage* page = nullptr;
};

TEST_F(AllOptionsPageTest, CreateThenEditAnotherWhileOpen_BodiesAsSent_DeleteAfterConfirmation) {
    const RecordedRequest first = server.requests("GET", QStringLiteral("/options/degree/") + kSecondaire).first();
    EXPECT_EQ(first.query.value("with"), "degree,section");
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Commerciale", "Latin-Philo", "Sciences"}));
    EXPECT_EQ(child<QLabel>(page, "optionsCount")->text(), "3 options");

    AllOptionsPage::showAddForm();
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "optionFormTitle")->text(), "Nouvelle option");
    EXPECT_EQ(child<QPushButton>(page->form(), "optionFormSave")->text(), "Créer");
    typeText(field("optionTitleField")->lineEdit(), QStringLiteral("  Pédagogie "));
    typeText(field("optionAbbreviationField")->lineEdit(), QStringLiteral("PEDAGOGIE-GENERALE"));
    EXPECT_EQ(field("optionAbbreviationField")->text(), "PEDAGOGIE-");
    click(child(page->form(), "optionFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Option créée avec succès"));
    const Json created = parse(server.requests("POST", "/options").value(0).body);
    EXPECT_EQ(keysOf(created), QStringList({"uuid", "title", "degree_id", "abbreviation"}));
    EXPECT_EQ(text(created.at("title")), "Pédagogie");
    EXPECT_EQ(text(created.at("degree_id")), kSecondaire);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table()->model()->rowCount() == 4 && !page->isFormShown(); }));

    // Open Commerciale, then Sciences while the form is open: the form shows Sciences and saves it.
    clickRow(table(), 0);
    ASSERT_TRUE(page->form());
    EXPECT_EQ(field("optionTitleField")->text(), "Commerciale");
    clickAction(table(), 3, QStringLiteral("edit"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return field("optionTitleField") && field("optionTitleField")->text() == "Sciences"; }));
    EXPECT_EQ(child<QLabel>(page->form(), "optionFormTitle")->text(), "Modifier l'option");
    field("optionAbbreviationField")->lineEdit()->clear();
    click(child(page->form(), "optionFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Option modifiée avec succès"));
    const QList<RecordedRequest> puts = server.requests("PUT", "/options/b0000000-0000-4000-8000-000000000001");
    ASSERT_EQ(puts.size(), 1);
    const Json updated = parse(puts.first().body);
    EXPECT_EQ(keysOf(updated), QStringList({"degree_id", "abbreviation"}));  // its section, and the change
    EXPECT_EQ(text(updated.at("abbreviation")), "");             // cleared on the server, not kept

    clickAction(table(), 1, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer l'option"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer l'option \"Latin-Philo\" ?");
    ASSERT_TRUE(waitForSnack(page, "Option \"Latin-Philo\" supprimée avec succès"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table()->model()->rowCount() == 3; }));
}

TEST_F(AllOptionsPageTest, SortBySection_SearchLocal_AppBarButtonForgetsTheEditedOption) {
    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    ASSERT_TRUE(sort);
    trigger(sort->sortMenu(), QStringLiteral("sortKey_degree"));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Latin-Philo", "Commerciale", "Sciences"}));
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Sciences", "Commerciale", "Latin-Philo"}));

    const int before = int(server.requests().size());
    typeText(child<CustomSearchBar>(page, "optionsSearch")->field(), QStringLiteral("lp"));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"Latin-Philo"}));
    EXPECT_EQ(child<QLabel>(page, "optionsCount")->text(), "1 option");
    EXPECT_EQ(int(server.requests().size()), before);

    clickRow(table(), 0);
    ASSERT_TRUE(page->isFormShown());
    AllOptionsPage::showAddForm();
    EXPECT_FALSE(page->isFormShown());
    AllOptionsPage::showAddForm();
    ASSERT_TRUE(page->form());
    EXPECT_EQ(field("optionTitleField")->text(), "");
    EXPECT_EQ(child<QLabel>(page->form(), "optionFormTitle")->text(), "Nouvelle option");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

}  // namespace
