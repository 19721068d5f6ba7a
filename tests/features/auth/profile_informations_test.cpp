// The informations page (rows, dash, gender and address rules, the affectation section) and the
// naming rules of the profile header; the edit round trip back to the profile screen.
#include "profile_test_fixture.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json_parse.h"
#include "features/auth/presentation/pages/profile_informations_page.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/auth/presentation/widgets/edit_profile_sheet.h"
#include "features/auth/presentation/widgets/profile_header.h"
#include "features/auth/presentation/widgets/profile_tiles.h"

#include <QLabel>
#include <QLineEdit>

using namespace ProfileTestData;

namespace {

// The text must be a valid JSON object: the parse result is used without a test.
UserModel userFrom(const QByteArray& json) { return UserModel::fromJson(JsonText::parse(json)->get_object()); }

// Empty bytes mean that there is no record at all, which differs from an empty object "{}".
std::optional<JsonObject> objectFrom(const QByteArray& json) {
    if (json.isEmpty()) return std::nullopt;
    return JsonText::parse(json)->get_object();
}

// One row of the name table: the raw sources of a name, then the name and initials they must lead
// to.
struct NameCase {
    // Used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QByteArray person;  // empty: no person record
    // Copied to UserModel::name as it is; nullopt leaves the user without a name.
    std::optional<QString> userName;
    QString displayName;
    QString initials;
};
// Makes failure output show the row's name instead of the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
class DisplayNameTest : public ::testing::TestWithParam<NameCase> {};

}  // namespace

// The initials are taken from the name just resolved, not from the expected one, so a wrong name
// can fail both checks.
TEST_P(DisplayNameTest, ResolveDisplayName_PersonAndName_GiveTheNameAndItsInitials) {
    const NameCase& c = GetParam();
    UserModel user;
    user.id = QStringLiteral("1");
    user.name = c.userName;
    const QString name = ProfilePage::resolveDisplayName(&user, objectFrom(c.person));
    EXPECT_EQ(name, c.displayName);
    EXPECT_EQ(ProfilePage::initialsFromName(name), c.initials);
}

