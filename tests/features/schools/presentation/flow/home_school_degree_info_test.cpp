// The school and section block of the navigation: what it shows from the app-wide holders, who
// may open "Sections de l'école", switching from the dialog, and the degree completed in the
// background.
#include "features/home/school_flow_fixture.h"

#include "features/schools/presentation/flow/home_school_degree_info.h"

#include <QDialog>

using namespace FlowData;

namespace {

// Returns a value, so it cannot use ASSERT_TRUE, which needs a void function. A text that does not
// parse is recorded as a failure and a null Json is returned, so the optional is not dereferenced
// while empty.
Json parsed(const QByteArray& text) {
    auto value = JsonText::parse(text);
    EXPECT_TRUE(value.has_value());
    return value ? *value : Json();
}

class HomeSchoolDegreeInfoTest : public SchoolFlowTest {
protected:
    // The base SetUp comes first because the route is added to the fixture it prepares. The two
    // degrees serve as the catalogue for the tests below that do not set their own.
    void SetUp() override {
        SchoolFlowTest::SetUp();
        server.onJson("GET", "/degrees", envelope(R"([{"id":110,"title":"Primaire"},{"id":111,"title":"Secondaire"}])"));
    }
    // Puts a working school and section into the app-wide holders, the school first since the
    // section belongs to it. Both changes are awaited, so a block mounted afterwards finds them
    // settled.
    void work(const QByteArray& schoolJson, const QByteArray& degreeSchoolJson) {
        TestSupport::await(rootSchool()->selectSchool(SchoolModel::fromJson(parsed(schoolJson))));
        TestSupport::await(rootDegreeSchool()->applyDegreeSchool(DegreeSchoolModel::fromJson(parsed(degreeSchoolJson))));
    }
    // The width decides the layout: the default 260 gives the full block and 180 the compact one.
    // info is replaced at each call and points at the latest block built here.
    HomeSchoolDegreeInfo* mountInfo(int width = 260) {
        info = new HomeSchoolDegreeInfo;
        navigator->push(info);
        stack->resize(width, 200);
        stack->show();
        return info;
    }
    // Reads the tool tip instead of the text shown in the label. A missing label gives an empty
    // string, so a comparison with a name simply fails and can be polled by waitUntil.
    QString fullText(const QString& name) const {
        auto* label = find<QLabel>(name);
        return label ? label->toolTip() : QString();
    }
    // Searches the top-level widgets of the application, because a dialog is a window of its own.
    // The visibility test leaves out a dialog that is closed but not yet deleted.
    QDialog* dialog() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    HomeSchoolDegreeInfo* info = nullptr;
};

TEST_F(HomeSchoolDegreeInfoTest, Staff_ArrowOnlyWithTwoAssignedSectionsOfThatSchool) {
    // Assignments from the cached user: one of another school, one written with a text
    // "school_id" (which does not count), then one or two of this school.
    const QByteArray otherSchool = degreeSchool(30, "e3e3e3e3-1111-4111-8111-111111111111", "Ailleurs", 2);
    const QByteArray textId = R"({"id":31,"title":"Texte","school_id":"1"})";
    for (const int assigned : {1, 2}) {
        // The list starts with three entries of which only section 10 counts, so the first pass
        // has one assigned section and no arrow. The second pass adds section 11 and reaches the
        // two that bring the arrow.
        QByteArray list = R"([{"degree_school":)" + otherSchool + R"(},{"degree_school":)" + textId +
                          R"(},{"degree_school":)" + degreeSchool(10, kDsUuid1, "EP Umoja") + "}";
        if (assigned == 2) list += R"(,{"degree_school":)" + degreeSchool(11, kDsUuid2, "Lycée", 1, "Secondaire") + "}";
        list += "]";
        signIn(R"({"id":77,"email":"agent@ecole.cd","degree_assignments":)" + list + "}");
        // The profile and the assignments give nothing: the cached user decides.
        server.onJson("GET", "/auth/me", R"({"message":"Panne"})", 500);
        server.onJson("GET", "/user-degree-assignments", envelope("[]"));
        work(school(1, kSchoolUuidA, "Lycée Umoja"), degreeSchool(10, kDsUuid1, "EP Umoja"));

        mountInfo();

        EXPECT_EQ(fullText("homeSchoolName"), "Lycée Umoja");
        EXPECT_EQ(fullText("homeDegreeSchoolLabel"), "Primaire");
        if (assigned == 2) {
            EXPECT_TRUE(TestSupport::waitUntil([this] { return find("homeDegreeSchoolArrow") != nullptr; }));
        } else {
            // The absence has to hold for a while: an arrow added late, after an answer has come
            // in, would slip past a single look.
            EXPECT_TRUE(TestSupport::staysTrue([this] { return find("homeDegreeSchoolArrow") == nullptr; }, 300));
        }
        EXPECT_FALSE(info->isCompact());
        navigator->replaceAll(new QWidget);
        // Delivers the pending deleteLater events now, so that a block waiting for deletion does
        // not live on into the next pass and react to its sign-in.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(HomeSchoolDegreeInfoTest, Manager_OpensDialog_SwitchesSection_AndGetsEditAndAdd) {
    signIn(R"({"id":900,"email":"owner@ecole.cd"})");
    mayManage = true;
    server.onJson("GET", "/schools/*/degrees",
                  envelope("[" + degreeSchool(10, kDsUuid1, "EP Umoja") + "," +
                           degreeSchool(11, kDsUuid2, "Secondaire", 1, "Secondaire") + "]"));
    work(school(1, kSchoolUuidA, "Lycée Umoja"), degreeSchool(10, kDsUuid1, "EP Umoja"));
    mountInfo();

    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("homeDegreeSchoolArrow") != nullptr; }));
    // The route was registered with a wildcard; asking for the exact path shows that the school's
    // uuid, and not its id 1, was used in the request.
    const QList<RecordedRequest> asked = server.requests("GET", "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().query.value("with"), "degree,school,addresses.city");

    ASSERT_TRUE(tap("homeDegreeSchoolRow"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return dialog() != nullptr; }));
    QDialog* d = dialog();
    // Entry 0 is section 10, the current one, so it alone has the check mark. Edit and add are
    // there because this user may manage the school.
    EXPECT_TRUE(d->findChild<QWidget*>("degreeSchoolEntryCheck_0"));
    EXPECT_FALSE(d->findChild<QWidget*>("degreeSchoolEntryCheck_1"));
    EXPECT_TRUE(d->findChild<QWidget*>("degreeSchoolEdit_1"));
    EXPECT_TRUE(d->findChild<QWidget*>("addDegreeSchoolButton"));
    // "EP Umoja" differs from its label "Primaire"; "Secondaire" equals its label: no subtitle.
    EXPECT_TRUE(d->findChild<QWidget*>("degreeSchoolEntrySubtitle_0"));
    EXPECT_FALSE(d->findChild<QWidget*>("degreeSchoolEntrySubtitle_1"));

    auto* second = d->findChild<QWidget*>("degreeSchoolEntry_1");
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    // The state is tested before it is dereferenced because the holder can be empty while the
    // switch is under way.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state() && rootDegreeSchool()->state()->id == 11; }));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return dialog() == nullptr; }));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return fullText("homeDegreeSchoolLabel") == "Secondaire"; }));
    // The selection drops the cached access: it is asked again.
    EXPECT_TRUE(TestSupport::waitUntil([this] { return server.requests("GET", "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees").size() == 2; }));
}

