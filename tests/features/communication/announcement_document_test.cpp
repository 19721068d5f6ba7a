// An announcement as a document: the PDF read back with QtPdf (letterhead, recipients, title line,
// body, replacements for missing values), the offered file name, the expandable card (plain-text
// labels, the body read-only or as raw text, printing) and the student's announcements tab against
// the fake back end.
#include "core/media/pdf_test_helpers.h"
#include "core/network/network_test_fixture.h"
#include "support/markup_audit.h"

#include "features/communication/presentation/utils/announcement_pdf_builder.h"
#include "features/communication/presentation/widgets/announcement_card.h"
#include "features/communication/presentation/widgets/announcement_quill_content.h"
#include "features/communication/presentation/widgets/student_announcements_tab.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/utils/json.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace {

// The parse result is dereferenced unchecked, so fixtures passed here must be valid JSON.
AnnouncementModel announcement(const QByteArray& json) { return AnnouncementModel::fromJson(*JsonText::parse(json)); }

// The content field is a JSON document stored inside a JSON string, hence the escaped quotes and
// the doubled backslash before n. The recipients cover a class, whose label is assembled from
// level, option and title, and a named user.
const QByteArray kFull = R"({
  "id": 7, "uuid": "5a1c2d3e-4f50-4a6b-8c7d-9e0f1a2b3c4d", "title": "Réunion des parents",
  "content": "[{\"insert\":\"Ordre du jour\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"},{\"insert\":\"Bulletins\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}}]",
  "degree_school_id": 3, "created_at": "2026-03-05T09:30:00", "replies_count": 2,
  "degree_school": {"id": 3, "title": "Humanités", "school": {"id": 1, "name": "Complexe Scolaire Lumière"},
                    "degree": {"id": 2, "title": "Secondaire"}},
  "recipients": [
    {"recipient_type": "App\\Models\\ClassRoom", "recipient": {"type": "class_room", "title": "A",
      "level": {"title": "6e"}, "option": {"title": "Scientifique"}}},
    {"recipient_type": "App\\Models\\User", "recipient": {"type": "user", "name": "Marie Kabila"}}
  ]
})";

