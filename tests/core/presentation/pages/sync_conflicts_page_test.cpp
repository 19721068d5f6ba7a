/*
 * Drives the sync conflicts page as a user would, on top of the local store and fake server of
 * LocalStoreTest. Students are queued and replayed, their refusals are stored as conflicts, and
 * the page then opened shows one card for each. Tests click the buttons of a card or its dialog,
 * then check the cards, the snack bar, the local tables and the requests the server received. Much
 * of this finishes on a later turn of the event loop, so results are waited for rather than read
 * straight after a click.
 */
#include "support/local_store_test.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_conflict_store.h"
#include "core/local/sync_coordinator.h"
#include "core/navigation/snack_bar.h"
#include "core/presentation/pages/sync_conflicts_page.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

class SyncConflictsPageTest : public LocalStoreTest {
protected:
    void SetUp() override {
        // The base class goes first, since the steps below use the server and store it prepares.
        LocalStoreTest::SetUp();
        serveStudents();
        // Awaited, so that the mode is in place before a test queues its first student.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
        window.resize(900, 700);
        // A layout built with a parent installs itself on it and is owned by it; openPage() relies
        // on window.layout() being there.
        new QVBoxLayout(&window);
    }

    void TearDown() override {
        // The page goes before the base class tears down the store. It is a child of the window,
        // which outlives TearDown(), but deleting a child first detaches it, so it is not deleted
        // twice. If no page was opened the pointer is null and nothing happens.
        delete page;
        LocalStoreTest::TearDown();
    }

    // Queues students and replays them once, so that their refusals become conflicts.
    void makeConflicts(const QStringList& matricules) {
        for (const QString& m : matricules)
            queueStudent(m, QStringLiteral("ds-1"), QStringLiteral("cls-8"), QString::fromLatin1(kYearUuid));
        // Awaited, so the conflicts are already stored when the page loads them.
        TestSupport::await(SyncCoordinator::instance().flushPending(true, true));
    }

    void openPage() {
        page = new SyncConflictsPage(&window);
        window.layout()->addWidget(page);
        // isVisible() is false for every child of a hidden window, so without this card() and
        // dialog() would find nothing.
        window.show();
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isLoading(); }));
    }

    // Gives the visible card at that position, or null past the last one. Hidden cards are
    // skipped, so one already taken off the page but not yet destroyed is not counted.
    QFrame* card(int index) {
        const auto cards = page->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^syncConflictCard_")));
        QList<QFrame*> visible;
        for (QFrame* c : cards)
            if (c->isVisible()) visible << c;
        return index < visible.size() ? visible[index] : nullptr;
    }
    int cardCount() {
        // Relies on card() giving null past the end: with two cards, card(0) and card(1) answer,
        // card(2) does not, and the count is 2.
        int n = 0;
        while (card(n)) ++n;
        return n;
    }
    template <class T>
    T* find(QWidget* in, const char* name) {
        // Null passes through, so a call such as find(card(0), name) gives null instead of
        // crashing when there is no card.
        return in ? in->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // The open dialog of that name (a closed one waits for its deferred deletion).
    QDialog* dialog(const char* name) {
        for (QDialog* d : window.findChildren<QDialog*>(QString::fromLatin1(name)))
            if (d->isVisible()) return d;
        return nullptr;
    }
    QString snack() {
        QLabel* bar = SnackBar::current(&window);
        // No bar reads as an empty text, which is what shownSnack() waits to see change.
        return bar ? bar->text() : QString();
    }
    // The snack bar's text once one shows: on a loaded machine it can follow the card's removal
    // by a turn of the event loop.
    QString shownSnack() {
        // The outcome of the wait is not checked here: if no bar comes, the empty text returned
        // fails the caller's comparison.
        TestSupport::waitUntil([&] { return !snack().isEmpty(); });
        return snack();
    }

    QWidget window;
    // Null until openPage() runs.
    SyncConflictsPage* page = nullptr;
};

// A card's visible texts, joined.
QString textsOf(QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    // One text per line, so the texts of two neighbouring labels cannot run together into a false
    // match.
    return out.join(u'\n');
}

}  // namespace

TEST_F(SyncConflictsPageTest, Open_NoConflict_ShowsAllClear) {
    openPage();

    auto* stack = page->findChild<QStackedWidget*>();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("syncConflictsEmpty"));
    EXPECT_TRUE(textsOf(stack->currentWidget()).contains(QStringLiteral("Aucun conflit en attente")));
}

