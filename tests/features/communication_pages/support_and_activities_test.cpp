// The customer support page, its settings with the registration alert e-mails, and the activity
// log opened from the dashboard, against the fake back end: contact links and copies, the exact
// PUT and POST bodies, a switch rolled back on a refusal, the delete confirmation, the activity
// routes with and without a degree school, filtering without a request, and the layout.
#include "core/network/network_test_fixture.h"
#include "core/utils/whatsapp_link.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"
#include "support/markup_audit.h"

#include "features/communication/presentation/state/activities_cubit.h"
#include "features/communication_pages/communication_pages_feature.h"
#include "features/communication_pages/presentation/pages/all_activities_page.h"
#include "features/communication_pages/presentation/pages/customer_support_page.h"
#include "features/communication_pages/presentation/pages/customer_support_settings_page.h"

#include "features/home/presentation/pages/dashboard_page.h"
#include "features/home/presentation/widgets/home_content_router.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json.h"
#include "core/widgets/search_bar.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

namespace {

QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Gives a QPointer because callers look at the dialog again after closing it, when it may already
// be deleted. It is null if no visible dialog of that name appears in time.
QPointer<QDialog> openDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// isVisibleTo(root) also leaves out labels whose parent inside root is hidden, and does not depend
// on root itself being on screen. The lists compared by the tests rely on findChildren giving the
// rows in the order they were added.
QStringList visibleTexts(QWidget* root, const QString& name) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(name))
        if (l->isVisibleTo(root)) out << l->text();
    return out;
}

class SupportPagesTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        new QVBoxLayout(&host);
        host.resize(1280, 900);
    }
    // Runs even when an ASSERT ended the test early, so the static link base and clock overrides
    // cannot leak into the next test.
    void TearDown() override {
        server.stop();
        WhatsAppLink::setBaseForTests(std::nullopt);
        AllActivitiesPage::setNowForTests(std::nullopt);
        NetworkTest::TearDown();
    }
    // Adding the page to the layout makes host its parent and owner, so a test may create it with
    // a bare new. The pointer keeps its own type for the calls that follow.
    template <typename T>
    T* show(T* page) {
        host.layout()->addWidget(page);
        host.show();
        return page;
    }
    // Declared ahead of host, so the window and the pages in it are destroyed first.
    FakeApiServer server;
    QWidget host;
};

// Null when there is no widget of that name; most callers dereference the result at once, so the
// name must exist on the page.
QWidget* card(QWidget* page, const char* name) { return page->findChild<QWidget*>(QLatin1String(name)); }

