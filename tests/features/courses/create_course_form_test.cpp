// The course form against the HTTP fake: bulk rows counted and checked only on save, then one
// POST /courses/bulk with its exact body; an edit that renames a course keeps a study sub-domain
// the lists cannot show, "Aucun" clears it, and a refusal keeps every text for a second try; the
// degree-school cascade with no combination offers no option, and a single create sends its
// degree school and its maximum.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/courses/presentation/widgets/course_bulk_rows.h"
#include "features/courses/presentation/widgets/create_course_form.h"

#include "core/network/api_exception.h"
#include "core/widgets/chip.h"
#include "core/widgets/custom_text_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// Both builders below put this id in degree_id, and SetUp selects a section with the same uuid, so
// levels, options and current section agree. The ids are fixed because the tests write them into
// request paths and compare them with the bodies sent.
constexpr const char* kSection = "d5000000-0000-4000-8000-000000000001";
constexpr const char* kL1 = "a1000000-0000-4000-8000-000000000001";
constexpr const char* kO1 = "b1000000-0000-4000-8000-000000000001";
constexpr const char* kO2 = "b1000000-0000-4000-8000-000000000002";
// Must stay different from the sub-domain uuid that SetUp serves. That difference makes the
// course's attachment one the loaded lists cannot show, which both rename tests depend on.
constexpr const char* kSubDomain = "e1000000-0000-4000-8000-000000000051";
constexpr const char* kDegreeSchool = "5c000000-0000-4000-8000-000000000001";

// Goes through fromJson rather than setting fields, so the fixture is read the way a JSON payload
// would be. The degree is given twice, as degree_id and as a nested object with its title.
LevelModel level(qint64 id, const char* uuid, const char* title) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = uuid;
    o["title"] = title;
    o["degree_id"] = kSection;
    JsonObject degree;
    degree["uuid"] = kSection;
    degree["title"] = "Secondaire";
    o["degree"] = degree;
    return LevelModel::fromJson(o);
}

OptionModel option(qint64 id, const char* uuid, const char* title) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = uuid;
    o["title"] = title;
    o["degree_id"] = kSection;
    return OptionModel::fromJson(o);
}

TEST(CourseBulkRows, TitlesAreTrimmedAndDedupedByCase_MaximaMustBeWholeNumbersFromOne) {
    EXPECT_EQ(CourseBulkRows::collectTitles({" Maths ", "MATHS", "", "maths", "Physique"}),
              QStringList({"Maths", "Physique"}));
    // Titles and maxima pair up by index, and a dropped row takes its maximum with it. " maths "
    // repeats "Maths", so its "abc" is never judged; the blank title drops "x" the same way.
    // Physique is kept with an empty maximum, which gives nullopt and not an error.
    const QList<BulkCourseEntry> rows =
        CourseBulkRows::collectCourses({"Maths", " maths ", "", "Physique"}, {" 10 ", "abc", "x", ""});
    EXPECT_EQ(rows, (QList<BulkCourseEntry>{{10, "Maths"}, {std::nullopt, "Physique"}}));
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    // Spaces around the digits are accepted, while zero, signs, decimals and non-Latin digits give
    // no value. 99999999999 would fit in a qint64, so its refusal comes from a tighter bound than
    // the type. The text is streamed to tell which case failed.
    for (const Case& c : {Case{"12", 12}, Case{" 12 ", 12}, Case{"1", 1}, Case{"0", {}}, Case{"-3", {}},
                          Case{"2.5", {}}, Case{"abc", {}}, Case{"99999999999", {}}, Case{"١٢", {}}})
        EXPECT_EQ(CourseBulkRows::positiveWhole(QString::fromUtf8(c.text)), c.value) << c.text;
    // The message is part of what is checked, so the exception is caught by hand. ADD_FAILURE
    // covers the path where nothing is thrown, which would otherwise pass silently. Unlike "abc"
    // above, this bad maximum belongs to a row that is kept, so it raises.
    try {
        CourseBulkRows::collectCourses({"Maths"}, {"2.5"});
        ADD_FAILURE() << "no error";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Le max par période de \"Maths\" doit être un entier positif");
    }
}