TEST_F(SyncConflictsPageTest, Cards_DuplicateAndGeneric_ShowTheirTextsAndButtons) {
    // given a duplicate matricule and a refusal of another kind
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [](const RecordedRequest& r) {
        if (r.body.contains("DUP-1"))
            return FakeApiServer::json(R"({"message":"The registration number has already been taken."})", 422);
        return FakeApiServer::json(R"({"message":"La classe est fermée."})", 422);
    });
    // The order matters: X-1 is queued last, so with the newest first it is card 0 and DUP-1 is
    // card 1.
    makeConflicts({QStringLiteral("DUP-1"), QStringLiteral("X-1")});

    openPage();

    // then the newest first: the generic one offers to send it again as it is, or to drop it
    ASSERT_EQ(page->conflicts().size(), 2);
    ASSERT_EQ(cardCount(), 2);
    QFrame* generic = card(0);
    EXPECT_EQ(find<QLabel>(generic, "conflictTitle")->text(), QStringLiteral("Conflit de synchronisation"));
    EXPECT_EQ(find<QLabel>(generic, "conflictMessage")->text(), QStringLiteral("La classe est fermée."));
    EXPECT_TRUE(textsOf(generic).contains(QStringLiteral("Élève local")));
    // Checks that the button does not exist at all; findChild() would also return a hidden one.
    EXPECT_FALSE(find<QPushButton>(generic, "enrollButton"));
    EXPECT_FALSE(find<QPushButton>(generic, "editMatriculeButton"));
    EXPECT_TRUE(find<QPushButton>(generic, "retryConflictButton"));
    EXPECT_TRUE(find<QPushButton>(generic, "discardButton"));

    // and the duplicate all three, with what was typed and, once loaded, the server's student
    QFrame* duplicate = card(1);
    EXPECT_EQ(find<QLabel>(duplicate, "conflictTitle")->text(), QStringLiteral("Matricule déjà utilisé"));
    EXPECT_TRUE(find<QPushButton>(duplicate, "enrollButton"));
    EXPECT_TRUE(find<QPushButton>(duplicate, "editMatriculeButton"));
    EXPECT_FALSE(find<QPushButton>(duplicate, "retryConflictButton"));
    // Why it was refused: here the matricule, found given on the server before the student was sent.
    ASSERT_TRUE(find<QLabel>(duplicate, "conflictServerReason"));
    EXPECT_TRUE(find<QLabel>(duplicate, "conflictServerReason")->text().startsWith(QStringLiteral("Motif : Un élève avec le matricule « DUP-1 » existe déjà")));
    // The server's student arrives after the card is drawn, so the texts are gathered only after
    // this wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return find<QFrame>(duplicate, "serverStudentBlock") != nullptr; }));
    const QString texts = textsOf(duplicate);
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Le matricule « DUP-1 » existe déjà. Est-ce bien la même personne ? Si "
                                      "oui, confirmez l'inscription dans Sixième Générale 6e A : "
                                      "l'inscription active précédente sera désactivée automatiquement.")))
        << texts.toStdString();
    // The name typed locally and, on the next line, the name known to the server: both must show
    // for the user to compare them.
    EXPECT_TRUE(texts.contains(QStringLiteral("Nom : Mukendi DUP-1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Nom : Ilunga Marie")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Naissance : 03/04/2012")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Classe : 5e B · Année : 2024-2025 · Statut : désactivée")));
}

TEST_F(SyncConflictsPageTest, Discard_Clicked_CardGoesAndPendingCountDrops) {
    makeConflicts({QStringLiteral("DUP-1")});
    openPage();
    // A conflict still counts as a pending item until it is resolved.
    ASSERT_EQ(SyncCoordinator::instance().pendingCount(), 1);

    QTest::mouseClick(find<QPushButton>(card(0), "discardButton"), Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardCount() == 0 && !page->isLoading(); }));
    EXPECT_EQ(shownSnack(), QStringLiteral("Conflit résolu."));
    EXPECT_EQ(SyncCoordinator::instance().pendingCount(), 0);
    // Discarding also removes the local student, not just its queued request.
    EXPECT_EQ(count(QStringLiteral("local_entities")), 0);
    EXPECT_EQ(page->findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("syncConflictsEmpty"));
}

