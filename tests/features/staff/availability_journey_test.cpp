// A teacher's weekly availability in the create sheet and in the agent detail, driven as a user
// does: a new teacher gets the full week and only a changed grid is sent; a stored week shows as
// configured; the last hour of a day makes it the rest day; an untouched grid saved by hand says
// nothing was saved; a day the server cannot name is refused by its name; a refused save after a
// creation is reported, not hidden.
#include "support/test_support.h"

#include "features/staff/presentation/pages/agent_detail_content.h"
#include "features/staff/presentation/pages/agents_page.h"
#include "features/staff/presentation/widgets/agent_edit_form.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include <QCheckBox>
#include <QTabBar>

#include "staff_journey_fixture.h"

namespace {

// These ids repeat the uuids that StaffBackEnd seeds for its two study days and two study hours.
// The tests compare them with what the page sends, so a change on one side needs the same change
// on the other.
const QString kLundi = QStringLiteral("d1000000-0000-4000-8000-000000000001");
const QString kMardi = QStringLiteral("d1000000-0000-4000-8000-000000000002");
const QString kH1 = QStringLiteral("e1000000-0000-4000-8000-000000000011");
const QString kH2 = QStringLiteral("e1000000-0000-4000-8000-000000000012");

class AvailabilityJourney : public StaffJourney {
protected:
    // The finder runs again at each poll because the section may not exist until a role is ticked
    // or a tab is opened. It counts as ready once loading is over and the study days are in. On a
    // timeout the last pointer found is returned, possibly null, so callers assert on it.
    AgentWeeklyAvailabilitySection* waitSection(const std::function<AgentWeeklyAvailabilitySection*()>& find) {
        AgentWeeklyAvailabilitySection* section = nullptr;
        TestSupport::waitUntil([&] {
            section = find();
            return section && !section->isLoading() && !section->studyDays().isEmpty();
        });
        return section;
    }
    // Rows are found by their position in the grid, not by day id: 0 is Lundi, 1 is Mardi, and 2
    // is the Samedi that one test adds.
    static QWidget* dayRow(QWidget* section, int index) {
        return section->findChild<QWidget*>(QStringLiteral("availabilityDay_%1").arg(index));
    }
    // A missing row or label gives an empty string, so a wait can poll this before the row exists.
    static QString daySubtitle(QWidget* section, int index) {
        QWidget* row = dayRow(section, index);
        auto* label = row ? row->findChild<QLabel*>("daySubtitle") : nullptr;
        return label ? label->text() : QString();
    }
    // EXPECT is used here because ASSERT needs a function that returns void. The null return lets
    // the calling test stop with its own ASSERT.
    AgentDetailContent* openAgent(AgentsPage& page, int row) {
        page.selectAgent(row);
        AgentDetailContent* detail = page.detail();
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        // Both conditions are needed: before the load starts the detail is not loading either, but
        // it has no agent yet.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return detail->agent().has_value() && !detail->isLoading(); }));
        return detail;
    }
};

TEST_F(AvailabilityJourney, NewTeacher_FullWeekUntouchedSendsNothingAndOneRestDaySendsTheRest) {
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    // The section is created by the teacher role; a fresh form has none.
    EXPECT_FALSE(form->availabilitySection());
    click(form, "role_enseignant");
    AgentWeeklyAvailabilitySection* section = waitSection([&] { return form->availabilitySection(); });
    ASSERT_TRUE(section);
    // Every day a working day, every hour ticked, days folded, no save of its own.
    EXPECT_EQ(daySubtitle(section, 0), "2/2 h cochée(s)");
    EXPECT_EQ(daySubtitle(section, 1), "2/2 h cochée(s)");
    // findChild also finds hidden widgets, so a null here means that a folded day has no hour
    // chips at all, not that they are out of sight.
    EXPECT_FALSE(dayRow(section, 0)->findChild<QPushButton*>("hourChip_0"));
    // The button exists but stays hidden, because in the sheet the week goes out with the form's
    // own save.
    EXPECT_FALSE(section->findChild<QPushButton*>("availabilitySave")->isVisible());

    // Mardi becomes the weekly rest day.
    auto* mardi = dayRow(section, 1)->findChild<QCheckBox*>("dayCheck");
    ASSERT_TRUE(mardi);
    mardi->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return daySubtitle(section, 1) == "Repos (hebdo)"; }));

    type(form, "lastNameField", "Mbala");
    type(form, "firstNameField", "Claire");
    // The length of the request log before the click; saveLog starts from there and so leaves out
    // everything sent while the sheet was opening.
    const int atSave = int(server.requests().size());
    click(form, "saveButton");
    // The message is awaited before the log is read, so that the whole chain of requests has
    // reached the server by then.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent créé avec succès"; }));
    // The week is read again just before it is written, as every edit.
    EXPECT_EQ(saveLog(atSave), (QStringList{"POST /user-degree-assignments/create-with-person",
                                            "GET /teacher-availabilities", "PUT /teacher-availabilities"}));
    // The client picks the new person's id and sends it with the creation. The availability must
    // be stored under that same id.
    const QString created = str(parse(server.requests("POST", "/user-degree-assignments/create-with-person").last().body),
                                "user_uuid");
    const JsonObject put = parse(server.requests("PUT", "/teacher-availabilities").last().body);
    EXPECT_EQ(str(put, "user_id"), created);
    EXPECT_EQ(str(put, "degree_school_id"), kDegreeSchool);
    // One working day with two hours gives two slots, Lundi with H1 and Lundi with H2. JSON arrays
    // compare in order, so the order of the hours counts too.
    EXPECT_EQ(put.at("slots"), (JsonArray{JsonObject{{"study_day_id", kLundi.toStdString()}, {"study_hour_id", kH1.toStdString()}},
                                          JsonObject{{"study_day_id", kLundi.toStdString()}, {"study_hour_id", kH2.toStdString()}}}));

    // A second teacher whose grid is left as it came: nothing is stored for them.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isCreateFormOpen() && !page->isLoading(); }));
    form = openForm(*page);
    ASSERT_TRUE(form);
    click(form, "role_enseignant");
    // The grid must have loaded before the save; otherwise the missing PUT would only show that
    // there was no grid, not that an untouched one is skipped.
    ASSERT_TRUE(waitSection([&] { return form->availabilitySection(); }));
    type(form, "lastNameField", "Kanku");
    type(form, "firstNameField", "Didier");
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isCreateFormOpen(); }));
    // The single PUT is the one from the first teacher.
    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 1);
}