// Holds the fake server, the current section and one host widget on which the form is opened.
// Tests register their own routes first, then call open(), then drive the form through the object
// names of its children.
class CreateCourseFormTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        levels = {level(1, kL1, "7e")};
        options = {option(1, kO1, "Sciences"), option(2, kO2, "Littéraire")};
        JsonObject sub;
        sub["id"] = 51;
        sub["uuid"] = "e1000000-0000-4000-8000-000000000099";  // another sub-domain than the course's
        sub["title"] = "Langues";
        // Only the pair kL1 and kO1 gets domain lists here, so a test that picks "Littéraire"
        // would have to register its own. The domain list is empty and the sub-domain list holds
        // one entry.
        server.onJson("GET", QStringLiteral("/study-domains/level/%1/option/%2").arg(kL1, kO1),
                      envelope(Json(JsonArray{})));
        server.onJson("GET", QStringLiteral("/study-sub-domains/level/%1/option/%2").arg(kL1, kO1),
                      envelope(Json(JsonArray{Json(sub)})));
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        // Provided on the host before any form exists, since open() creates each form as a child
        // of the host.
        Scope::provide<SectionCubit>(&host, &sections);
        JsonObject s;
        s["uuid"] = kSection;
        s["title"] = "Secondaire";
        sections.set(DegreeModel::fromJson(s));
    }
    // Levels, options and both callbacks are overwritten here, so a test passes only the settings
    // it varies. The host owns the form as its Qt parent; the member points at the latest one
    // opened, and child lookups therefore follow that one.
    CreateCourseForm* open(CreateCourseFormConfig config) {
        config.levels = levels;
        config.options = options;
        config.onSaved = [this] { ++saved; };
        config.onCancel = [this] { ++cancelled; };
        form = new CreateCourseForm(std::move(config), &host);
        host.layout()->addWidget(form);
        host.show();
        return form;
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand. The ASSERT lines leave only this helper: after a failure the
    // calling test goes on.
    void chooseIn(const QString& comboName, const QString& text) {
        auto* combo = child<QComboBox>(form, comboName);
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    QLineEdit* line(const QString& name) const { return child<QLineEdit>(form, name); }

    // Members are destroyed in reverse order, so the host and the forms it owns go before the
    // section cubit and the server they use. Keep the host declared after both.
    FakeApiServer server;
    ManualSectionCubit sections;
    QWidget host;
    QList<LevelModel> levels;
    QList<OptionModel> options;
    CreateCourseForm* form = nullptr;
    int saved = 0;
    int cancelled = 0;
};

TEST_F(CreateCourseFormTest, BulkRows_CountedWhileTyping_CheckedOnSave_ThenOneBulkPost) {
    // Echoes the courses received and numbers them from 1: the size is read before the push, so
    // the first gets id 1 and the second id 2.
    server.on("POST", "/courses/bulk", [](const RecordedRequest& r) {
        JsonArray created;
        const Json body = parse(r.body);
        for (const Json& c : body.at("courses").as_array()) {
            JsonObject o = c.as_object();
            o["id"] = qint64(created.size() + 1);
            created.push_back(Json(o));
        }
        return FakeApiServer::json(envelope(Json(created)), 201);
    });
    open({.allowBulkCreate = true});
    EXPECT_EQ(child<QLabel>(form, "courseFormTitle")->text(), "Ajouter plusieurs cours");
    // With a single row there is no remove button to click, so the list cannot be emptied that
    // way. Two additions then give rows 0 to 2.
    EXPECT_FALSE(child(form, "bulkRemove_0")->isVisible());
    click(child(form, "bulkAddRow"));
    click(child(form, "bulkAddRow"));
    ASSERT_TRUE(line("bulkTitle_2"));
    typeText(line("bulkTitle_0"), QStringLiteral("Maths"));
    typeText(line("bulkTitle_1"), QStringLiteral(" maths "));
    typeText(line("bulkTitle_2"), QStringLiteral("Physique"));
    typeText(line("bulkMax_1"), QStringLiteral("x"));  // kept as typed, said on the row's line
    EXPECT_EQ(line("bulkMax_1")->text(), "x");
    EXPECT_EQ(child<QLabel>(form, "bulkMaxError_1")->text(), "« x » n'est pas une note");
    // typeText adds to what the field already holds, so the "x" has to go first.
    line("bulkMax_1")->clear();
    typeText(line("bulkMax_1"), QStringLiteral("123456789012"));  // a skipped duplicate row: its max is still checked
    typeText(line("bulkMax_2"), QStringLiteral("2.5"));
    // Three rows are filled but the count is 2, because " maths " is the same title as "Maths"
    // once trimmed and compared without case.
    EXPECT_EQ(child<QPushButton>(form, "courseFormSave")->text(), "Enregistrer 2");
    EXPECT_EQ(child<QLabel>(form, "bulkCount")->text(), "2 cours");
    EXPECT_EQ(child<QLabel>(form, "bulkMaxError_1")->text(), "Valeur trop élevée (maximum 10 000)");
    EXPECT_EQ(child<QLabel>(form, "bulkMaxError_2")->text(), "« 2.5 » n'est pas une note");
    // Nothing is sent while a maximum does not read: "Enregistrer" is off.
    EXPECT_FALSE(child(form, "courseFormSave")->isEnabled());
    // With both maxima empty the button works again, and the click reaches the next check, the
    // missing class. The zero count further down proves that this attempt sent nothing.
    line("bulkMax_1")->clear();
    line("bulkMax_2")->clear();
    click(child(form, "courseFormSave"));
    EXPECT_EQ(child<QLabel>(form, "courseClassError")->text(), "La classe est requise");
    chooseIn(QStringLiteral("courseClassCombo"), QStringLiteral("7e Sciences"));
    line("bulkMax_1")->clear();
    line("bulkMax_2")->clear();
    // Typed in row 2 on purpose: after the middle row is removed, this 10 must still belong to
    // Physique, as the body at the end shows.
    typeText(line("bulkMax_2"), QStringLiteral("10"));
    // Removing the middle row moves the last one up under its label.
    click(child(form, "bulkRemove_1"));
    // Row names follow position, so bulkTitle_2 becomes bulkTitle_1. The new name is read only
    // once the count has dropped to 2.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->bulkRowCount() == 2; }));
    EXPECT_EQ(line("bulkTitle_1")->text(), "Physique");
    EXPECT_EQ(server.count("POST", "/courses/bulk"), 0);

    click(child(form, "courseFormSave"));
    ASSERT_TRUE(waitForSnack(form, "2 cours créés avec succès"));
    EXPECT_EQ(saved, 1);
    const QList<RecordedRequest> posts = server.requests("POST", "/courses/bulk");
    ASSERT_EQ(posts.size(), 1);
    const Json body = parse(posts[0].body);
    EXPECT_EQ(keysOf(body), QStringList({"courses", "level_id", "option_id"}));  // no degree school
    EXPECT_EQ(text(body.at("level_id")), kL1);
    EXPECT_EQ(text(body.at("option_id")), kO1);
    // Compared as bytes, so key order counts too. An empty maximum leaves period_max out
    // altogether instead of sending null.
    EXPECT_EQ(JsonText::toBytes(body.at("courses")),
              QByteArray(R"([{"title":"Maths"},{"title":"Physique","period_max":10}])"));
}

TEST_F(CreateCourseFormTest, RenamingKeepsAnUnlistedSubDomain_AucunClearsIt_ARefusalKeepsTheTexts) {
    JsonObject c;
    c["id"] = 11;
    c["uuid"] = "c1000000-0000-4000-8000-000000000011";
    c["title"] = "Physique";
    c["level_id"] = kL1;
    c["option_id"] = kO1;
    c["study_sub_domain_id"] = kSubDomain;  // known only by UUID, absent from the loaded lists
    const CourseModel course = CourseModel::fromJson(c);
    int puts = 0;
    // The three PUTs play out in order: the rename succeeds, the second is refused with 422, and
    // the retry succeeds.
    server.on("PUT", "/courses/c1000000-0000-4000-8000-000000000011", [&puts](const RecordedRequest& r) {
        if (++puts == 2)
            return FakeApiServer::json(R"({"success":false,"message":"Le titre existe déjà"})", 422);
        return FakeApiServer::json(envelope(parse(r.body)));
    });
    open({.course = course});
    // Both conditions are needed. The count alone can be reached before the form has handled the
    // answer, and the loading flag alone could be down before loading has begun.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", QStringLiteral("/study-sub-domains/level/%1/option/%2").arg(kL1, kO1)) == 1 &&
               !form->isLoadingDomains();
    }));
    // The link kind comes from the course's own sub-domain uuid, since the loaded list does not
    // contain it.
    EXPECT_EQ(form->domainLink(), CourseDomainLink::subDomain);
    auto* title = child<CustomTextField>(form, "courseTitleField");
    title->lineEdit()->clear();
    typeText(title->lineEdit(), QStringLiteral("Physique générale"));
    click(child(form, "courseFormSave"));
    ASSERT_TRUE(waitForSnack(form, "Cours modifié avec succès"));
    Json body = parse(server.requests("PUT", "/courses/c1000000-0000-4000-8000-000000000011").value(0).body);
    EXPECT_EQ(keysOf(body), QStringList({"title"}));  // the unlisted sub-domain is not touched
    EXPECT_EQ(text(body.at("title")), "Physique générale");

    // "Aucun" chosen by the user: the attachment goes null. The server refuses: nothing typed is lost.
    click(child(form, "courseLinkChip_none"));
    EXPECT_EQ(form->domainLink(), CourseDomainLink::none);
    click(child(form, "courseFormSave"));
    ASSERT_TRUE(waitForSnack(form, "Le titre existe déjà"));
    // The message may show while the form is still saving, so the retry click waits for that state
    // to end.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSaving(); }));
    EXPECT_EQ(title->text(), "Physique générale");
    click(child(form, "courseFormSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return puts == 3; }));
    const QList<RecordedRequest> sent = server.requests("PUT", "/courses/c1000000-0000-4000-8000-000000000011");
    // Index 0 is the rename; 1 and 2 are the refused PUT and its retry. study_domain_id may be
    // absent or null, but study_sub_domain_id has to be present, because at() throws on a missing
    // key.
    for (int i : {1, 2}) {
        body = parse(sent.value(i).body);
        if (const Json* domain = body.as_object().if_contains("study_domain_id")) {
            EXPECT_TRUE(domain->is_null()) << i;
        }
        EXPECT_TRUE(body.at("study_sub_domain_id").is_null()) << i;
    }
    // Equal bodies prove that the refusal lost neither the title nor the cleared attachment.
    EXPECT_EQ(sent.value(1).body, sent.value(2).body);
}

TEST_F(CreateCourseFormTest, DomainListsFailToLoad_RenameStillKeepsTheCourseAttachment) {
    // Registered again on the path SetUp already answers, and before open(), so that the form's
    // first load meets the 500.
    server.onJson("GET", QStringLiteral("/study-sub-domains/level/%1/option/%2").arg(kL1, kO1),
                  R"({"success":false,"message":"Erreur serveur"})", 500);
    JsonObject c;
    c["id"] = 12;
    c["uuid"] = "c1000000-0000-4000-8000-000000000012";
    c["title"] = "Chimie";
    c["level_id"] = kL1;
    c["option_id"] = kO1;
    c["study_sub_domain_id"] = kSubDomain;
    server.on("PUT", "/courses/c1000000-0000-4000-8000-000000000012",
              [](const RecordedRequest& r) { return FakeApiServer::json(envelope(parse(r.body))); });
    open({.course = CourseModel::fromJson(c)});
    // The loading flag has to fall after a failed load as well, otherwise this wait times out.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", QStringLiteral("/study-sub-domains/level/%1/option/%2").arg(kL1, kO1)) == 1 &&
               !form->isLoadingDomains();
    }));
    auto* title = child<CustomTextField>(form, "courseTitleField");
    // The field is not cleared, so the text lands after "Chimie" and gives "Chimie organique".
    typeText(title->lineEdit(), QStringLiteral(" organique"));
    click(child(form, "courseFormSave"));
    ASSERT_TRUE(waitForSnack(form, "Cours modifié avec succès"));
    const Json body = parse(server.requests("PUT", "/courses/c1000000-0000-4000-8000-000000000012").value(0).body);
    EXPECT_EQ(keysOf(body), QStringList({"title"}));  // the attachment the lists could not show stays
    EXPECT_EQ(text(body.at("title")), "Chimie organique");
}