TEST_F(SyncConflictsPageTest, EditMatricule_NewNumberSaved_SentAgainAndResolved) {
    makeConflicts({QStringLiteral("DUP-1")});
    openPage();

    // when the user opens the dialog: it holds the current matricule
    QTest::mouseClick(find<QPushButton>(card(0), "editMatriculeButton"), Qt::LeftButton);
    QDialog* d = dialog("matriculeDialog");
    ASSERT_TRUE(d);
    auto* field = find<QLineEdit>(d, "newMatriculeField");
    EXPECT_EQ(field->text(), QStringLiteral("DUP-1"));

    // a blank text changes nothing
    field->clear();
    QTest::mouseClick(find<QPushButton>(d, "matriculeSaveButton"), Qt::LeftButton);
    // Lets work posted by the click run, so that the checks below would see a request sent by
    // mistake.
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted().isEmpty());  // DUP-1 was found given on the server and never sent
    EXPECT_EQ(cardCount(), 1);

    // a new number is sent and the conflict goes
    QTest::mouseClick(find<QPushButton>(card(0), "editMatriculeButton"), Qt::LeftButton);
    // The pointer is fetched again because the first dialog has been closed; its field is of no
    // more use either, hence the new look-up after this wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        d = dialog("matriculeDialog");
        return d && d->isVisible();
    }));
    field = find<QLineEdit>(d, "newMatriculeField");
    field->clear();
    QTest::keyClicks(field, QStringLiteral("M-2026-7"));
    QTest::mouseClick(find<QPushButton>(d, "matriculeSaveButton"), Qt::LeftButton);

    // Waiting for the cards alone is not enough: the coordinator must also be idle before the
    // queue table is read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardCount() == 0 && !SyncCoordinator::instance().isBusy(); }));
    EXPECT_EQ(posted(), QStringList{"M-2026-7"});
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(shownSnack(), QStringLiteral("Conflit résolu."));
}

TEST_F(SyncConflictsPageTest, Enroll_Confirmed_ExistingStudentEnrolled) {
    makeConflicts({QStringLiteral("DUP-1")});
    openPage();

    QTest::mouseClick(find<QPushButton>(card(0), "enrollButton"), Qt::LeftButton);
    QDialog* d = nullptr;
    // The dialog does not open within the click itself, so the wait both looks for it and keeps
    // the pointer.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (d = dialog("existingStudentConfirmDialog")) != nullptr; }));
    EXPECT_EQ(
        find<QLabel>(d, "confirmEnrollMessage")->text(),
        QStringLiteral("L'élève avec le matricule « DUP-1 » existe déjà. Vérifiez qu'il s'agit de la même personne. "
                       "En confirmant, il sera inscrit dans Sixième Générale 6e A et son inscription active "
                       "précédente sera désactivée."));
    EXPECT_TRUE(textsOf(d).contains(QStringLiteral("Inscriptions connues")));

    QTest::mouseClick(find<QPushButton>(d, "confirmEnrollYesButton"), Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return cardCount() == 0; }));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/registrations/existing-student")), 1);
    EXPECT_EQ(shownSnack(), QStringLiteral("Conflit résolu."));
}

TEST_F(SyncConflictsPageTest, Enroll_ServerRefuses_ErrorShownCardUsableAgain) {
    makeConflicts({QStringLiteral("DUP-1")});
    // Set before the page opens, so the refusal is ready when the enrolment is confirmed.
    server.on(QStringLiteral("POST"), QStringLiteral("/registrations/existing-student"), [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Classe pleine"})", 422);
    });
    openPage();

    QTest::mouseClick(find<QPushButton>(card(0), "enrollButton"), Qt::LeftButton);
    QDialog* d = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (d = dialog("existingStudentConfirmDialog")) != nullptr; }));
    QTest::mouseClick(find<QPushButton>(d, "confirmEnrollYesButton"), Qt::LeftButton);

    // Waits for this exact text, so another message shown earlier cannot end the wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == QStringLiteral("Classe pleine"); }));
    EXPECT_EQ(SnackBar::current(&window)->property("kind").toString(), QStringLiteral("error"));
    // A refusal resolves nothing: the card stays, its button works again for another try, and the
    // conflict is still in the table.
    ASSERT_EQ(cardCount(), 1);
    EXPECT_TRUE(find<QPushButton>(card(0), "enrollButton")->isEnabled());
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 1);
}