TEST_F(SupportPagesTest, SupportPage_ContactsOpenAndCopy_AiCardRule) {
    // A fixed base makes the expected chat link independent of how the build is configured.
    WhatsAppLink::setBaseForTests(QStringLiteral("https://wa.example/"));
    server.onJson(
        "GET", "/customer-support",
        R"({"success":true,"data":{"whatsapp":"081-234-5678","phone":" 0 81 234 5678 ","email":"  aide@veltra.example ",)"
        R"("ai_available":false,"ai_message":"<b>Bientôt</b> disponible"}})");
    auto* page = show(new CustomerSupportPage);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    QWidget* phone = card(page, "supportCardPhone");
    ASSERT_TRUE(phone);
    // The card shows the number as entered, with only the outer spaces removed. The links use the
    // normalised form instead: 0 81 234 5678 becomes 0812345678, and its leading 0 is replaced by
    // 243, which gives 243812345678.
    EXPECT_EQ(phone->findChild<QLabel*>("supportValue")->text(), "0 81 234 5678");
    auto& launcher = FakePlugins::get().urlLauncher;
    QTest::mouseClick(phone->findChild<QPushButton*>("supportAction"), Qt::LeftButton);
    QTest::mouseClick(card(page, "supportCardWhatsApp")->findChild<QPushButton*>("supportAction"), Qt::LeftButton);
    QTest::mouseClick(card(page, "supportCardEmail")->findChild<QPushButton*>("supportAction"), Qt::LeftButton);
    // Asserted before the entries are indexed. They come in click order, phone first, and only the
    // tel link puts a plus sign before the number.
    ASSERT_EQ(launcher.launched.size(), 3);
    EXPECT_EQ(launcher.launched[0].toString(), "tel:+243812345678");
    EXPECT_EQ(launcher.launched[1].toString(), "https://wa.example/243812345678");
    EXPECT_EQ(launcher.launched[2].toString(), "mailto:aide@veltra.example");

    QTest::mouseClick(card(page, "supportCardEmail")->findChild<QToolButton*>("supportCopy"), Qt::LeftButton);
    EXPECT_EQ(FakePlugins::get().sharing.copied, QStringList{"aide@veltra.example"});
    EXPECT_EQ(snackText(page), "Adresse email copié dans le presse-papiers");

    // From here the fake launcher reports failure, which the page must turn into a message instead
    // of ignoring the click.
    launcher.answer = false;
    QTest::mouseClick(phone->findChild<QPushButton*>("supportAction"), Qt::LeftButton);
    EXPECT_EQ(snackText(page), "Impossible d'ouvrir le lien");

    // The badge belongs to the unavailable assistant: ai_available is false here, and the next
    // test expects no badge when it is true.
    QWidget* ai = card(page, "supportAiCard");
    EXPECT_TRUE(ai->findChild<QLabel*>("supportAiBadge"));
    EXPECT_EQ(ai->findChild<QLabel*>("supportAiMessage")->text(), "<b>Bientôt</b> disponible");
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(page), QStringList());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(SupportPagesTest, SupportPage_NumbersAbsentValuesAndFailure) {
    // Everything but digits is dropped first, then a leading 0 is replaced by 243. So +243 81 234
    // 5678 loses only its plus sign and spaces, 81 234 has no leading 0 and stays 81234, and abc
    // leaves nothing.
    const struct {
        const char* value;
        const char* digits;
    } numbers[] = {
        {"0 81 234 5678", "243812345678"}, {"+243 81 234 5678", "243812345678"}, {"81 234", "81234"}, {"abc", ""}};
    for (const auto& n : numbers)
        EXPECT_EQ(CustomerSupportPage::normalizedNumber(QString::fromLatin1(n.value)), n.digits) << n.value;

    // Two kinds of missing contact at once: the phone is only spaces, while the WhatsApp number
    // and the address are not in the answer at all. All three must end up as a dash with both
    // buttons disabled.
    server.onJson("GET", "/customer-support",
                  R"({"success":true,"data":{"phone":"   ","ai_available":true,"ai_message":""}})");
    auto* page = show(new CustomerSupportPage);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    for (const char* name : {"supportCardWhatsApp", "supportCardPhone", "supportCardEmail"}) {
        EXPECT_EQ(card(page, name)->findChild<QLabel*>("supportValue")->text(), "—") << name;
        EXPECT_FALSE(card(page, name)->findChild<QToolButton*>("supportCopy")->isEnabled()) << name;
        EXPECT_FALSE(card(page, name)->findChild<QPushButton*>("supportAction")->isEnabled()) << name;
    }
    // With the assistant available the badge is gone, and the empty ai_message gives way to the
    // page's built-in sentence.
    EXPECT_FALSE(card(page, "supportAiCard")->findChild<QLabel*>("supportAiBadge"));
    EXPECT_EQ(card(page, "supportAiCard")->findChild<QLabel*>("supportAiMessage")->text(),
              "Notre assistant IA sera bientôt disponible pour répondre à vos questions 24h/24.");

    // The answer claims success but has no data object. The page must treat that as a failed load
    // and show its error panel, not a page of dashes. Registering the route again replaces the
    // earlier answer.
    server.onJson("GET", "/customer-support", R"({"success":true})");
    TestSupport::await(page->reload());
    EXPECT_TRUE(page->findChild<QWidget*>("supportError")->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>("supportErrorText")->text(), "Impossible de charger le service client");
}

