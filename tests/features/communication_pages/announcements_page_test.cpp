// The announcements page as a school's manager meets it, against a stateful fake back end: the
// creation journey (rich body, one class and one teacher picked, the exact POST, the list after it,
// the form reopened empty, the PDF read back), editing (the announcement's own recipients shown
// read-only, the exact PUT, a refusal keeping the text), deletion, a degree-school change
// overtaking a slow list and reloading the candidates, the search sent once, a late save that
// never clears a form opened since, plain-text server texts and the layout at three widths.
#include "core/media/pdf_test_helpers.h"
#include "core/network/network_test_fixture.h"
#include "support/layout_check.h"
#include "support/markup_audit.h"

#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication/presentation/widgets/announcement_card.h"
#include "features/communication_pages/presentation/pages/announcements_page.h"
#include "features/communication_pages/presentation/widgets/announcement_form.h"
#include "features/communication_pages/presentation/widgets/announcement_recipient_picker.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/quill_editor.h"
#include "core/widgets/search_bar.h"

#include <boost/json.hpp>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fake handlers compare the requested section with kSectionA and treat other values as section
// B. kClassA must stay equal to the class uuid in the class-rooms-context answer, since the
// creation test expects it in the POST.
constexpr const char* kSectionA = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kSectionB = "7c1d2e3f-0000-4e5b-8c6d-1a2b3c4d5e60";
constexpr const char* kClassA = "c1a55000-0000-4000-8000-00000000000a";

// Lets a test change the current degree school at a chosen moment: the lookups are left empty and
// set() emits the state directly.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// Both sections come out with the same numeric id, 3, so the uuid is what tells them apart. Code
// that compared ids would miss the change from A to B.
DegreeSchoolModel section(const char* uuid, const char* title) {
    return DegreeSchoolModel::fromJson(*JsonText::parse(
        QStringLiteral(
            R"({"id":3,"uuid":"%1","title":"%2","school":{"id":1,"name":"Complexe Scolaire Lumière"},"degree":{"id":2,"title":"Secondaire"}})")
            .arg(QLatin1String(uuid), QString::fromUtf8(title))
            .toUtf8()));
}

JsonObject row(const QByteArray& json) { return JsonText::parse(json)->as_object(); }