TEST_F(AvailabilityJourney, RefusedAfterCreation_TheAgentExistsAndTheOrangeLineSaysWhatFailed) {
    backEnd.refuseAvailability = true;
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    click(form, "role_enseignant");
    AgentWeeklyAvailabilitySection* section = waitSection([&] { return form->availabilitySection(); });
    ASSERT_TRUE(section);
    // A change is needed here: an untouched grid sends no PUT, and the refusal would never be met.
    dayRow(section, 1)->findChild<QCheckBox*>("dayCheck")->click();
    type(form, "lastNameField", "Mbala");
    type(form, "firstNameField", "Claire");
    click(form, "saveButton");
    // The wait looks at the start of the message only, so that a wrong ending shows up in the
    // comparison below with its full text instead of as a timeout.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()).startsWith("Affectation OK"); }));
    EXPECT_EQ(snack(page.get()), "Affectation OK, mais disponibilités : Créneaux refusés par le serveur.");
    // The kind sets this partial success apart from a failed save, which the explicit save further
    // down reports as "error".
    EXPECT_EQ(snackKind(page.get()), "validation");
    // The refused week must not cause the creation to be sent a second time.
    EXPECT_EQ(server.count("POST", "/user-degree-assignments/create-with-person"), 1);
}

TEST_F(AvailabilityJourney, Detail_StoredWeekLastHourMakesARestDayAndTheRoleBringsTheTab) {
    // The key has to be the user id that the detail sends in its query, since the back end looks
    // the week up by it. Only Lundi with H1 is stored, so Lundi reads 1 of 2 and Mardi, with no
    // slot, reads as rest.
    backEnd.availabilities.insert(
        "a0000000-0000-4000-8000-000000000001",
        JsonObject{{"configured", true},
                   {"slots", JsonArray{JsonObject{{"study_day_id", kLundi.toStdString()}, {"study_hour_id", kH1.toStdString()}}}}});
    auto page = openPage();
    AgentDetailContent* detail = openAgent(*page, 0);  // agent, enseignant, caissier
    ASSERT_TRUE(detail);
    QTabBar* tabs = detail->tabBar();
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->isVisible());
    // Tab 1 holds the availability and tab 0 "Informations".
    tabs->setCurrentIndex(1);
    AgentWeeklyAvailabilitySection* section = waitSection([&] { return detail->availabilitySection(); });
    ASSERT_TRUE(section);
    EXPECT_EQ(server.requests("GET", "/teacher-availabilities").last().query.value("user_id"),
              "a0000000-0000-4000-8000-000000000001");
    auto* configured = section->findChild<QLabel*>("availabilityConfigured");
    ASSERT_TRUE(configured);
    EXPECT_TRUE(configured->isVisible());
    EXPECT_EQ(daySubtitle(section, 0), "1/2 h cochée(s)");
    EXPECT_EQ(daySubtitle(section, 1), "Repos (hebdo)");
    EXPECT_FALSE(section->findChild<QPushButton*>("availabilitySave")->isVisible());  // read-only outside edit mode

    click(detail, "editAgentButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section->findChild<QPushButton*>("availabilitySave")->isVisible(); }));
    // Lundi's only hour unticked: Lundi turns to the rest day.
    QPushButton* h1 = nullptr;
    // Row and chip are looked up afresh at each poll, and h1 keeps the last chip found. It must be
    // enabled before the click, because click() does nothing on a disabled button.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* row = dayRow(section, 0);
        h1 = row ? row->findChild<QPushButton*>("hourChip_0") : nullptr;
        return h1 && h1->isEnabled();
    }));
    h1->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return daySubtitle(section, 0) == "Repos (hebdo)"; }));
    // The label is read through the pointer taken before the edit, so this also relies on the
    // section keeping the same label while the grid changes.
    EXPECT_FALSE(configured->isVisible());

    // Unticking the teacher role takes the tab away and brings "Informations" back.
    tabs->setCurrentIndex(1);
    auto* teacherBox = detail->editForm()->findChild<QCheckBox*>("editRole_enseignant");
    ASSERT_TRUE(teacherBox);
    teacherBox->click();
    // There is no wait here: the tab bar has to react within the click itself.
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(AvailabilityJourney, ExplicitSave_UntouchedGridSaysNothingWasSavedAndAnUnnamedDayIsRefusedByName) {
    // Samedi has a numeric id but no uuid, unlike the two seeded days. It is added before the page
    // opens because the study-days route answers with the list as it stands when asked.
    backEnd.studyDays.push_back(boost::json::parse(R"({"id":6,"title":"Samedi","abbreviation":"SAM","order":6})"));
    auto page = openPage();
    AgentDetailContent* detail = openAgent(*page, 1);  // Mbuyi Awa: never configured, not a teacher
    ASSERT_TRUE(detail);
    click(detail, "editAgentButton");
    // Ticking the role is enough to bring the availability tab; the agent need not be saved as a
    // teacher first.
    detail->editForm()->findChild<QCheckBox*>("editRole_enseignant")->click();
    detail->tabBar()->setCurrentIndex(1);
    AgentWeeklyAvailabilitySection* section = waitSection([&] { return detail->availabilitySection(); });
    ASSERT_TRUE(section);
    // Two seeded days plus Samedi. The day without a uuid is shown in the grid and not dropped.
    ASSERT_EQ(section->studyDays().size(), 3);

    click(section, "availabilitySave");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snack(page.get()).isEmpty(); }));
    EXPECT_EQ(snack(page.get()), "Aucune modification des disponibilités à enregistrer.");
    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 0);

    // Mardi made the rest day: Samedi, which the server cannot name, is still ticked.
    dayRow(section, 1)->findChild<QCheckBox*>("dayCheck")->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return daySubtitle(section, 1) == "Repos (hebdo)"; }));
    click(section, "availabilitySave");
    // The wait is on the kind and not on any text, because the message of the previous save may
    // still be on screen.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKind(page.get()) == "error"; }));
    EXPECT_TRUE(snack(page.get()).contains("SAM · Samedi")) << snack(page.get()).toStdString();
    // The refusal holds back the whole week: Lundi's valid slots are not sent without Samedi's.
    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 0);

    // Samedi made a rest day too: the two weekdays' worth goes out.
    dayRow(section, 2)->findChild<QCheckBox*>("dayCheck")->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return daySubtitle(section, 2) == "Repos (hebdo)"; }));
    click(section, "availabilitySave");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Disponibilités enregistrées"; }));
    const JsonObject put = parse(server.requests("PUT", "/teacher-availabilities").last().body);
    // With Mardi and Samedi at rest, the two slots are Lundi's H1 and H2.
    EXPECT_EQ(put.at("slots").as_array().size(), 2u);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return section->findChild<QLabel*>("availabilityConfigured")->isVisible(); }));
}