TEST_F(SupportPagesTest, SupportPage_WhatsAppOpensTheStandardChatLink_EnabledOnlyWhenOneCanBeMade) {
    struct Case {
        std::optional<QString> base;  // none: the build's own address
        const char* value;
        const char* opened;  // nullptr: "Ouvrir" disabled
    };
    // The digits are appended straight to the base, whose own path is kept, as the second case
    // shows. The first value, 0812-345-678, loses its dashes and has its 0 replaced by 243.
    const QList<Case> cases{
        {std::nullopt, "0812-345-678", "https://wa.me/243812345678"},
        {QStringLiteral("https://chat.example/base/"), "+243 81 234 5678", "https://chat.example/base/243812345678"},
        {QString(), "0812345678", nullptr},                     // the build turned the link off
        {QStringLiteral("http://chat.example/"), "0812345678", nullptr},  // never a plain-http link
        {std::nullopt, "WhatsApp", nullptr},                    // a value without any digit
    };
    auto& launcher = FakePlugins::get().urlLauncher;
    for (const Case& c : cases) {
        // Set before the page is built, because the state of the open button depends on the base
        // in force.
        WhatsAppLink::setBaseForTests(c.base);
        // Emptied for each case so that the expected size of one counts this case's click alone.
        launcher.launched.clear();
        server.onJson("GET", "/customer-support",
                      QByteArray(R"({"success":true,"data":{"whatsapp":")") + c.value + R"("}})");
        auto* page = show(new CustomerSupportPage);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
        auto* open = card(page, "supportCardWhatsApp")->findChild<QPushButton*>("supportAction");
        EXPECT_EQ(open->isEnabled(), c.opened != nullptr) << c.value;
        // Copying needs only a non-blank value, so it stays possible in all five cases, even where
        // no link can be made.
        EXPECT_TRUE(card(page, "supportCardWhatsApp")->findChild<QToolButton*>("supportCopy")->isEnabled());
        if (c.opened) {
            QTest::mouseClick(open, Qt::LeftButton);
            ASSERT_EQ(launcher.launched.size(), 1) << c.value;
            EXPECT_EQ(launcher.launched.first().toString(), QString::fromLatin1(c.opened));
        }
        // Deleting the widget also takes it out of the layout and of host's children, so the next
        // case starts with an empty window.
        delete page;
    }
}

// Adds a back end that remembers: a PUT changes the stored settings and later GETs see the change.
// The alert e-mails live in a collection of their own. The handlers run on the server's thread, so
// settings is touched under the mutex from the moment they are registered.
class SettingsJourney : public SupportPagesTest {
protected:
    void SetUp() override {
        SupportPagesTest::SetUp();
        // Filled before the handlers are registered, so no lock is needed here.
        settings = JsonText::parse(
                       QByteArray(R"({"whatsapp":"0812345678","phone":"0999","email":"support@veltra.example",)"
                                  R"("ai_available":false,"ai_message":"Bientôt","updated_at":"2026-03-05T10:15:00"})"))
                       ->as_object();
        server.on("GET", "/customer-support", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return FakeApiServer::json(envelope(settings));
        });
        server.on("PUT", "/customer-support", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // The object check has to come first, because get_object() does not verify the type. A
            // body that is not a JSON object changes no field.
            const std::optional<Json> body = JsonText::parse(r.body);
            if (body && body->is_object())
                for (const auto& kv : body->get_object()) settings[kv.key()] = kv.value();
            // A fixed later time: the label can only move from 5 to 6 March if the page takes the
            // date from the server after saving.
            settings["updated_at"] = "2026-03-06T09:00:00";
            return FakeApiServer::json(envelope(settings));
        });
        FakeCollectionOptions options;
        // Refuses only writes to the alert e-mails; the contact form's PUT has its own handler
        // above and is not affected by refusePut.
        options.beforeWrite = [this](const RecordedRequest& r) -> std::optional<FakeResponse> {
            if (refusePut && r.method == "PUT")
                return FakeApiServer::json(R"({"success":false,"message":"Modification refusée"})", 422);
            return std::nullopt;
        };
        // The active flag comes once as the number 1 and once as the string "0", so the page has
        // to read both forms. The first row has no name, which decides what its subtitle shows.
        server.addCollection(
            "/registration-alert-emails",
            {JsonText::parse(
                 QByteArray(
                     R"({"id":1,"uuid":"ae000000-0000-4000-8000-000000000001","email":"direction@veltra.example","is_active":1})"))
                 ->as_object(),
             JsonText::parse(
                 QByteArray(
                     R"({"id":2,"uuid":"ae000000-0000-4000-8000-000000000002","email":"veille@veltra.example","name":"Veille","is_active":"0"})"))
                 ->as_object()},
            options);
        // Registered after the collection so that it takes over the list request and wraps the
        // rows as data.items. The rows are still read from the collection each time, so additions
        // and deletions show up in the next list.
        server.on("GET", "/registration-alert-emails", [this](const RecordedRequest&) {
            JsonArray items;
            for (const JsonObject& row : server.collectionRows("/registration-alert-emails")) items.push_back(row);
            JsonObject data;
            data["items"] = std::move(items);
            return FakeApiServer::json(envelope(data));
        });
    }
    // Wraps a payload in the success and data envelope used by the fixed answers too.
    static QByteArray envelope(const JsonObject& data) {
        JsonObject out;
        out["success"] = true;
        out["data"] = data;
        return JsonText::toString(out).toUtf8();
    }
    // Guards settings between the GET and PUT handlers.
    std::mutex mutex;
    JsonObject settings;
    // While true, a PUT on an alert e-mail is answered with 422 and nothing is stored.
    bool refusePut = false;
};