// Gives an empty string while no snack bar is shown, so it can be polled inside waitUntil before
// the message appears.
QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Text extracted from a PDF can have blanks and line breaks where the layout put them, so they are
// removed before comparing; expected pieces must be written without blanks too.
QString squeezed(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Waits until a visible widget of type T has this object name, since dialogs may appear after the
// click that asks for them. The outcome of the wait is carried by the pointer: null means it timed
// out, so callers assert on it before use.
template <typename T = QDialog>
T* openDialog(const QString& name) {
    T* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// Sends a real mouse click to the middle of the row. visualRect is in viewport coordinates, so the
// click goes to the viewport and not to the list itself. The ASSERT leaves this helper alone; the
// calling test goes on.
void clickRow(QListView* list, int row) {
    ASSERT_TRUE(list);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Keys come in the order the object holds them, so comparing with a list checks their order and
// that no extra key was sent. The key is a view with its own length, which is why the size is
// passed along.
QStringList keysOf(const JsonObject& object) {
    QStringList keys;
    for (const auto& kv : object) keys << QString::fromUtf8(kv.key().data(), int(kv.key().size()));
    return keys;
}

// Holds one page on a host widget in front of a fake back end that remembers its writes. SetUp
// prepares the token, the section and the routes but builds no page: a test calls open() first,
// and page is null until then. Tests may then replace a route or flip refuseWrites to change what
// the next request meets.
class AnnouncementsJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The token and the section are stored before a page exists, because its very first
        // request must already carry both in its headers.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        TokenStorage::setDegreeSchoolUuid(QString::fromLatin1(kSectionA));
        cubit.set(section(kSectionA, "Humanités"));
        // The page finds the cubit through the host's scope, so it is provided, with a section
        // already set, before open() creates the page under that host.
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
        FakeCollectionOptions options;
        // Runs at each write and reads refuseWrites at that moment, so a test can refuse one save
        // and accept the next. A response answers in place of the collection; nullopt lets the
        // write through.
        options.beforeWrite = [this](const RecordedRequest&) -> std::optional<FakeResponse> {
            return refuseWrites ? std::optional<FakeResponse>(FakeApiServer::json(
                                      R"({"success":false,"message":"Le titre est trop long"})", 422))
                                : std::nullopt;
        };
        // The collection is stateful: a created announcement shows in the next list and a deleted
        // one is gone. The seeded title holds markup on purpose of the plain-text checks, and
        // content is a JSON text inside a string, hence the doubled escapes.
        server.addCollection(
            "/announcements",
            {row(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","title":"Rentrée <b>scolaire</b>",
                                      "content":"[{\"insert\":\"Bienvenue à tous\\n\"}]","created_at":"2026-03-01T08:00:00",
                                      "degree_school":{"id":3,"title":"Humanités"},
                                      "recipients":[{"recipient_type":"App\\Models\\ClassRoom","recipient":{"type":"class_room","title":"A","level":{"title":"6e"}}}]})")},
            options);
        server.onJson(
            "GET", "/school-years/current",
            R"({"success":true,"data":{"id":7,"uuid":"aaaaaaaa-0000-4000-8000-000000000007","title":"2025-2026"}})");
        // Section A has a complete student and one with an empty name and "N/A" as number, which
        // exercises the replacements. Section B has a single student, so the list size alone tells
        // which section was loaded.
        server.on("GET", "/students", [](const RecordedRequest& r) {
            const bool a = r.query.value("degree_school_id") == QLatin1String(kSectionA);
            return FakeApiServer::json(
                a ? QByteArray(R"({"success":true,"data":[
                {"id":901,"uuid":"5e000000-0000-4000-8000-000000000901","person":{"full_name":"Grâce Mbuyi"},"student_id":{"registration_number":"MAT-42"},
                 "registrations":[{"id":1,"school_year_id":7,"class_room_id":41,"class_room":{"id":41,"title":"A","level_id":6,"option_id":2}}]},
                {"id":902,"uuid":"5e000000-0000-4000-8000-000000000902","person":{"full_name":""},"student_id":{"registration_number":"N/A"}}]})")
                  : QByteArray(
                        R"({"success":true,"data":[{"id":950,"uuid":"5e000000-0000-4000-8000-000000000950","person":{"full_name":"Élève de B"}}]})"));
        });
        // Level, option and letter are separate here; the picker's name for the class, "6e
        // Scientifique A", has to be put together from them. Section B has no class at all.
        server.on("GET", "/academic-structure/class-rooms-context", [](const RecordedRequest& r) {
            const bool a = r.query.value("degree_school_id") == QLatin1String(kSectionA);
            return FakeApiServer::json(a ? QByteArray(R"({"success":true,"data":{
                "class_rooms":[{"id":41,"uuid":"c1a55000-0000-4000-8000-00000000000a","title":"A","level_id":6,"option_id":2,
                                "level":{"id":6,"title":"6e"},"option":{"id":2,"title":"Scientifique"}}],
                "options":[{"id":2,"uuid":"0b000000-0000-4000-8000-000000000002","title":"Scientifique"}]}})")
                                         : QByteArray(R"({"success":true,"data":{"class_rooms":[],"options":[]}})"));
        });
        // User 77 holds two courses and must be offered once; user 78 has no name. Three rows
        // therefore give two candidates. last_page equals current_page, so this is the whole list.
        server.on("GET", "/course-holders", [](const RecordedRequest& r) {
            const bool a = r.query.value("degree_school_id") == QLatin1String(kSectionA);
            return FakeApiServer::json(
                a ? QByteArray(R"({"success":true,"data":{"current_page":1,"last_page":1,"per_page":100,"data":[
                {"id":1,"user_id":77,"teacher":{"id":77,"name":"Marie Kabila","email":"marie@ecole.test"}},
                {"id":2,"user_id":77,"teacher":{"id":77,"name":"Marie Kabila","email":"marie@ecole.test"}},
                {"id":3,"user_id":78,"teacher":{"id":78}}]}})")
                  : QByteArray(R"({"success":true,"data":{"current_page":1,"last_page":1,"data":[]}})"));
        });
        // The layout has to exist before open(), which adds the page through host.layout().
        new QVBoxLayout(&host);
        host.resize(1280, 900);
    }
    void TearDown() override {
        // The server stops first, so nothing is answered during the clean-up. The section uuid is
        // static state that would otherwise reach the next test, and the base class comes last.
        server.stop();
        TokenStorage::setDegreeSchoolUuid(std::nullopt);
        NetworkTest::TearDown();
    }
    void open() {
        page = new AnnouncementsPage(&host, true);
        host.layout()->addWidget(page);
        host.show();
        // Both conditions are needed: the request may be counted before its answer is handled, and
        // a page that has not yet sent it may not be loading either.
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return server.count("GET", "/announcements") >= 1 && !page->isLoading(); }));
    }
    QList<AnnouncementCard*> cards() const {
        return page->findChild<QWidget*>("announcementsList")->findChildren<AnnouncementCard*>();
    }
    // Returns null when no visible card has the title, so it doubles as a condition to wait on
    // after a reload. The comparison uses the model's title, not the text drawn on the card.
    AnnouncementCard* cardTitled(const QString& title) const {
        for (AnnouncementCard* c : cards())
            if (c->announcement().title == title && c->isVisible()) return c;
        return nullptr;
    }
    // Reaches a menu entry by its object name without opening the menu. A missing card, menu or
    // entry gives null.
    QAction* action(AnnouncementCard* card, const QString& name) const {
        auto* menu = card ? card->findChild<QToolButton*>("announcementMenu") : nullptr;
        return menu && menu->menu() ? menu->menu()->findChild<QAction*>(name) : nullptr;
    }
    int gets() const { return server.count("GET", "/announcements"); }
    // Take gets() before the action and ask for one more: an idle page still showing the old list
    // then does not pass for a finished reload.
    bool settled(int count) const { return gets() >= count && !page->isLoading(); }

    FakeApiServer server;
    bool refuseWrites = false;
    ManualDegreeSchoolCubit cubit;
    // Declared after the server and the cubit, so it is destroyed before them: the page, its
    // child, goes while both still exist.
    QWidget host;
    AnnouncementsPage* page = nullptr;
};