// The rows show the order of sources: a full_name that isn't blank, then the last, middle and
// first names joined, then the user's name, then "Utilisateur". Initials come from the first and
// last words, so "Ilunga Kasongo Marc" gives "IM". A single word gives its first two letters, as
// "Utilisateur" gives "UT". Person fields are trimmed, while the user's name is kept with its
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(
        NameCase{"fullName", R"({"full_name":"  Awa Mbuyi  ","last_name":"X"})", {}, "Awa Mbuyi", "AM"},
        NameCase{"blankFullNameFallsToParts", R"({"full_name":"   ","last_name":"Mbuyi","first_name":"Awa"})", {},
                 "Mbuyi Awa", "MA"},
        NameCase{"threeParts", R"({"last_name":" Ilunga ","middle_name":"Kasongo","first_name":"Marc"})", {},
                 "Ilunga Kasongo Marc", "IM"},
        NameCase{"userNameUnchanged", R"({"first_name":"  "})", QStringLiteral(" awa  mbuyi "), " awa  mbuyi ", "AM"},
        NameCase{"blankUserName", {}, QStringLiteral("   "), "Utilisateur", "UT"},
        NameCase{"oneLetter", R"({"first_name":"é"})", {}, "é", "É"},
        NameCase{"numberAsText", R"({"full_name":42})", {}, "42", "42"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name of blanks and tabs has no word to take a letter from, hence the question mark. With
// neither user nor person the resolver still gives a name, so the header has a text to show.
TEST(ProfileInitials, InitialsFromName_BlankName_GivesAQuestionMark) {
    EXPECT_EQ(ProfilePage::initialsFromName(QStringLiteral(" \t ")), QStringLiteral("?"));
    EXPECT_EQ(ProfilePage::resolveDisplayName(nullptr, std::nullopt), QStringLiteral("Utilisateur"));
}

// Letter case is ignored, and both the word and its first letter are known for male and female. A
// value outside the known ones, such as "homme", is treated like a missing one.
TEST(ProfileInformationsRules, GenderLabel_Values_AreTranslatedOrNotGiven) {
    const QList<std::pair<std::optional<QString>, QString>> cases{
        {QStringLiteral("male"), "Masculin"}, {QStringLiteral("M"), "Masculin"},  {QStringLiteral("Female"), "Féminin"},
        {QStringLiteral("f"), "Féminin"},     {QStringLiteral("OTHER"), "Autre"}, {QStringLiteral("homme"), "Non renseigné"},
        {QString(), "Non renseigné"},         {std::nullopt, "Non renseigné"}};
    // value_or() makes a missing value readable in the failure text and distinct from an empty
    // one.
    for (const auto& [value, label] : cases) EXPECT_EQ(ProfileInformationsPage::genderLabel(value), label) << value.value_or("<none>").toStdString();
}

// In the first row 12 gets the "N° " prefix, the blank avenue is dropped, and the commune and the
// city's name follow: "N° 12, Gombe, Kinshasa". In the third, the empty province name keeps its
// place between two commas, while a city given as plain text instead of an object is left out. A
// null name counts as absent.
TEST(ProfileInformationsRules, FormatAddress_Parts_AreJoinedInOrder) {
    const QList<std::pair<QByteArray, QString>> cases{
        {R"({"number":12,"avenue":"  ","commune":"Gombe","city":{"name":"Kinshasa"}})", "N° 12, Gombe, Kinshasa"},
        {R"({"number":"","avenue":"","commune":""})", "Non renseigné"},
        {R"({"avenue":" Kasa-Vubu ","province":{"name":""},"country":{"name":"RD Congo"},"city":"Kinshasa"})",
         "Kasa-Vubu, , RD Congo"},
        {R"({"city":{"name":null}})", "Non renseigné"},
        {{}, "Non renseigné"}};
    for (const auto& [json, text] : cases) EXPECT_EQ(ProfileInformationsPage::formatAddress(objectFrom(json)), text) << json.data();
    // orDash() trims before it decides, so two blanks count as not given and " x " comes back as
    // "x".
    EXPECT_EQ(ProfileInformationsPage::orDash(QStringLiteral("  ")), QStringLiteral("Non renseigné"));
    EXPECT_EQ(ProfileInformationsPage::orDash(QStringLiteral(" x ")), QStringLiteral("x"));
}

namespace {

class InformationsPageTest : public ProfileUiTest {
protected:
    // The page takes its user from the constructor, so the tests of this fixture script no server
    // answer.
    ProfileInformationsPage* open(const QByteArray& user) { return show(new ProfileInformationsPage(userFrom(user))); }
};

}  // namespace

TEST_F(InformationsPageTest, Rows_FullUser_ShowEverySection) {
    ProfileInformationsPage* page = open(fullUser());

    // These values mirror the fixture's fullUser(); a change to that user has to be repeated here
    // and in the header names expected further down.
    const QList<std::pair<QString, QString>> rows{{"Email", "awa@ecole.example"},
                                                  {"Téléphone", "+243810000000"},
                                                  {"Nom", "Mbuyi"},
                                                  {"Post-nom", "Kanku"},
                                                  {"Prénom", "Awa"},
                                                  {"Sexe", "Féminin"},
                                                  {"Date de naissance", "03/05/2001"},
                                                  {"Lieu de naissance", "Kinshasa"},
                                                  {"Âge", "23 ans"},
                                                  {"Adresse", "N° 12, Kasa-Vubu, Gombe, Kinshasa, RD Congo"},
                                                  {"École", "Institut Lumière"},
                                                  {"Section", "Secondaire"}};
    // rowValue() gives nullopt for a row that isn't there, so a missing row fails the comparison
    // and the loop goes on to the next label.
    for (const auto& [label, value] : rows) EXPECT_EQ(page->rowValue(label), std::optional<QString>(value)) << label.toStdString();
    // The school's section is listed above, and no degree row accompanies it.
    EXPECT_FALSE(page->rowValue(QStringLiteral("Cycle")));
    const QStringList problems = LayoutCheck::problemsAtWidths(&window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// The fields are present but of the wrong shape: birth is a text, address a list and gender an
// unknown letter. Each must be read as absent rather than break the page.
TEST_F(InformationsPageTest, Rows_SparseUser_ShowTheDashAndHideWhatIsAbsent) {
    ProfileInformationsPage* page =
        open(R"({"id":3,"name":"Marc","email":"","person":{"birth":"2001","address":[],"gender":"x"},)"
             R"("primary_degree":{"title":"Cycle long"}})");

    // An e-mail that is present but empty stays empty. The placeholder is for a missing key, as
    // the next test shows.
    EXPECT_EQ(page->rowValue(QStringLiteral("Email")), std::optional<QString>(QString()));
    EXPECT_EQ(page->rowValue(QStringLiteral("Téléphone")), std::optional<QString>("Non renseigné"));
    EXPECT_EQ(page->rowValue(QStringLiteral("Sexe")), std::optional<QString>("Non renseigné"));
    EXPECT_EQ(page->rowValue(QStringLiteral("Date de naissance")), std::optional<QString>("Non renseigné"));
    EXPECT_EQ(page->rowValue(QStringLiteral("Adresse")), std::optional<QString>("Non renseigné"));
    // An unknown age removes its row, unlike the birth date, which keeps its row and shows the
    // placeholder.
    EXPECT_FALSE(page->rowValue(QStringLiteral("Âge")));
    // A degree alone shows no affectation.
    EXPECT_FALSE(page->rowValue(QStringLiteral("Cycle")));
    // Goes through every section on the page, because the title must be absent and not merely
    // hidden in one place.
    for (auto* section : page->findChildren<ProfileSection*>()) EXPECT_NE(section->title(), QStringLiteral("Affectation"));
}

// Two values that are easily taken for absent: an age of 0, which must give "0 ans", and a school
// whose title is blank, which must fall back to its name.
TEST_F(InformationsPageTest, Rows_AgeZeroAndTitledSchool_AreShown) {
    ProfileInformationsPage* page =
        open(R"({"id":3,"person":{"birth":{"age":0}},"primary_school":{"title":"  ","name":"Lycée Wima"},)"
             R"("primary_degree":{"title":"Humanités"}})");
    EXPECT_EQ(page->rowValue(QStringLiteral("Email")), std::optional<QString>("Non renseigné"));
    EXPECT_EQ(page->rowValue(QStringLiteral("Âge")), std::optional<QString>("0 ans"));
    EXPECT_EQ(page->rowValue(QStringLiteral("École")), std::optional<QString>("Lycée Wima"));
    // The same kind of degree as in the sparse user, but shown here because a school comes with
    // it.
    EXPECT_EQ(page->rowValue(QStringLiteral("Cycle")), std::optional<QString>("Humanités"));
    EXPECT_FALSE(page->rowValue(QStringLiteral("Section")));
}

// --- the edit round trip -----------------------------------------------------------------------

namespace {

// Starts every test with the profile loaded and the informations page pushed on top of it, reached
// by clicking the tile as a user would.
class EditRoundTripTest : public ProfileUiTest {
protected:
    void SetUp() override {
        ProfileUiTest::SetUp();
        // The answers must be registered before the profile page is shown, because opening it
        // starts the requests.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(fullUser()));
        profile = show(new ProfilePage);
        // A failed ASSERT in SetUp() makes GoogleTest skip the test body, so the tests can rely on
        // both page pointers.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !profile->isLoading(); }));
        click(profile->findChild<ProfileTile*>(QStringLiteral("informationsTile")));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return qobject_cast<ProfileInformationsPage*>(navigator->top()); }));
        informations = qobject_cast<ProfileInformationsPage*>(navigator->top());
    }

    // Opens the editor, renames the user and saves; the server answers with the renamed user.
    void editFirstName(const QString& firstName) {
        const QString path = QStringLiteral("/user-degree-assignments/update-with-person/") + kUserUuid;
        server.onJson(QStringLiteral("PUT"), path, R"({"success":true})");
        // Takes the place of the answer given in SetUp(). The PUT answer carries no user, so the
        // new name can only come back through this read.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"),
                      envelope(userJson(person(R"("first_name":")" + firstName.toUtf8() +
                                               R"(","last_name":"Mbuyi")"))));
        click(informations->findChild<QPushButton*>(QStringLiteral("editAction")));
        // A QPointer, because closing the sheet may delete it while this function still looks at
        // it.
        QPointer<EditProfileSheet> sheet = shown<EditProfileSheet>(informations);
        ASSERT_TRUE(sheet);
        // The named widget is a wrapper; the line edit that takes the keys is inside it.
        auto* field = sheet->findChild<QWidget*>(QStringLiteral("firstNameField"))->findChild<QLineEdit*>();
        // Selecting the old name first lets the typed one replace it instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, firstName);
        click(sheet->findChild<QWidget*>(QStringLiteral("saveButton")));
        // Two waits, as the edited user and the closing of the sheet are separate events. The
        // second accepts a sheet that is deleted or just hidden, so that the next click reaches
        // the page below.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return informations->editedUser().has_value(); }));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    }

    QString headerName() const { return profile->findChild<ProfileHeader*>()->displayName(); }

    // Qt sets these to null when a page is destroyed, so a page removed by the navigator leaves no
    // dangling pointer.
    QPointer<ProfilePage> profile;
    QPointer<ProfileInformationsPage> informations;
};

}  // namespace

TEST_F(EditRoundTripTest, Edit_SavedThenBack_ProfileShowsTheEditedUserAtOnce) {
    editFirstName(QStringLiteral("Awa-Grace"));

    EXPECT_EQ(informations->rowValue(QStringLiteral("Prénom")), std::optional<QString>("Awa-Grace"));
    ASSERT_TRUE(SnackBar::current(informations));
    EXPECT_EQ(SnackBar::current(informations)->text(), QStringLiteral("Profil mis à jour"));
    // Opening and saving have already read the user. The count is taken here so that the later
    // comparison covers the way back alone.
    const int reads = server.count(QStringLiteral("GET"), QStringLiteral("/auth/me"));

    click(informations->findChild<QWidget*>(QStringLiteral("backButton")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return navigator->top() == profile; }));
    // The renamed person has no middle name, so the "Kanku" of fullUser() is gone: the header
    // shows the record read after the save, not the old one with a new first name.
    EXPECT_EQ(headerName(), QStringLiteral("Mbuyi Awa-Grace"));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), reads);  // no reload needed
}

// pop() is called from outside the page, so its own back button plays no part; the edited user
// must reach the profile by this way too.
TEST_F(EditRoundTripTest, Edit_ClosedByTheShellsBack_StillHandsTheUserBack) {
    editFirstName(QStringLiteral("Grace"));

    navigator->pop();  // what the home shell's back action does with a pushed route

    ASSERT_TRUE(TestSupport::waitUntil([&] { return navigator->top() == profile; }));
    EXPECT_EQ(headerName(), QStringLiteral("Mbuyi Grace"));
}

TEST_F(EditRoundTripTest, Back_WithoutEdit_ReturnsNothingAndKeepsTheUser) {
    // Escape sent to the page itself acts as its back button.
    QTest::keyClick(informations, Qt::Key_Escape);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return navigator->top() == profile; }));
    // The full name of fullUser(), middle name included, shows that leaving without an edit did
    // not clear or replace the user.
    EXPECT_EQ(headerName(), QStringLiteral("Mbuyi Kanku Awa"));
}