TEST_F(SettingsJourney, ContactsForm_ValidatesThenPutsTheTrimmedFields) {
    auto* page = show(new CustomerSupportSettingsPage);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->findChild<QLineEdit*>("settingsEmail")->text(), "support@veltra.example");
    EXPECT_EQ(page->findChild<QLabel*>("settingsUpdatedAt")->text(), "Dernière mise à jour : 05/03/2026 10:15");

    // A value without an at sign must stop the save in the form itself: the error label appears
    // and no PUT is counted.
    page->findChild<QLineEdit*>("settingsEmail")->setText("pas-une-adresse");
    QTest::mouseClick(page->findChild<QPushButton*>("settingsSave"), Qt::LeftButton);
    EXPECT_TRUE(page->findChild<QLabel*>("settingsEmailError")->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>("settingsEmailError")->text(), "Adresse email invalide");
    EXPECT_EQ(server.count("PUT", "/customer-support"), 0);

    // A blank address is allowed, unlike a malformed one. It is trimmed to an empty string, which
    // differs from the stored value and is therefore sent to clear it; the phone number goes the
    // same way.
    page->findChild<QLineEdit*>("settingsEmail")->setText("   ");
    page->findChild<QLineEdit*>("settingsPhone")->setText("  ");
    page->findChild<QCheckBox*>("settingsAiAvailable")->setChecked(true);
    page->findChild<QPlainTextEdit*>("settingsAiMessage")->setPlainText("  Posez vos questions  ");
    QTest::mouseClick(page->findChild<QPushButton*>("settingsSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Configuration enregistrée avec succès"; }));
    // The fields changed, trimmed; the WhatsApp number left as it was is not sent.
    EXPECT_EQ(server.requests("PUT", "/customer-support").value(0).body.toStdString(),
              R"({"phone":"","email":"","ai_available":true,"ai_message":"Posez vos questions"})");
    // The new time comes from the server's answer to the save, since the form has no field for it.
    EXPECT_EQ(page->findChild<QLabel*>("settingsUpdatedAt")->text(), "Dernière mise à jour : 06/03/2026 09:00");
}