TEST_F(AnnouncementsJourney, Create_ClassAndTeacher_ExactPost_ListedAfter_FormReopensEmpty_PdfReadBack) {
    open();
    // The very first request is checked whole: page size, section, sort order and the headers
    // taken from the stored token and section.
    const RecordedRequest first = server.requests("GET", "/announcements").value(0);
    EXPECT_EQ(first.query.value("per_page"), "15");
    EXPECT_EQ(first.query.value("degree_school_id"), kSectionA);
    EXPECT_EQ(first.query.value("only_main"), "false");
    EXPECT_EQ(first.query.value("sort_by"), "created_at");
    EXPECT_EQ(first.query.value("sort_direction"), "desc");
    EXPECT_EQ(first.header("Authorization"), "Bearer jeton");
    EXPECT_EQ(first.header("X-Degree-School-Id"), kSectionA);

    AnnouncementsPage::showAddForm();
    AnnouncementForm* form = page->form();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>("announcementFormTitle")->text(), "FICHE DE CRÉATION DU COMMUNIQUÉ");
    // The blanks around the title are typed on purpose of the check on the POST, where they must
    // be gone.
    QTest::keyClicks(form->titleField(), " Journee portes ouvertes ");
    QTextEdit* body = form->editor()->textEdit();
    body->setFocus();
    // Bold as a writer types it: Ctrl+B before the word and after it.
    QTest::keyClick(body, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(body, "Programme");
    QTest::keyClick(body, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_Return);
    QTest::keyClicks(body, "Visite des classes");
    // The button acts on the paragraph holding the cursor, the second one, so the first line must
    // stay out of the list.
    QTest::mouseClick(form->editor()->findChild<QToolButton*>("quillBulletList"), Qt::LeftButton);

    QTest::mouseClick(form->findChild<QPushButton*>("announcementAddRecipients"), Qt::LeftButton);
    // A QPointer, because the dialog may be deleted once closed; it then reads as null, which the
    // wait after validation accepts as closed.
    QPointer<AnnouncementRecipientPicker> picker = openDialog<AnnouncementRecipientPicker>("recipientPickerDialog");
    ASSERT_TRUE(picker);
    // The candidates are requested from the server and arrive later, so nothing in the lists can
    // be read or clicked before this wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->candidates().students.size() == 2; }));
    // Teachers once each, a nameless one by "N/A"; a student without name nor matricule is "Élève".
    ASSERT_EQ(page->candidates().users.size(), 2);
    EXPECT_EQ(page->candidates().users[1].name, "N/A");
    EXPECT_EQ(page->candidates().students[1].name, "Élève");
    // The text "N/A" sent as a registration number is read as no number at all.
    EXPECT_FALSE(page->candidates().students[1].registrationNumber);
    EXPECT_EQ(page->candidates().classRooms.value(0).name, "6e Scientifique A");
    // Students are asked for without pagination, in one answer, and course holders with their
    // teacher, from which the staff candidates are made.
    EXPECT_EQ(server.requests("GET", "/students").value(0).query.value("paginate"), "false");
    EXPECT_EQ(server.requests("GET", "/course-holders").value(0).query.value("with"), "teacher");
    clickRow(picker->findChild<QListView*>("recipientClassList"), 0);
    // Row 0 is Marie Kabila, user 77, whose id must come back as the second recipient of the POST.
    clickRow(picker->findChild<QListView*>("recipientUserList"), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->selection().entries().size() == 2; }));
    QTest::mouseClick(picker->findChild<QPushButton*>("recipientPickerValidate"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !picker || !picker->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->findChildren<QWidget*>("recipientChip").size() == 2; }));

    // Counted before the click, since the reload after the save has to be told from the list
    // already received.
    const int before = gets();
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Annonce créée avec succès"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(before + 1); }));
    ASSERT_EQ(server.count("POST", "/announcements"), 1);
    const RecordedRequest post = server.requests("POST", "/announcements").value(0);
    EXPECT_EQ(post.header("Authorization"), "Bearer jeton");
    EXPECT_EQ(post.header("X-Degree-School-Id"), kSectionA);
    const JsonObject sent = JsonText::parse(post.body)->as_object();
    // Five keys in this order and no other.
    EXPECT_EQ(keysOf(sent), (QStringList{"uuid", "title", "content", "degree_school_id", "recipients"}));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(sent, "uuid")));
    EXPECT_EQ(JsonParse::asText(sent, "title"), QString("Journee portes ouvertes"));
    EXPECT_EQ(JsonParse::asText(sent, "degree_school_id"), QString(kSectionA));
    // The content travels as a string holding the delta. The line break after "Programme" has no
    // format, so it joins the plain text after it: "\nVisite des classes". The bullet belongs to
    // the line and therefore sits on the break that ends it, the last "\n".
    EXPECT_EQ(JsonParse::asText(sent, "content"),
              QString(R"([{"insert":"Programme","attributes":{"bold":true}},{"insert":"\nVisite des classes"},)"
                      R"({"insert":"\n","attributes":{"list":"bullet"}}])"));
    const JsonArray& recipients = sent.at("recipients").as_array();
    ASSERT_EQ(recipients.size(), 2u);
    // A class is identified by its uuid and has no further key. The teacher below is identified by
    // the user number, sent as text, and gets a uuid of its own, so the two shapes are checked
    // apart.
    EXPECT_EQ(JsonText::toString(recipients[0]),
              QString(R"({"recipient_type":"App\\Models\\ClassRoom","recipient_id":")") + kClassA + "\"}");
    const JsonObject teacher = recipients[1].as_object();
    EXPECT_EQ(keysOf(teacher), (QStringList{"recipient_type", "recipient_id", "uuid"}));
    EXPECT_EQ(JsonParse::asText(teacher, "recipient_type"), QString("App\\Models\\User"));
    EXPECT_EQ(JsonParse::asText(teacher, "recipient_id"), QString("77"));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(teacher, "uuid")));

    // The next list holds it, with the recipients in short on its card.
    AnnouncementCard* created = cardTitled("Journee portes ouvertes");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->findChild<QLabel*>("announcementCardRecipients")->text(), "À : Classe et Personnel");
    // A successful save leaves nothing chosen for the next announcement.
    EXPECT_FALSE(form->isVisible());
    AnnouncementsPage::showAddForm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(page->selection().isEmpty());
    // The chips may leave a moment after the form reopens. An empty list passes at once, otherwise
    // the wait gives them time to go.
    EXPECT_TRUE(form->findChildren<QWidget*>("recipientChip").isEmpty() ||
                TestSupport::waitUntil([&] { return form->findChildren<QWidget*>("recipientChip").isEmpty(); }));
    AnnouncementsPage::showAddForm();

    // "Imprimer" on the card gives the announcement's PDF.
    created->setExpanded(true);
    QTest::mouseClick(created->findChild<QPushButton*>("announcementPrint"), Qt::LeftButton);
    AppPdfPreviewDialog* preview = nullptr;
    // The preview is looked for by type among the top-level windows; preview stays null if the
    // wait runs out, which the assertion after it catches.
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) preview = d;
        return preview != nullptr;
    });
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->fileName(), "Journee portes ouvertes.pdf");
    // The document loads after the dialog shows, so its text can be read once there is at least
    // one page.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->pageCount() >= 1; }));
    const QString text = squeezed(preview->document()->getAllText(0).text());
    // The answer carries no section, so the letterhead takes the document's replacements.
    for (const char* piece : {"ÉcoleProgrammescolaireCycle", "Destinataire(s):Classe,Personnel",
                              "COMMUNIQUÉ:Journeeportesouvertes", "Programme", "Visitedesclasses"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << " in " << text.toStdString();
    preview->close();
}

TEST_F(AnnouncementsJourney, Edit_OwnRecipientsReadOnly_RefusalKeepsText_ExactPut_ThenDelete) {
    open();
    AnnouncementCard* card = cardTitled("Rentrée <b>scolaire</b>");
    ASSERT_TRUE(card);
    // The seeded title contains <b>, and no label may render it as markup.
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(page), QStringList());
    action(card, "announcementActionEdit")->trigger();
    AnnouncementForm* form = page->form();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>("announcementFormTitle")->text(), "FICHE DE MODIFICATION DU COMMUNIQUÉ");
    EXPECT_EQ(form->titleField()->text(), "Rentrée <b>scolaire</b>");
    EXPECT_EQ(form->editor()->plainText(), "Bienvenue à tous");
    EXPECT_EQ(form->findChild<QPushButton*>("announcementSave")->text(), "MODIFIER");
    // Recipients cannot be changed on an existing announcement: the button is hidden and a
    // read-only block names them instead. "6e A" is the level title followed by the class title
    // from the recipient's own data, not from the picker's candidates.
    EXPECT_FALSE(form->findChild<QPushButton*>("announcementAddRecipients")->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("announcementRecipientsReadOnly")->isVisible());
    EXPECT_EQ(form->findChild<QLabel*>("announcementRecipientsList")->text(), "6e A");
    EXPECT_FALSE(form->findChild<QLabel*>("announcementRecipientsNote")->text().isEmpty());

    form->titleField()->setText("Rentrée des classes");
    // From here the fake answers writes with a 422 and a message. The form must show that message
    // and keep both the title and the body, so the user can correct and send again.
    refuseWrites = true;
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->findChild<QLabel*>("announcementFormError")->isVisible(); }));
    EXPECT_EQ(form->findChild<QLabel*>("announcementFormError")->text(), "Le titre est trop long");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->titleField()->text(), "Rentrée des classes");
    EXPECT_EQ(form->editor()->plainText(), "Bienvenue à tous");

    refuseWrites = false;
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Annonce modifiée avec succès"; }));
    // The refused attempt is recorded as well, so the accepted PUT is the last one.
    const RecordedRequest put = server.requests("PUT", "/announcements/a0000000-0000-4000-8000-000000000001").last();
    // The title changed, with the section it is published in.
    EXPECT_EQ(put.body.toStdString(),
              R"({"degree_school_id":")" + std::string(kSectionA) + R"(","title":"Rentrée des classes"})");  // the title changed, alone
    // The card with the new title comes from the reloaded list; waiting for the page to be idle
    // too keeps the next step from acting on a list about to be replaced.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return cardTitled("Rentrée des classes") != nullptr && !page->isLoading(); }));

    // Deletion: "Annuler" sends nothing, "Supprimer" deletes and reloads.
    action(cardTitled("Rentrée des classes"), "announcementActionDelete")->trigger();
    QPointer<QDialog> confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    // The dialog must be gone before it is opened again, otherwise the search by name could return
    // the first one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !confirm || !confirm->isVisible(); }));
    EXPECT_EQ(server.count("DELETE", "/announcements/a0000000-0000-4000-8000-000000000001"), 0);
    action(cardTitled("Rentrée des classes"), "announcementActionDelete")->trigger();
    confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    // Taken after the dialog opened and before confirming, so the one extra GET can be put down to
    // the deletion.
    const int before = gets();
    QTest::mouseClick(confirm->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Annonce supprimée avec succès"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(before + 1); }));
    EXPECT_EQ(server.count("DELETE", "/announcements/a0000000-0000-4000-8000-000000000001"), 1);
    // The deleted announcement was the single one in the collection, so the page must now show its
    // empty state.
    EXPECT_TRUE(page->findChild<QWidget*>("announcementsEmpty")->isVisible());
}

