// The holders tab: active holders (in any letter case) before the history, the add dialog's teacher
// list from both role listings, the create body, a failed teacher list said in the dialog with a
// retry, and a deactivation only after its confirmation.
#include "features/course_workspace_tabs/workspace_tabs_test_support.h"

#include "features/course_workspace_tabs/presentation/widgets/course_holders_tab.h"

#include "core/widgets/eliding_label.h"
#include "core/widgets/two_line_item_delegate.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QSignalSpy>
#include <QToolButton>

using namespace WorkspaceTabs;

namespace {

// Drives the holders tab through its buttons, dialogs and labels, with a fake server behind it.
// The fixture gives the tab a context and the right to manage, and tests hand it holders through
// setHolders. Teachers come from the server instead: opening the add dialog loads them, with one
// request per role. A write that succeeds is announced by holdersChanged, so tests wait for that
// signal before they read the recorded requests.
const QString kTeacherUuid = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kOtherTeacherUuid = QStringLiteral("22222222-2222-4222-8222-222222222222");

CourseHolderModel holder(const char* json) { return CourseHolderModel::fromJson(object(json)); }

// Reads the full text, since a narrow label may show it cut. findChildren walks the widget tree in
// child order, so the lists compared below also check the order of the cards.
QStringList texts(QWidget* root, const QString& name) {
    QStringList out;
    for (auto* l : root->findChildren<ElidingLabel*>(name)) out << l->fullText();
    return out;
}

class CourseHoldersTabTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        server.addCollection(QStringLiteral("/course-holders"),
                             {object(R"({"id":1,"uuid":"h0000000-0000-4000-8000-000000000001","status":"active"})")});
        tab.setContext(context());
        tab.setCanManage(true);
        tab.resize(800, 600);
        tab.show();
    }
    // A test can end with the add dialog still open, as the one on the failed teacher list does;
    // such dialogs are closed before the base class finishes.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        NetworkTest::TearDown();
    }

    // Both role listings share one path and differ in the role query: teacher gets the second
    // list, another role the first. The handler copies both byte arrays, as it runs after this
    // call has returned. Called after another answer was set for the path, it takes over, which
    // lets a failed load succeed on retry.
    void routeTeachers(const QByteArray& enseignant, const QByteArray& teacher) {
        server.on(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments/degree-school/*"),
                  [=](const RecordedRequest& r) {
                      return FakeApiServer::json(
                          r.query.value(QStringLiteral("role")) == QLatin1String("teacher") ? teacher : enseignant);
                  });
    }

    // Declared before the tab so that it is destroyed after it: the tab never outlives the server
    // its requests go to.
    FakeApiServer server;
    CourseHoldersTab tab;
};

TEST_F(CourseHoldersTabTest, Holders_ActiveInAnyCaseFirst_HistoryWithDate_UnknownNamesAndClasses) {
    tab.setHolders(
        {holder(R"({"id":1,"status":"Active","class_room_id":"a0000000-0000-4000-8000-00000000000a",
                                "teacher":{"person":{"first_name":"Awa","last_name":"Diallo"},"email":"awa@ecole.test"}})"),
         holder(R"({"id":2,"teacher":{}})"), holder(R"({"id":3,"status":"inactive","updated_at":"pas une date",
                                "school_year":{"id":9,"title":"2024-2025"},"teacher":{"name":"<b>Jean</b> Kabila"}})")},
        false, std::nullopt);
    // Three holders give 2 active and 1 past: Active is matched without regard to case, and holder
    // 2, which has no status at all, counts as active too.
    EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("holdersCountLine"))->text(),
              QStringLiteral("2 actif(s) · 1 dans l'historique"));
    ASSERT_TRUE(child<QLabel>(&tab, QStringLiteral("holdersActiveCaption")));
    ASSERT_TRUE(child<QLabel>(&tab, QStringLiteral("holdersHistoryCaption")));
    EXPECT_EQ(texts(&tab, QStringLiteral("holderName")),
              (QStringList{"Awa Diallo", "Non renseigné", "<b>Jean</b> Kabila"}));
    // A holder's own school year wins, as 2024-2025 does for holder 3; the others show the year of
    // the tab's context. A class that is not given shows as a dash.
    EXPECT_EQ(texts(&tab, QStringLiteral("holderContext")),
              (QStringList{"2025-2026 · A", "2025-2026 · —", "2024-2025 · —"}));
    // One holder has an e-mail and one a date, so a single label of each is expected, not blank
    // ones for the rest. A date that cannot be parsed is shown as it came.
    EXPECT_EQ(texts(&tab, QStringLiteral("holderEmail")), QStringList{"awa@ecole.test"});
    EXPECT_EQ(texts(&tab, QStringLiteral("holderUpdatedAt")), QStringList{"pas une date"});
    EXPECT_EQ(tab.findChildren<QToolButton*>(QStringLiteral("holderDeactivate")).size(), 2);
    // Names come from the server, so markup in them must appear as typed: holder 3 keeps its b
    // tags as visible characters.
    for (auto* name : tab.findChildren<ElidingLabel*>(QStringLiteral("holderName")))
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

TEST_F(CourseHoldersTabTest, Add_TeachersFromBothRoles_PostsActiveHolderAndAsksReload) {
    routeTeachers(QByteArray(R"({"success":true,"data":[
            {"user":{"uuid":")") +
                      kTeacherUuid.toUtf8() + R"(","name":"Awa Diallo","email":"awa@ecole.test"}},
            {"user":{"id":17,"name":"Sans UUID"}}]})",
                  QByteArray(R"({"success":true,"data":[
            {"user":{"uuid":")") +
                      kTeacherUuid.toUtf8() + R"(","name":"Doublon"}},
            {"user":{"id":")" +
                      kOtherTeacherUuid.toUtf8() + R"(","email":"prof@ecole.test","person":{}}}]})");
    QSignalSpy changed(&tab, &CourseHoldersTab::holdersChanged);
    click(child<QToolButton>(&tab, QStringLiteral("holdersAddButton")));
    QDialog* d = dialog(QStringLiteral("addCourseHolderDialog"));
    ASSERT_TRUE(d);
    auto* teachers = child<QComboBox>(d, QStringLiteral("holderTeacherCombo"));
    ASSERT_TRUE(teachers);
    // Four entries become two. The first teacher is in both listings and keeps the name from the
    // first, not Doublon; the user with id 17 has no UUID and is left out; the last one has its
    // UUID under id and, having no name, goes by its e-mail.
    EXPECT_EQ(tab.teachers(),
              (QList<HolderTeacherRow>{{kTeacherUuid, "Awa Diallo", QStringLiteral("awa@ecole.test")},
                                       {kOtherTeacherUuid, "prof@ecole.test", QStringLiteral("prof@ecole.test")}}));
    EXPECT_EQ(teachers->count(), 2);
    // Each teacher's e-mail on the second line of the pop-up, which tells two namesakes apart.
    ASSERT_TRUE(qobject_cast<TwoLineItemDelegate*>(teachers->itemDelegate()));
    EXPECT_EQ(teachers->itemData(0, TwoLineItemDelegate::SubtitleRole).toString(), "awa@ecole.test");
    const QStyleOptionViewItem option;
    EXPECT_GT(teachers->itemDelegate()->sizeHint(option, teachers->model()->index(0, 0)).height(),
              QStyledItemDelegate().sizeHint(option, teachers->model()->index(0, 0)).height());

    click(child<QPushButton>(d, QStringLiteral("holderDialogAdd")));  // nothing chosen yet
    EXPECT_EQ(child<QLabel>(d, QStringLiteral("holderTeacherError"))->text(),
              QStringLiteral("Veuillez sélectionner un enseignant"));
    EXPECT_TRUE(d->isVisible());
    teachers->setCurrentIndex(0);
    auto* classes = child<QComboBox>(d, QStringLiteral("holderClassCombo"));
    ASSERT_TRUE(classes);
    classes->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it itself.
    emit classes->activated(1);  // class B for the holder, the workspace keeps its class
    click(child<QPushButton>(d, QStringLiteral("holderDialogAdd")));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; }));
    const auto posts = server.requests(QStringLiteral("POST"), QStringLiteral("/course-holders"));
    ASSERT_EQ(posts.size(), 1);
    const JsonObject body = parse(posts[0].body).as_object();
    EXPECT_EQ(sortedKeys(posts[0].body), (QStringList{"class_room_id", "course_id", "degree_school_id",
                                                      "school_year_id", "status", "user_id", "uuid"}));
    EXPECT_EQ(text(body, "status"), QStringLiteral("active"));
    EXPECT_EQ(text(body, "user_id"), kTeacherUuid);
    EXPECT_EQ(text(body, "class_room_id"), kClassBUuid);
    EXPECT_EQ(text(body, "course_id"), kCourseUuid);
    EXPECT_TRUE(JsonParse::isUuid(text(body, "uuid")));
    EXPECT_EQ(snackText(&tab), QStringLiteral("Titulaire de cours ajouté avec succès"));
    // One request per role for the whole test: choosing a class and saving must not load the
    // teachers again.
    EXPECT_EQ(server.count(QStringLiteral("GET"),
                           QStringLiteral("/user-degree-assignments/degree-school/") + kDegreeSchoolUuid),
              2);
}

TEST_F(CourseHoldersTabTest, TeacherListFails_DialogSaysSoAndRetryFillsIt) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments/degree-school/*"),
                  R"({"success":false,"message":"Service indisponible"})", 500);
    click(child<QToolButton>(&tab, QStringLiteral("holdersAddButton")));
    QDialog* d = dialog(QStringLiteral("addCourseHolderDialog"));
    ASSERT_TRUE(d);
    auto* error = child<QLabel>(d, QStringLiteral("holderTeachersError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Impossible de charger les enseignants : ")));

    routeTeachers(
        QByteArray(R"({"success":true,"data":[{"user":{"uuid":")") + kTeacherUuid.toUtf8() + R"(","name":"Awa"}}]})",
        R"({"success":true,"data":[]})");
    // Retry works inside the open dialog. The second role now returns an empty list, so the single
    // teacher of the first makes the count 1.
    click(child<QPushButton>(d, QStringLiteral("holderTeachersRetry")));
    auto* teachers = child<QComboBox>(d, QStringLiteral("holderTeacherCombo"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return teachers->count() == 1; }));
    EXPECT_FALSE(error->isVisible());
}

TEST_F(CourseHoldersTabTest, Deactivate_OnlyAfterYes_SendsInactiveStatusOnly) {
    tab.setHolders(
        {holder(
            R"({"id":1,"uuid":"h0000000-0000-4000-8000-000000000001","status":"active","teacher":{"name":"Awa"}})")},
        false, std::nullopt);
    QSignalSpy changed(&tab, &CourseHoldersTab::holdersChanged);
    click(child<QToolButton>(&tab, QStringLiteral("holderDeactivate")));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Désactiver le titulaire"), false, &question));
    EXPECT_EQ(question, QStringLiteral("Voulez-vous désactiver Awa pour cette classe ? L'assignation restera visible "
                                       "dans l'historique."));
    // Watched for 150 ms, because a request sent by mistake could arrive a little after the click.
    // Requests of any kind count, so handing holders to the tab must not cause a fetch either.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.requests().isEmpty(); }, 150));

    click(child<QToolButton>(&tab, QStringLiteral("holderDeactivate")));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Désactiver le titulaire"), true));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; }));
    const auto puts =
        server.requests(QStringLiteral("PUT"), QStringLiteral("/course-holders/h0000000-0000-4000-8000-000000000001"));
    ASSERT_EQ(puts.size(), 1);
    // Compared byte for byte: sending the whole holder back could overwrite fields changed
    // elsewhere in the meantime.
    EXPECT_EQ(puts[0].body, QByteArray(R"({"status":"inactive"})"));
    EXPECT_EQ(snackText(&tab), QStringLiteral("Titulaire désactivé"));
}

TEST_F(CourseHoldersTabTest, WithoutRight_ReadOnly_EmptyClassSaysSo) {
    tab.setCanManage(false);
    tab.setHolders({holder(R"({"id":1,"status":"active"})")}, false, std::nullopt);
    // The two buttons are withheld differently: the add button exists but is hidden, while the
    // deactivate button is not created at all, so the second check expects null.
    EXPECT_FALSE(child<QToolButton>(&tab, QStringLiteral("holdersAddButton"))->isVisible());
    EXPECT_FALSE(child<QToolButton>(&tab, QStringLiteral("holderDeactivate")));
    tab.setHolders({}, false, std::nullopt);
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("holdersEmpty"))->isVisible());
    EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("holdersCountLine"))->text(),
              QStringLiteral("0 actif(s) · 0 dans l'historique"));
    // The third argument is an error text; with it set, the error label is expected although the
    // list is as empty as before.
    tab.setHolders({}, false, QStringLiteral("Impossible de récupérer les titulaires de cours"));
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("holdersError"))->isVisible());
}

TEST_F(CourseHoldersTabTest, Layout_HoldsAt390_800_1280) {
    // One active and one past holder, with a long name and e-mail, so both sections are laid out
    // when the tab is narrowed.
    tab.setHolders(
        {holder(
             R"({"id":1,"status":"active","teacher":{"name":"Marie-Claire Mbuyi Kalonji","email":"marie-claire.mbuyi@ecole-exemple.test"}})"),
         holder(R"({"id":2,"status":"inactive","updated_at":"2025-03-01T10:00:00Z","teacher":{"name":"Paul"}})")},
        false, std::nullopt);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());
}

}  // namespace