TEST_F(SettingsJourney, AlertEmails_AddToggleRollbackAndDelete) {
    auto* page = show(new CustomerSupportSettingsPage);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    ASSERT_EQ(page->alerts().size(), 2);
    EXPECT_TRUE(page->alerts()[0].isActive);  // the number 1
    // A row with a name shows the name, and one without shows its state: the first is nameless and
    // active, the second is called Veille.
    EXPECT_EQ(visibleTexts(page, "alertSubtitle"), (QStringList{"Actif", "Veille"}));

    page->findChild<QLineEdit*>("alertEmail")->setText("pas valide");
    QTest::mouseClick(page->findChild<QPushButton*>("alertAdd"), Qt::LeftButton);
    EXPECT_EQ(snackText(page), "Saisissez une adresse e-mail valide");
    page->findChild<QLineEdit*>("alertEmail")->setText(" nouvelles@veltra.example ");
    QTest::mouseClick(page->findChild<QPushButton*>("alertAdd"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "E-mail d'alerte ajouté"; }));
    // The address is trimmed, a new entry starts active, and no name key is sent. The body is
    // compared as text, so the order of the keys counts as well.
    EXPECT_EQ(server.requests("POST", "/registration-alert-emails").value(0).body,
              R"({"email":"nouvelles@veltra.example","is_active":true})");
    ASSERT_EQ(page->alerts().size(), 3);
    EXPECT_TRUE(page->findChild<QLineEdit*>("alertEmail")->text().isEmpty());
    // The list in memory already has three entries, but the new card may be laid out a little
    // later, hence the poll on what is visible.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return visibleTexts(page, "alertSubtitle").value(2) == "Actif"; }));

    // A refused switch comes back to what is stored.
    refusePut = true;
    QCheckBox* first = nullptr;
    // Found by the alertId property, since nothing promises which card findChildren gives first
    // after the list was rebuilt.
    for (QWidget* c : page->findChildren<QWidget*>("alertCard"))
        if (c->property("alertId").toString() == "ae000000-0000-4000-8000-000000000001")
            first = c->findChild<QCheckBox*>("alertSwitch");
    ASSERT_TRUE(first);
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Modification refusée"; }));
    EXPECT_TRUE(page->alerts()[0].isActive);
    // The request did go out with the new value, and only with that one key; it is the 422 that
    // makes the page return to active.
    EXPECT_EQ(server.requests("PUT", "/registration-alert-emails/ae000000-0000-4000-8000-000000000001").value(0).body,
              R"({"is_active":false})");

    // Delete: declined, nothing; confirmed, gone.
    QToolButton* remove = nullptr;
    // Searches anew on every poll and clears the pointer first, because cards are rebuilt when the
    // list changes and an earlier button may no longer exist. It runs again after the declined
    // deletion for the same reason.
    const auto findRemove = [&] {
        remove = nullptr;
        for (QWidget* c : page->findChildren<QWidget*>("alertCard"))
            if (c->isVisible() && c->property("alertId").toString() == "ae000000-0000-4000-8000-000000000002")
                remove = c->findChild<QToolButton*>("alertDelete");
        return remove != nullptr;
    };
    ASSERT_TRUE(TestSupport::waitUntil(findRemove));
    QTest::mouseClick(remove, Qt::LeftButton);
    QPointer<QDialog> confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->findChild<QLabel*>("dialogTitle")->text(), "Supprimer cet e-mail ?");
    QTest::mouseClick(confirm->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    // The first dialog must be gone before the second deletion starts, or openDialog() could find
    // the old one and the confirmation would be clicked there.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !confirm || !confirm->isVisible(); }));
    EXPECT_EQ(server.count("DELETE", "/registration-alert-emails/ae000000-0000-4000-8000-000000000002"), 0);
    ASSERT_TRUE(TestSupport::waitUntil(findRemove));
    QTest::mouseClick(remove, Qt::LeftButton);
    confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "E-mail d'alerte supprimé"; }));
    // Two seeded rows plus the one added, less the one deleted. The single DELETE counted below
    // also confirms that the declined attempt sent nothing.
    EXPECT_EQ(page->alerts().size(), 2);
    EXPECT_EQ(server.count("DELETE", "/registration-alert-emails/ae000000-0000-4000-8000-000000000002"), 1);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(SettingsJourney, AlertListFailure_FormStillShownWithAMessage) {
    // Replaces the list route from SetUp, while the contact settings still load normally. One
    // failed request of the two must not keep the page loading or hide the form.
    server.onJson("GET", "/registration-alert-emails", R"({"success":false,"message":"Accès refusé"})", 403);
    auto* page = show(new CustomerSupportSettingsPage);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));
    EXPECT_TRUE(page->findChild<QWidget*>("settingsForm")->isVisible());
    EXPECT_TRUE(page->findChild<QLabel*>("alertEmpty")->isVisible());
    EXPECT_TRUE(snackText(page).startsWith("E-mails d'alerte inscription : ")) << snackText(page).toStdString();
    // The second argument says whether a blank value passes. A domain without a dot (a@b) and a
    // doubled at sign are refused, and spaces around a good address are ignored.
    EXPECT_TRUE(CustomerSupportSettingsPage::isValidEmail("  ", true));
    EXPECT_FALSE(CustomerSupportSettingsPage::isValidEmail("a@b", true));
    EXPECT_FALSE(CustomerSupportSettingsPage::isValidEmail("a@@b.c", true));
    EXPECT_TRUE(CustomerSupportSettingsPage::isValidEmail(" a@b.c ", false));
}