TEST_F(AnnouncementsJourney, DegreeSchoolChange_OvertakesSlowList_AndReloadsTheCandidates) {
    open();
    // Candidates of section A, one of them chosen.
    AnnouncementsPage::showAddForm();
    QTest::mouseClick(page->form()->findChild<QPushButton*>("announcementAddRecipients"), Qt::LeftButton);
    QPointer<AnnouncementRecipientPicker> picker = openDialog<AnnouncementRecipientPicker>("recipientPickerDialog");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->candidates().students.size() == 2; }));
    clickRow(picker->findChild<QListView*>("recipientStudentList"), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->selection().entries().size() == 1; }));
    picker->accept();

    // Replaces the stateful list. Section A is held back 600 ms and B answers at once, so although
    // A is asked for first, its answer would arrive last and overwrite B if the page took lists by
    // arrival.
    server.on("GET", "/announcements", [](const RecordedRequest& r) {
        const bool a = r.query.value("degree_school_id") == QLatin1String(kSectionA);
        FakeResponse answer = FakeApiServer::json(a ? R"({"success":true,"data":[{"id":10,"title":"Liste de A"}]})"
                                                    : R"({"success":true,"data":[{"id":20,"title":"Liste de B"}]})");
        if (a) answer.delayMs = 600;
        return answer;
    });
    // Created before the two loads so that it sees both of them.
    TestSupport::NetworkWatch watch;
    page->loadAnnouncements();  // section A, answered late
    // The stored uuid changes before the cubit emits, so whatever reacts to the new state already
    // finds section B in storage.
    TokenStorage::setDegreeSchoolUuid(QString::fromLatin1(kSectionB));
    cubit.set(section(kSectionB, "Primaire"));
    // Waits for both requests to end, the late one included. Checking as soon as B was displayed
    // would pass even if A's answer replaced it a moment later.
    ASSERT_TRUE(watch.waitForFinished(QStringLiteral("/announcements"), 2, 8000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->announcements().isEmpty(); }));
    ASSERT_EQ(page->announcements().size(), 1);
    EXPECT_EQ(page->announcements()[0].title, "Liste de B");
    EXPECT_TRUE(page->selection().isEmpty());  // section A's student is not sent with B's announcement

    QTest::mouseClick(page->form()->findChild<QPushButton*>("announcementAddRecipients"), Qt::LeftButton);
    picker = openDialog<AnnouncementRecipientPicker>("recipientPickerDialog");
    ASSERT_TRUE(picker);
    // One student means section B's list. Section A's candidates, kept from before, would number
    // two and not end the wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->candidates().students.size() == 1; }));
    EXPECT_EQ(page->candidates().students[0].name, "Élève de B");
    // Section B has no classes, so a class left here would come from A.
    EXPECT_TRUE(page->candidates().classRooms.isEmpty());
    EXPECT_EQ(server.requests("GET", "/students").last().query.value("degree_school_id"), kSectionB);
    picker->accept();
}