// Text read back from a PDF can have spaces and line breaks where the layout put them, not where
// the source had them. Comparisons therefore drop all whitespace, and an expected text containing
// spaces must be squeezed too or it can never match.
QString squeezed(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Polls the top-level windows, because the dialog is not handed back to the test. Returns null
// when none appears before the wait gives up, so callers must check.
AppPdfPreviewDialog* openPreview() {
    AppPdfPreviewDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

TEST(AnnouncementPdf, Build_A4WithLetterheadRecipientsTitleLineAndBody) {
    const AnnouncementModel a = announcement(kFull);
    // The build is asynchronous; the finished bytes are loaded again through a PDF reader, so the
    // checks concern the real document and not the builder's inputs.
    LoadedPdf pdf(TestSupport::await(AnnouncementPdfBuilder::build(a)));
    ASSERT_TRUE(pdf.isValid());
    EXPECT_EQ(pdf.pageCount(), 1);
    // A4 in points: 210 mm / 25.4 × 72 = 595.28 wide, and 297 mm gives 841.89 high. Half a point
    // of tolerance absorbs rounding.
    EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 0.5);
    EXPECT_NEAR(pdf.pageSize(0).height(), 841.89, 0.5);
    const QString text = squeezed(pdf.allText());
    EXPECT_TRUE(text.contains(squeezed("Complexe Scolaire Lumière"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Humanités"));
    EXPECT_TRUE(text.contains("Secondaire"));
    EXPECT_TRUE(text.contains(squeezed("Destinataire(s) : 6e Scientifique A, Personnel Marie Kabila")));
    EXPECT_TRUE(text.contains(squeezed("COMMUNIQUÉ : Réunion des parents")));
    EXPECT_TRUE(text.contains(squeezed("Ordre du jour")));
    EXPECT_TRUE(text.contains("Bulletins"));
    // The letterhead comes before the title line, the title line before the body.
    EXPECT_LT(text.indexOf("Humanités"), text.indexOf("COMMUNIQUÉ"));
    // indexOf gives -1 for absent text, which would pass as "before"; the contains checks above
    // rule that out.
    EXPECT_LT(text.indexOf("COMMUNIQUÉ"), text.indexOf("Bulletins"));
}

TEST(AnnouncementPdf, MissingValues_TakeTheDocumentsReplacements) {
    // The title is blank rather than missing, the content is empty, and the section and recipients
    // are absent, so each replacement text has to appear.
    const AnnouncementModel a = announcement(R"({"id": 8, "title": "   ", "content": ""})");
    LoadedPdf pdf(TestSupport::await(AnnouncementPdfBuilder::build(a)));
    ASSERT_TRUE(pdf.isValid());
    // The replacement title goes into the PDF's metadata as well as onto the page.
    EXPECT_EQ(pdf.document().metaData(QPdfDocument::MetaDataField::Title).toString(), "Sans titre");
    const QString text = squeezed(pdf.allText());
    // The expected texts are already written without spaces to match the squeezed page text.
    for (const char* expected :
         {"École", "Programmescolaire", "Cycle", "COMMUNIQUÉ:Sanstitre", "Destinatairesnonprécisés", "—"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}

TEST(AnnouncementPdf, LongBody_FlowsOverPages) {
    // Builds one delta array of 150 inserts. The \n stays a JSON escape because the literal is
    // raw, and chop(1) drops the comma left by the last round, which JSON would reject.
    QString ops = QStringLiteral("[");
    for (int i = 0; i < 150; ++i) ops += QStringLiteral(R"({"insert":"Paragraphe %1 du communiqué\n"},)").arg(i);
    ops.chop(1);
    ops += u']';
    AnnouncementModel a = announcement(R"({"id": 9, "title": "Long"})");
    a.content = ops;
    LoadedPdf pdf(TestSupport::await(AnnouncementPdfBuilder::build(a)));
    ASSERT_TRUE(pdf.isValid());
    EXPECT_GE(pdf.pageCount(), 2);
    // Numbering starts at 0, so 149 is the last paragraph. Finding it on the last page shows that
    // the body was carried over and not cut off at the first page's end.
    EXPECT_TRUE(squeezed(pdf.text(pdf.pageCount() - 1)).contains("Paragraphe149"));
}

TEST(AnnouncementPdf, FileNameFor_ReplacesForbiddenCharactersAndBlankRuns) {
    // A forbidden character becomes a hyphen, one for one: "12/03 : parents" gives "12-03 -
    // parents". Runs of blanks, tabs and newlines shrink to one space and the ends are trimmed.
    // The default name applies only when nothing is left, so "/" gives "-.pdf" and not
    // "Communique.pdf".
    const struct {
        const char* title;
        const char* fileName;
    } cases[] = {
        {"Réunion 12/03 : parents", "Réunion 12-03 - parents.pdf"},
        {"", "Communique.pdf"},
        {"   ", "Communique.pdf"},
        {"/", "-.pdf"},
        {"a\\b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h.pdf"},
        {"  Fête \t\n de   fin  ", "Fête de fin.pdf"},
    };
    for (const auto& c : cases) {
        AnnouncementModel a;
        a.title = QString::fromUtf8(c.title);
        EXPECT_EQ(AnnouncementPdfBuilder::fileNameFor(a), QString::fromUtf8(c.fileName)) << c.title;
    }
}

TEST(AnnouncementCardTest, Collapsed_ShowsTitleDateSummaryAndReplies) {
    AnnouncementCard card(announcement(kFull));
    EXPECT_EQ(card.findChild<QLabel*>("announcementCardTitle")->text(), "Réunion des parents");
    EXPECT_EQ(card.findChild<QLabel*>("announcementCardDate")->text(), "05/03/2026");
    // The summary joins two recipients with "et", whereas the letterhead of the expanded card
    // lists them with commas.
    EXPECT_EQ(card.findChild<QLabel*>("announcementCardRecipients")->text(),
              "À : 6e Scientifique A et Personnel Marie Kabila");
    EXPECT_EQ(card.findChild<QLabel*>("announcementCardReplies")->text(), "2 réponse(s)");
    // The details are not merely hidden: they don't exist until the card is first expanded.
    EXPECT_FALSE(card.findChild<QWidget*>("announcementCardDetails"));

    // A count of zero and a missing count must both leave the label out entirely, not show "0
    // réponse(s)".
    for (const char* count : {R"("replies_count": 0)", R"("id": 1)"}) {
        AnnouncementCard plain(announcement(QByteArray("{") + count + "}"));
        EXPECT_FALSE(plain.findChild<QLabel*>("announcementCardReplies")) << count;
    }
    AnnouncementCard one(announcement(R"({"replies_count": 1})"));
    EXPECT_EQ(one.findChild<QLabel*>("announcementCardReplies")->text(), "1 réponse(s)");
}

TEST(AnnouncementCardTest, Expanded_LetterheadAndReadOnlyBody_ServerTextNeverMarkup) {
    AnnouncementModel a = announcement(kFull);
    // Tags and an ampersand in a server-supplied title, to prove that labels show them literally
    // instead of rendering them.
    a.title = QStringLiteral("<b>Grève</b> & <i>examens</i>");
    QWidget trailing;
    AnnouncementCard card(a);
    card.resize(600, 400);
    // The card must really be shown, since isVisible() on a child is false as long as its window
    // is hidden.
    card.show();
    QTest::mouseClick(card.findChild<QWidget*>("announcementCardHeader"), Qt::LeftButton);
    ASSERT_TRUE(card.isExpanded());
    EXPECT_EQ(card.findChild<QLabel*>("announcementHeaderSchool")->text(), "Complexe Scolaire Lumière");
    EXPECT_EQ(card.findChild<QLabel*>("announcementHeaderRecipients")->text(),
              "Destinataire(s) : 6e Scientifique A, Personnel Marie Kabila");
    EXPECT_EQ(card.findChild<QLabel*>("announcementHeaderTitle")->text(), "COMMUNIQUÉ : " + a.title);
    auto* body = card.findChild<AnnouncementQuillContent*>("announcementQuillContent");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isRichText());
    EXPECT_TRUE(body->isReadOnly());
    // Mouse events pass through the body, so it can't take the clicks and wheel turns meant for
    // the widgets around it.
    EXPECT_TRUE(body->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The bullet is list formatting, so it leaves no character in the plain text, and the closing
    // newline adds no empty last line.
    EXPECT_EQ(body->document()->toPlainText(), "Ordre du jour\nBulletins");
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(&card), QStringList());

    QTest::mouseClick(card.findChild<QWidget*>("announcementCardExpand"), Qt::LeftButton);
    EXPECT_FALSE(card.isExpanded());
    // After collapsing, the details widget still exists and is only hidden; the call through the
    // pointer depends on that.
    EXPECT_FALSE(card.findChild<QWidget*>("announcementCardDetails")->isVisible());
}

TEST(AnnouncementCardTest, BodyEdgeCases_EmptyShowsNothingAndNonDeltaShowsTheRawText) {
    AnnouncementCard empty(announcement(R"({"title": "Sans corps", "content": ""})"));
    // Expands directly without showing the card, which is enough to build the details.
    empty.setExpanded(true);
    EXPECT_FALSE(empty.findChild<QWidget*>("announcementQuillContent"));
    EXPECT_EQ(empty.findChild<QLabel*>("announcementHeaderTitle")->text(), "COMMUNIQUÉ : Sans corps");
    EXPECT_FALSE(empty.findChild<QLabel*>("announcementHeaderSchool"));  // no section: only the divider and two lines

    // Content that is not valid JSON is shown as it came, tags included, and not dropped or
    // interpreted as HTML.
    AnnouncementCard raw(announcement(R"({"title": "Brut", "content": "<b>pas du JSON</b> {"})"));
    raw.setExpanded(true);
    auto* body = raw.findChild<AnnouncementQuillContent*>("announcementQuillContent");
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->isRichText());
    EXPECT_EQ(body->document()->toPlainText(), "<b>pas du JSON</b> {");
}

TEST(AnnouncementCardTest, CallersTrailingControl_ReplacesTheArrow) {
    // Created without a parent. Finding it below the card shows that the card has adopted it, so
    // Qt deletes it along with the card and the test must not.
    auto* menu = new QPushButton(QStringLiteral("…"));
    menu->setObjectName(QStringLiteral("callerMenu"));
    AnnouncementCard card(announcement(kFull), menu);
    EXPECT_EQ(card.findChild<QPushButton*>("callerMenu"), menu);
    EXPECT_FALSE(card.findChild<QWidget*>("announcementCardExpand"));
}

TEST(AnnouncementCardTest, Print_OpensThePreviewWithTheFileNameAndTitle) {
    QWidget window;
    // The window owns the card, so the card is freed when the window goes out of scope.
    auto* card = new AnnouncementCard(announcement(kFull), nullptr, &window);
    window.resize(700, 600);
    window.show();
    card->setExpanded(true);
    QTest::mouseClick(card->findChild<QPushButton*>("announcementPrint"), Qt::LeftButton);
    AppPdfPreviewDialog* preview = openPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->fileName(), "Réunion des parents.pdf");
    EXPECT_EQ(preview->title(), "Réunion des parents");
    // The dialog can be visible before its document is ready. Waiting for the single page keeps
    // the text check from reading an empty document.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->pageCount() == 1; }));
    EXPECT_TRUE(
        squeezed(preview->document()->getAllText(0).text()).contains(squeezed("COMMUNIQUÉ : Réunion des parents")));
    // Closed so that no visible preview is left for a later openPreview() to find.
    preview->close();
}

class StudentAnnouncementsTabTest : public NetworkTest {
protected:
    // Points the network layer at the fake server before the test body creates the tab, which
    // loads by itself.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};

TEST_F(StudentAnnouncementsTabTest, Load_CardsInServerOrder_EmptyAndFailureWithRetry) {
    // The ids run 2 then 1, so a tab that sorted by id would show the cards in the wrong order.
    server.onJson("GET", "/announcements/student/*",
                  R"({"success":true,"data":[{"id":2,"title":"Deuxième"},{"id":1,"title":"Premier"}]})");
    StudentAnnouncementsTab tab(QStringLiteral("0b9c2f3e-1111-4a6b-8c7d-9e0f1a2b3c4d"));
    tab.resize(500, 600);
    tab.show();
    // No load is requested here: creating and showing the tab is enough to start one, and the test
    // waits for it to end.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.relativePath, "/announcements/student/0b9c2f3e-1111-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(request.query.value("paginate"), "false");
    // A student's list is fetched whole, so no page size goes with the request, and the replies
    // are not asked for.
    EXPECT_FALSE(request.query.contains("per_page"));
    EXPECT_FALSE(request.query.value("with").endsWith(",replies"));
    const auto cards = tab.findChildren<AnnouncementCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->announcement().title, "Deuxième");
    EXPECT_TRUE(tab.findChild<QWidget*>("studentAnnouncementsList")->isVisible());

    // Replaces the answer for the same route. The message in the 404 body must reach the user in
    // place of a general error text.
    server.onJson("GET", "/announcements/student/*", R"({"success":false,"message":"Élève introuvable"})", 404);
    TestSupport::await(tab.load());
    ASSERT_TRUE(tab.findChild<QWidget*>("studentAnnouncementsError")->isVisible());
    EXPECT_EQ(tab.findChild<QLabel*>("studentAnnouncementsErrorText")->text(), "Élève introuvable");

    server.onJson("GET", "/announcements/student/*", R"({"success":true,"data":[]})");
    // The retry goes through the button, which gives no future to await, so the test polls for the
    // empty view. This also shows that the error view is left once a load succeeds.
    QTest::mouseClick(tab.findChild<QPushButton*>("studentAnnouncementsRetry"), Qt::LeftButton);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return tab.findChild<QWidget*>("studentAnnouncementsEmpty")->isVisible(); }));
    EXPECT_EQ(tab.findChild<QLabel*>("studentAnnouncementsEmptyText")->text(), "Aucun communiqué");
}

}  // namespace