// Built on empty lookups and exposing emitState(), so a test decides the selected degree school
// directly instead of having the cubit load it.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    // Passing nullopt stands for no degree school selected.
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// Each row lacks more than the one before. The first is complete; the second has a subject without
// a usable name and a causer with only an id; the third has neither subject nor causer, and an
// event the page has no label for. The list is nested as data inside data.
const QByteArray kActivities = R"({"success":true,"data":{"data":[
  {"id":1,"log_name":"student","event":"created","created_at":"2026-03-05T08:00:00","subject":{"first_name":"Grâce","last_name":"Mbuyi"},"causer":{"name":"Jean Caissier"}},
  {"id":2,"log_name":"degree","event":"deleted","created_at":"2026-03-04T10:00:00","subject_id":5,"subject":{"code":"X"},"causer_id":9,"causer":{}},
  {"id":3,"log_name":"payment","event":"exported","description":"Export des paiements","created_at":"2026-03-05T09:59:40"}]},"meta":{"total":3}})";

TEST_F(SupportPagesTest, ActivityLog_FromTheDashboard_RoutesFilterAndBack) {
    // Fixes the ages shown further down: 08:00 the same day is 2 hours ago, 10:00 the day before
    // is exactly 24 hours and so 1 day, and 09:59:40 is 20 seconds and counts as just now.
    AllActivitiesPage::setNowForTests(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    server.onJson("GET", "/activities", kActivities);
    server.onJson("GET", "/activities/degree-school/*", R"({"success":true,"data":[]})");
    ActivitiesCubit cubit;
    Scope::provide<ActivitiesCubit>(&host, &cubit);
    // Puts a real dashboard on the home entry, so the log is reached through its button as a user
    // would reach it and not by creating the page directly.
    ShellRegistry::registerPage(MenuId::home,
                                [](const HomeRouteContext&) { return new DashboardPage(false, std::nullopt, {}); });
    CommunicationPagesFeature::registerAll();
    auto* router = show(new HomeContentRouter);
    router->setSelectedIndex(0);
    QPushButton* open = nullptr;
    // The button is looked up on each poll, since the dashboard may create it late; the assignment
    // inside the condition keeps the pointer for the click below.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (open = router->findChild<QPushButton*>("dashboardAllActivities")) && open->isVisible(); }));
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(router->showAllActivities());
    AllActivitiesPage* page = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return (page = router->findChild<AllActivitiesPage*>()) && !page->isLoading() &&
               server.count("GET", "/activities") == 1;
    }));
    // The dashboard behind reads other things meanwhile: the log's own request, by its path.
    const RecordedRequest first = server.requests("GET", "/activities").constFirst();
    EXPECT_EQ(first.query.value("page"), "1");
    EXPECT_EQ(first.query.value("days"), "7");
    EXPECT_EQ(first.query.value("per_page"), "100");
    EXPECT_EQ(visibleTexts(page, "activityTitle"),
              (QStringList{"Création de l'élève", "Suppression de la section", "Export des paiements"}));
    // Fallbacks in order: first and last name, then the id as "Ressource #5", then the bare word
    // when there is no id. The author line falls back the same way, from name to id to unknown.
    EXPECT_EQ(visibleTexts(page, "activitySubject"), (QStringList{"Grâce Mbuyi", "Ressource #5", "Ressource"}));
    EXPECT_EQ(visibleTexts(page, "activityBy"),
              (QStringList{"Par Jean Caissier • Il y a 2 heures", "Par Utilisateur #9 • Il y a 1 jour",
                           "Par Utilisateur inconnu • À l'instant"}));
    // An event without a label of its own keeps its raw name, so "exported" is shown as received.
    EXPECT_EQ(visibleTexts(page, "activityChip"), (QStringList{"Créé", "Supprimé", "exported"}));

    // The event choice and the search filter at once, with no request.
    auto* event = page->findChild<QComboBox*>("activitiesEvent");
    // Chosen by the stored data and not by the visible label. The signal is raised by hand because
    // setCurrentIndex() does not emit activated.
    event->setCurrentIndex(event->findData("deleted"));
    emit event->activated(event->currentIndex());
    EXPECT_EQ(visibleTexts(page, "activityTitle"), QStringList{"Suppression de la section"});
    event->setCurrentIndex(0);
    emit event->activated(0);
    // Ignores case and looks beyond the title: the word occurs only in the name of the first row's
    // author.
    page->findChild<CustomSearchBar*>("activitiesSearch")->field()->setText("CAISSIER");
    EXPECT_EQ(visibleTexts(page, "activityTitle"), QStringList{"Création de l'élève"});
    page->findChild<CustomSearchBar*>("activitiesSearch")->field()->setText("zzz");
    EXPECT_EQ(page->findChild<QLabel*>("activitiesEmptyText")->text(), "Aucune activité ne correspond à vos filtres");
    // Still the one request from opening the page: choice and search work on the rows already
    // loaded.
    EXPECT_EQ(server.count("GET", "/activities"), 1);

    // Unlike the two filters, the period is a parameter of the request, so changing it loads the
    // list again, this time with 30 days.
    auto* period = page->findChild<QComboBox*>("activitiesPeriod");
    period->setCurrentIndex(period->findData(30));
    emit period->activated(period->currentIndex());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/activities") == 2 && !page->isLoading(); }));
    EXPECT_EQ(server.requests("GET", "/activities").constLast().query.value("days"), "30");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());

    // The search bar's filter button opens the dialog under its title.
    QTest::mouseClick(page->findChild<CustomSearchBar*>("activitiesSearch")->filterButton(), Qt::LeftButton);
    QDialog* filters = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return (filters = page->findChild<QDialog*>("activitiesFilterDialog")) && filters->isVisible();
    }));
    auto* filtersTitle = filters->findChild<QLabel*>("activitiesFilterTitle");
    ASSERT_TRUE(filtersTitle);
    EXPECT_EQ(filtersTitle->text(), "Filtres");
    EXPECT_TRUE(filtersTitle->isVisible());
    filters->reject();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !filters->isVisible(); }));

    QTest::mouseClick(page->findChild<QToolButton*>("activitiesBack"), Qt::LeftButton);
    EXPECT_FALSE(router->showAllActivities());
    // The registry and the slots are shared by the whole process, so what this test registered is
    // removed before another test can meet it.
    ShellRegistry::clear();
    HomeShellSlots::instance().reset();
}