TEST_F(AnnouncementsJourney, RefusedCreate_RetryIsTheSameAnnouncement_WithoutCapabilityOnlyDetails) {
    open();
    AnnouncementsPage::showAddForm();
    AnnouncementForm* form = page->form();
    form->titleField()->setText("Kermesse");
    form->editor()->setDelta(R"([{"insert":"Samedi\n"}])");
    refuseWrites = true;
    // First attempt, refused by the server; the form stays open with its text and the second click
    // below sends it again.
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->findChild<QLabel*>("announcementFormError")->isVisible(); }));
    refuseWrites = false;
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Annonce créée avec succès"; }));
    const QList<RecordedRequest> posts = server.requests("POST", "/announcements");
    ASSERT_EQ(posts.size(), 2);
    // Both attempts carry the same uuid: it belongs to the announcement being written, not to the
    // click, so a back end can recognise the second POST as a repeat of the first.
    EXPECT_EQ(JsonParse::asText(JsonText::parse(posts[0].body)->as_object(), "uuid"),
              JsonParse::asText(JsonText::parse(posts[1].body)->as_object(), "uuid"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading(); }));

    // A user without the capability: details only, and the app bar's action opens nothing.
    QWidget other;
    new QVBoxLayout(&other);
    // This second host is outside the first one, so it needs the cubit provided in its own scope.
    Scope::provide<DegreeSchoolCubit>(&other, &cubit);
    // The second argument is the capability: false here, true in open().
    auto* reader = new AnnouncementsPage(&other, false);
    other.layout()->addWidget(reader);
    other.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !reader->announcements().isEmpty() && !reader->isLoading(); }));
    AnnouncementCard* card = reader->findChild<AnnouncementCard*>();
    ASSERT_TRUE(card);
    auto* menu = card->findChild<QToolButton*>("announcementMenu");
    ASSERT_TRUE(menu && menu->menu());
    QStringList actions;
    for (QAction* a : menu->menu()->actions()) actions << a->objectName();
    // Compared as a complete list, so an added edit or delete entry would fail as well.
    EXPECT_EQ(actions, QStringList{"announcementActionView"});
    // A static call that names no page, made while both pages exist; the one without the
    // capability must ignore it.
    AnnouncementsPage::showAddForm();
    EXPECT_FALSE(reader->isFormShown());
}