TEST_F(HomeSchoolDegreeInfoTest, ManagerWithoutSections_Tap_SaysNoneAvailable_NoDialog) {
    signIn(R"({"id":900,"email":"owner@ecole.cd"})");
    mayManage = true;
    server.onJson("GET", "/schools/*/degrees", envelope("[]"));
    work(school(1, kSchoolUuidA, "Lycée Umoja"), degreeSchool(10, kDsUuid1, "EP Umoja"));
    mountInfo();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("homeDegreeSchoolArrow") != nullptr; }));
    // A manager gets the arrow even with an empty list, so the tap has to be answered: a message
    // appears and no dialog opens.
    ASSERT_TRUE(tap("homeDegreeSchoolRow"));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return snack() == "Aucune section disponible pour votre compte."; }));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(HomeSchoolDegreeInfoTest, Student_LabelOnly_NarrowBlockIsCompact) {
    student = true;
    // The right to manage is on as well, to show that being a student outweighs it: no arrow, and
    // no request for the school's sections.
    mayManage = true;
    signIn(R"({"id":5,"email":"eleve@ecole.cd"})");
    work(school(1, kSchoolUuidA, "Lycée Umoja"), degreeSchool(10, kDsUuid1, "EP Umoja"));
    mountInfo(180);
    TestSupport::staysTrue([this] { return info->isCompact() && !find("homeDegreeSchoolArrow"); });
    EXPECT_TRUE(info->isCompact());
    EXPECT_FALSE(find("homeDegreeSchoolArrow"));
    EXPECT_EQ(server.requests("GET", "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees").size(), 0);
    EXPECT_EQ(fullText("homeSchoolName"), "Lycée Umoja");
}