TEST_F(SupportPagesTest, ActivityLog_WithADegreeSchool_AndAFailure) {
    ManualDegreeSchoolCubit degreeSchools;
    // Selected before the page exists, so that its very first load already takes the degree
    // school's route, with the uuid and not the id in the path.
    degreeSchools.set(DegreeSchoolModel::fromJson(
        *JsonText::parse(QByteArray(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})"))));
    Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
    ActivitiesCubit cubit;
    Scope::provide<ActivitiesCubit>(&host, &cubit);
    server.onJson("GET", "/activities/degree-school/*", R"({"success":false,"message":"Section inconnue"})", 404);
    auto* page = show(new AllActivitiesPage({}));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/activities/degree-school/9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f") == 1 &&
               !page->isLoading();
    }));
    // This route is called without the paging parameter that the general list sends.
    EXPECT_FALSE(server.last()->query.contains("page"));
    EXPECT_EQ(page->findChild<QLabel*>("activitiesErrorText")->text(), "Erreur: Section inconnue");

    // The route now answers properly, so the retry button alone has to clear the error. An empty
    // list with no filter set has its own wording, different from the text shown when filters
    // match nothing.
    server.onJson("GET", "/activities/degree-school/*", R"({"success":true,"data":[]})");
    QTest::mouseClick(page->findChild<QPushButton*>("activitiesRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->findChild<QLabel*>("activitiesEmptyText")->isVisible(); }));
    EXPECT_EQ(page->findChild<QLabel*>("activitiesEmptyText")->text(), "Aucune activité récente");
}

TEST(AllActivitiesPageTest, TimeAgo_ByWholeUnits) {
    const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
    // Units are cut off, not rounded: 25 hours is 1 day, and 2 days needs the full 48 hours. The
    // singular and plural forms change between 1 and 2, and under a minute there is no number at
    // all.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{30, "À l'instant"},           {60, "Il y a 1 minute"},      {120, "Il y a 2 minutes"},
                 {2 * 3600, "Il y a 2 heures"}, {25 * 3600, "Il y a 1 jour"}, {48 * 3600, "Il y a 2 jours"},
                 {-600, "À l'instant"}};
    // The seconds are subtracted from now, so -600 gives a moment ten minutes in the future, as a
    // server clock running ahead would; it reads as just now and not as a negative age.
    for (const auto& c : cases)
        EXPECT_EQ(AllActivitiesPage::timeAgo(now.addSecs(-c.seconds), now), QString::fromUtf8(c.text)) << c.seconds;
}

}  // namespace