TEST_F(AnnouncementsJourney, Search_TypedFast_OneRequestForPageOne) {
    open();
    const int before = gets();
    auto* field = page->findChild<CustomSearchBar*>("announcementsSearch")->field();
    field->setFocus();
    // Three keystrokes in a row, which must end in a single request carrying the complete text.
    QTest::keyClicks(field, "abc");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settled(before + 1); }));
    // One request could also be just the first of several. Holding the count for 700 ms shows that
    // no later one follows for the same typing.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return gets() == before + 1; }, 700));
    const RecordedRequest search = server.requests("GET", "/announcements").last();
    EXPECT_EQ(search.query.value("search"), "abc");
    EXPECT_EQ(search.query.value("page"), "1");
}

TEST_F(AnnouncementsJourney, LateSave_NeverClearsAFormOpenedSince) {
    open();
    // Replaces the collection's POST with an answer 500 ms late, which leaves time to close the
    // form and open another while the save is under way.
    server.on("POST", "/announcements", [](const RecordedRequest&) {
        FakeResponse answer = FakeApiServer::json(R"({"success":true,"data":{"id":30,"title":"Premier"}})", 201);
        answer.delayMs = 500;
        return answer;
    });
    AnnouncementsPage::showAddForm();
    AnnouncementForm* form = page->form();
    form->titleField()->setText("Premier");
    form->editor()->setDelta(R"([{"insert":"Texte\n"}])");
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    // Checked straight after the click: if the save had already ended, the rest of the test would
    // prove nothing.
    ASSERT_TRUE(page->isSaving());
    QTest::mouseClick(form->findChild<QToolButton*>("announcementFormClose"), Qt::LeftButton);  // active while saving
    EXPECT_FALSE(form->isVisible());
    AnnouncementsPage::showAddForm();
    form->titleField()->setText("Second, en cours de saisie");
    // The first save still reports its success, but the form now holds another announcement. The
    // clearing and hiding that follow an ordinary save must not apply to it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(page) == "Annonce créée avec succès"; }, 8000));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->titleField()->text(), "Second, en cours de saisie");
}