TEST_F(CreateCourseFormTest, DegreeSchoolCascade_NoCombinationNoOption_SingleCreateSendsSchoolAndMax) {
    server.addCollection("/courses");
    // An empty combination list is not the same as none given. Here it is empty, and level 1 is
    // preselected yet offers no option; the second opening leaves it unset and "Sciences" can be
    // chosen.
    open({.classCombinations = QList<ClassCombinationModel>{}, .degreeSchoolId = QString::fromLatin1(kDegreeSchool),
          .embedded = true, .initialLevelId = 1});
    EXPECT_EQ(child<QLabel>(form, "courseFormTitle")->text(), "Nouveau cours");
    auto* optionCombo = child<QComboBox>(form, "courseOptionCombo");
    ASSERT_TRUE(optionCombo);
    EXPECT_EQ(optionCombo->count(), 0);
    EXPECT_FALSE(optionCombo->isEnabled());
    typeText(child<CustomTextField>(form, "courseTitleField")->lineEdit(), QStringLiteral("Chimie"));
    click(child(form, "courseFormSave"));
    EXPECT_EQ(child<QLabel>(form, "courseOptionError")->text(), "L'option est requise");
    EXPECT_TRUE(server.requests("POST", "/courses").isEmpty());
    // Deletion waits for the event loop, so the old form still exists when the next one opens.
    // Lookups are not confused, because open() points the member at the new form.
    form->deleteLater();

    // Reset so that the final count of 1 belongs to the second form alone.
    saved = 0;
    open({.degreeSchoolId = QString::fromLatin1(kDegreeSchool), .embedded = true});
    // The level comes first, as the options depend on it.
    chooseIn(QStringLiteral("courseLevelCombo"), QStringLiteral("7e"));
    chooseIn(QStringLiteral("courseOptionCombo"), QStringLiteral("Sciences"));
    typeText(child<CustomTextField>(form, "courseTitleField")->lineEdit(), QStringLiteral("Chimie"));
    auto* max = child<CustomTextField>(form, "coursePeriodMaxField");
    // Zero is refused on the field itself, with the same lower bound of 1 as the bulk rows. " 12 "
    // is then trimmed and sent as the number 12.
    typeText(max->lineEdit(), QStringLiteral("0"));
    click(child(form, "courseFormSave"));
    EXPECT_EQ(max->errorText(), "Entrez un nombre entier positif");
    max->lineEdit()->clear();
    typeText(max->lineEdit(), QStringLiteral(" 12 "));
    click(child(form, "courseFormSave"));
    ASSERT_TRUE(waitForSnack(form, "Cours créé avec succès"));
    EXPECT_EQ(saved, 1);
    const Json body = parse(server.requests("POST", "/courses").value(0).body);
    EXPECT_EQ(text(body.at("degree_school_id")), kDegreeSchool);
    EXPECT_EQ(body.at("period_max").to_number<qint64>(), 12);
    EXPECT_EQ(text(body.at("level_id")), kL1);
    EXPECT_EQ(text(body.at("title")), "Chimie");
    // Only the key is checked, as the form picks the value and the test cannot know it beforehand.
    EXPECT_TRUE(body.as_object().contains("uuid"));
}