// A number 1 or the text "true" does not count as configured; only the JSON boolean does. Slots
// that arrive as an object instead of an array are read as an empty list.
TEST(TeacherAvailabilityModel, OnlyTrueIsConfiguredAndSlotsAreTolerant) {
    auto read = [](const char* json) { return TeacherAvailabilityModel::fromJson(boost::json::parse(json).as_object()); };
    EXPECT_FALSE(read(R"({"configured":1})").configured);
    EXPECT_FALSE(read(R"({"configured":"true"})").configured);
    EXPECT_TRUE(read(R"({"configured":true})").configured);
    EXPECT_TRUE(read(R"({"slots":{}})").slotList.isEmpty());
    // Of the four entries, "x" is dropped because it is not an object, and the d1 slot without an
    // hour is kept, which leaves three. That incomplete slot adds no hour to d1, and d1 is listed
    // once among the days though two slots name it. Numeric ids become text: user 7 is "7" and
    // hour 3 is "3".
    const TeacherAvailabilityModel model =
        read(R"({"user_id":7,"slots":[{"study_day_id":"d1","study_hour_id":"h1"},{"study_day_id":"d1"},"x",
                 {"study_day_id":"d2","study_hour_id":3}]})");
    EXPECT_EQ(model.userId, "7");
    EXPECT_EQ(model.slotList.size(), 3);
    EXPECT_EQ(model.availableDayIds(), (QStringList{"d1", "d2"}));
    EXPECT_EQ(model.hourIdsForDay("d1"), QStringList{"h1"});
    EXPECT_EQ(model.hourIdsForDay("d2"), QStringList{"3"});
}

}  // namespace