TEST_F(AnnouncementsJourney, Validation_AndDetailView) {
    open();
    AnnouncementsPage::showAddForm();
    AnnouncementForm* form = page->form();
    // Blanks alone count as no title. The message is read directly after the click because
    // validation needs no answer from the server.
    form->titleField()->setText("   ");
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    EXPECT_EQ(form->findChild<QLabel*>("announcementFormError")->text(), "Le titre est requis");
    form->titleField()->setText("Titre");
    // The body is not empty as a delta, yet it holds nothing but blanks and line breaks, so it is
    // refused like an empty one.
    form->editor()->setDelta(R"([{"insert":"  \n\n"}])");
    QTest::mouseClick(form->findChild<QPushButton*>("announcementSave"), Qt::LeftButton);
    EXPECT_EQ(form->findChild<QLabel*>("announcementFormError")->text(), "Le contenu est requis");
    EXPECT_EQ(server.count("POST", "/announcements"), 0);
    AnnouncementsPage::showAddForm();

    action(cardTitled("Rentrée <b>scolaire</b>"), "announcementActionView")->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->selectedAnnouncement().has_value(); }));
    // The detail view asks for the announcement again by its uuid, with the full relations,
    // instead of reusing the row from the list.
    EXPECT_EQ(
        server.requests("GET", "/announcements/a0000000-0000-4000-8000-000000000001").value(0).query.value("with"),
        AnnouncementsRemoteDataSource::kFullRelations);
    QWidget* detail = page->findChild<QWidget*>("announcementDetail");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail->isVisible(); }));
    QStringList values;
    for (QLabel* l : detail->findChildren<QLabel*>("announcementDetailValue")) values << l->text();
    // The values come in display order: title, date, recipients, section. "2026-03-01T08:00:00"
    // has no zone and is shown with the same hour, as 01/03/2026 08:00.
    EXPECT_EQ(values, (QStringList{"Rentrée <b>scolaire</b>", "01/03/2026 08:00", "6e A", "Humanités"}));
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(detail), QStringList());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    QTest::mouseClick(detail->findChild<QToolButton*>("announcementDetailClose"), Qt::LeftButton);
    // Closing the detail also clears the selected announcement, not just the panel.
    EXPECT_FALSE(page->selectedAnnouncement().has_value());
}

TEST_F(AnnouncementsJourney, Layout_ListWithFormAndPicker_At390_800_1280) {
    open();
    AnnouncementsPage::showAddForm();
    // With no widths given, the helper's own are used; the form is open above the list at this
    // point.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    QTest::mouseClick(page->form()->findChild<QPushButton*>("announcementAddRecipients"), Qt::LeftButton);
    QPointer<AnnouncementRecipientPicker> picker = openDialog<AnnouncementRecipientPicker>("recipientPickerDialog");
    ASSERT_TRUE(picker);
    // The picker is measured with its candidates in place, since empty lists would say little
    // about its layout.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->candidates().students.size() == 2; }));
    EXPECT_LE(picker->height(), 520);
    // The dialog has its own narrow widths and is held to the 520 height limit checked just above.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(picker, {390, 420}, 520), QStringList());
    picker->accept();
}

TEST(AnnouncementRecipients, Selection_KindsExcludeEachOther_TeachersAndProgrammeStay) {
    RecipientSelection s;
    s.toggle(RecipientTypes::student, "s1", "A");
    s.toggle(RecipientTypes::student, "s2", "B");
    s.toggle(RecipientTypes::user, "77", "Marie");
    // Choosing a class drops both students, since the kinds exclude each other, while the staff
    // member stays. Four toggles therefore leave two entries, in the order they were added.
    s.toggle(RecipientTypes::classRoom, "c1", "6e A");
    QStringList kinds;
    for (const auto& e : s.entries()) kinds << e.type + ":" + e.id;
    EXPECT_EQ(kinds, (QStringList{"App\\Models\\User:77", "App\\Models\\ClassRoom:c1"}));
    s.toggle(RecipientTypes::classRoom, "c1", "6e A");  // again: removed, nothing comes back
    EXPECT_EQ(s.entries().size(), 1);
    // The programme and an option join the staff member already there: neither removes the other,
    // so the count goes from 1 to 3.
    s.toggle(RecipientTypes::degreeSchool, "d", "Humanités");
    s.toggle(RecipientTypes::option, "o1", "Scientifique");
    EXPECT_EQ(s.entries().size(), 3);
    // An empty selection gives no payload at all, not an empty list.
    EXPECT_FALSE(RecipientSelection().payload().has_value());
    const auto payload = *s.payload();
    EXPECT_FALSE(payload[1].contains("uuid"));  // the programme
    EXPECT_TRUE(payload[0].contains("uuid"));   // staff
    // The height follows the available one between two limits. For 800 it is 464, which is 58
    // percent; the same share would be 522 for 900 and 290 for 500, where the results are 520 and
    // 340.
    EXPECT_EQ(AnnouncementRecipientPicker::heightFor(900), 520);
    EXPECT_EQ(AnnouncementRecipientPicker::heightFor(500), 340);
    EXPECT_EQ(AnnouncementRecipientPicker::heightFor(800), 464);
}