// The close icon waits for a save on the wire: the answer is told and handed to the host, which
// shows the course (closed meanwhile, the course would be created unseen and typed again).
TEST_F(CreateCourseFormTest, CloseDuringASlowSave_WaitsForTheAnswer_ThenTheHostIsTold) {
    server.on("POST", "/courses", [](const RecordedRequest& r) {
        FakeResponse answer = FakeApiServer::json(envelope(parse(r.body)), 201);
        // The delay keeps the save pending long enough for the close click to land in the middle
        // of it.
        answer.delayMs = 300;
        return answer;
    });
    open({});
    chooseIn(QStringLiteral("courseClassCombo"), QStringLiteral("7e Sciences"));
    typeText(child<CustomTextField>(form, "courseTitleField")->lineEdit(), QStringLiteral("Chimie"));
    click(child(form, "courseFormSave"));
    // Checked before closing: if the save were already over, the rest would prove nothing about
    // waiting.
    ASSERT_TRUE(form->isSaving());
    click(child(form, "courseFormClose"));
    EXPECT_EQ(cancelled, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved == 1; }));
    // Looked up from the host rather than the form, since the host is what remains in view once
    // the save is handed over.
    EXPECT_EQ(snackText(&host), "Cours créé avec succès");
    EXPECT_EQ(server.count("POST", "/courses"), 1);
}

TEST_F(CreateCourseFormTest, Layout_HoldsAtPhoneTabletAndDesktopWidths) {
    open({.allowBulkCreate = true});
    // A chosen class and a second row fill the form out before it is measured, and the wait below
    // keeps a loading state from being measured instead.
    chooseIn(QStringLiteral("courseClassCombo"), QStringLiteral("7e Sciences"));
    click(child(form, "bulkAddRow"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isLoadingDomains(); }));
    // The helper returns the problems as text, so comparing with an empty list prints each one
    // found when the test fails.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

}  // namespace