TEST_F(HomeSchoolDegreeInfoTest, SectionWithoutDegree_CompletedFromTheSchoolsList) {
    signIn(R"({"id":77,"email":"agent@ecole.cd"})");
    server.onJson("GET", "/auth/me", envelope(R"({"id":77,"email":"agent@ecole.cd"})"));
    server.onJson("GET", "/user-degree-assignments", envelope("[]"));
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(10, kDsUuid1, "EP Umoja", 1, "Maternelle") + "]"));
    // This section has no "degree" member, so the block cannot name it at first. The school's list
    // holds the same section 10 with its degree, and the label becomes "Maternelle" once that
    // answer is in.
    work(school(1, kSchoolUuidA, "Lycée Umoja"),
         R"({"id":10,"uuid":")" + kDsUuid1 + R"(","title":"EP Umoja","school_id":1})");
    mountInfo();
    EXPECT_TRUE(TestSupport::waitUntil([this] { return fullText("homeDegreeSchoolLabel") == "Maternelle"; }));
}

TEST_F(HomeSchoolDegreeInfoTest, NothingChosen_EmptyBlock) {
    mountInfo();
    EXPECT_FALSE(find("homeSchoolName"));
    EXPECT_FALSE(find("homeDegreeSchoolRow"));
}

}  // namespace

TEST_F(HomeSchoolDegreeInfoTest, SessionEnded_NothingIsSentForIt) {
    // given the block of a signed-in agent, settled
    signIn(R"({"id":77,"email":"agent@ecole.cd"})");
    server.onJson("GET", "/auth/me", envelope(R"({"id":77})"));
    server.onJson("GET", "/user-degree-assignments", envelope("[]"));
    work(school(1, kSchoolUuidA, "Lycée Umoja"), degreeSchool(10, kDsUuid1, "EP Umoja"));
    mountInfo();
    // Waits until the block has sent its own requests. Without this, one of them could go out
    // after clearRequests and be counted against the signed-out period.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return server.count("GET", "/user-degree-assignments") > 0; }));

    // when the user signs out and the holders still change, or another block is built meanwhile
    TestSupport::await(TokenStorage::deleteToken());
    server.clearRequests();
    TestSupport::await(rootSchool()->selectSchool(SchoolModel::fromJson(parsed(school(2, kSchoolUuidB, "EP Amani")))));
    // Two triggers are tried without a token: the school change reaches the block already mounted,
    // and this second block starts from scratch. The short wait gives either of them time to send
    // something.
    navigator->push(new HomeSchoolDegreeInfo);
    QTest::qWait(150);

    // then no request goes out without a session
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().first().relativePath.toStdString();
}