TEST(AnnouncementRecipients, Model_SearchFiltersAndSort) {
    RecipientSelection selection;
    // The model keeps a pointer to the selection, which is declared first and so outlives it.
    RecipientListModel model(RecipientTypes::student, &selection);
    // Watches the model through the changes below and aborts the run if its signals, indexes or
    // row counts contradict each other.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<RecipientCandidate> list;
    const auto make = [](QString id, QString name, QString number, std::optional<qint64> level) {
        RecipientCandidate c;
        c.id = id;
        // An empty number becomes nullopt, as for a student without one. finish() is called last,
        // when the fields it may work from are filled.
        c.name = name;
        c.registrationNumber = number.isEmpty() ? std::nullopt : std::optional<QString>(number);
        c.levelId = level;
        RecipientCandidates::finish(c);
        return c;
    };
    list << make("1", "Zoé Kabeya", "M-3", 6) << make("2", "aline Mbo", "M-1", 6)
         << make("3", "Bruno", "", std::nullopt);
    model.setCandidates(list);
    EXPECT_EQ(model.rowCount(), 3);
    // Matches the registration numbers M-3 and M-1. Bruno has no number and his name does not
    // contain the text, so two rows remain.
    model.setSearch("M-");
    EXPECT_EQ(model.rowCount(), 2);
    model.setSearch("zoé ");  // as typed, not trimmed
    EXPECT_EQ(model.rowCount(), 1);
    // Case is ignored but blanks are not: "zoé " is found in "Zoé Kabeya", while the second blank
    // matches nothing.
    model.setSearch("zoé  ");
    EXPECT_EQ(model.rowCount(), 0);
    // The search is emptied first, because it would combine with the level filter and keep the
    // list at zero rows.
    model.setSearch("");
    model.setLevelAndOption(6, std::nullopt);  // a student without a class is hidden
    EXPECT_EQ(model.rowCount(), 2);
    model.setLevelAndOption(std::nullopt, std::nullopt);
    // Ascending by name, without regard to case: comparing character codes would put "Bruno"
    // before "aline".
    model.setSort(RecipientListModel::Sort::name, true);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "aline Mbo");
    // Descending by number puts M-3 before M-1, and Bruno, who has none, does not come first.
    model.setSort(RecipientListModel::Sort::registrationNumber, false);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "Zoé Kabeya");
    EXPECT_EQ(model.data(model.index(0), RecipientListModel::SubtitleRole).toString(), "Matricule M-3");
    // The selection is changed directly, not through the model, which must read it when asked. Row
    // 0 is still Zoé, id 1, from the sort above.
    selection.toggle(RecipientTypes::student, "1", "Zoé Kabeya");
    EXPECT_TRUE(model.data(model.index(0), RecipientListModel::SelectedRole).toBool());
}

}  // namespace

TEST(AnnouncementRecipients, LongClassName_ShownOnTwoLinesWithItsLetter) {
    const QFontMetrics metrics(QApplication::font());
    const QString name = QStringLiteral("1re année Générale 1re année A");
    // Widths are taken from the font in use and the limits are fractions of them, so the test does
    // not depend on the size of a particular font.
    const int whole = metrics.horizontalAdvance(name);
    // A width exactly equal to the text is enough for one line.
    EXPECT_EQ(AnnouncementRecipientPicker::nameLines(name, metrics, whole), QStringList{name});
    // A phone's picker: the name breaks at a blank and nothing of it is lost.
    const QStringList two = AnnouncementRecipientPicker::nameLines(name, metrics, whole * 2 / 3);
    ASSERT_EQ(two.size(), 2);
    // Joining with one blank restores the name, so the break took the place of a single blank and
    // no character was dropped.
    EXPECT_EQ(two.join(u' '), name);
    // Narrower still: the second line keeps its end, the class letter.
    const QStringList narrow = AnnouncementRecipientPicker::nameLines(name, metrics, whole / 3);
    ASSERT_FALSE(narrow.isEmpty());
    EXPECT_TRUE(narrow.last().endsWith(u'A')) << narrow.join(u'|').toStdString();
    // The shortened line must fit as well, whatever was cut from it to keep the letter.
    for (const QString& line : narrow) EXPECT_LE(metrics.horizontalAdvance(line), whole / 3);
}
