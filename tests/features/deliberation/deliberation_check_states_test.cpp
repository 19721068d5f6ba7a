// What a check says beyond ready or blocked: scores changed since the proclamation are counted
// and a new proclamation is offered, after which the history holds both versions; a class with no
// evaluation yet in the period says so instead of pointing at anomalies it does not have.
#include "deliberation_test_support.h"

#include "features/deliberation/presentation/pages/deliberation_page.h"
#include "features/deliberation/presentation/pages/proclamations_page.h"
#include "features/deliberation/presentation/widgets/deliberation_class_detail_content.h"
#include "features/deliberation/presentation/widgets/deliberation_matrix_table.h"

#include <QCheckBox>

using namespace DeliberationTest;

namespace {

class DeliberationCheckStates : public Journey {};

}  // namespace

TEST_F(DeliberationCheckStates, ScoresChangedSinceTheProclamation_AreCounted_AndProclaimingAgainArchivesTheFormer) {
    backEnd.blocked.clear();
    auto page = openPage();
    choose(*page, "P1", {"6e A"});
    checkAndWait(*page, 1);
    click(waitButton(page.get(), "proclaimButton", "Valider / Proclamer"));
    click(waitButton(waitDialog("confirmDialog"), "confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return texts(page.get(), "resultCardSubtitle") == QStringList{"Prêt · déjà proclamé · 30 élèves"}; }));

    // Three scores changed since: the check counts them and a new proclamation is offered.
    backEnd.changedSince.insert(QString::fromLatin1(kClassA), 3);
    checkAndWait(*page, 1);
    EXPECT_EQ(texts(page.get(), "resultCardSubtitle"),
              QStringList{"Déjà proclamé · 3 cote(s) modifiée(s) · 30 élèves"});
    EXPECT_TRUE(button(page.get(), "proclaimButton")->isEnabled());
    click(waitButton(page->findChild<QWidget*>("resultCard"), "resultCardDetail"));
    DeliberationClassDetailContent* detail = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (detail = page->findChild<DeliberationClassDetailContent*>()) && detail->isVisible(); }));
    QStringList chips;
    for (auto* chip : detail->findChildren<StatChip*>()) chips << chip->text();
    EXPECT_EQ(chips, (QStringList{"Élèves : 30", "Cours : 5", "Anomalies : 0", "Cotes modifiées : 3",
                                  "Statut : Proclamé · modifié"}));
    click(waitButton(detail, "detailBackButton"));

    click(waitButton(page.get(), "proclaimButton", "Valider / Proclamer"));
    click(waitButton(waitDialog("confirmDialog"), "confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return texts(page.get(), "resultCardSubtitle") == QStringList{"Prêt · déjà proclamé · 30 élèves"}; }));
    EXPECT_EQ(server.count("POST", "/proclamations/proclaim"), 2);

    // The history: the new version current, the former archived.
    ProclamationsPage list;
    list.resize(900, 700);
    list.show();
    auto* currentOnly = qobject_cast<QCheckBox*>(waitButton(&list, "currentOnlySwitch"));
    ASSERT_TRUE(currentOnly);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return texts(&list, "proclamationSubtitle").size() == 1; }));
    currentOnly->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return texts(&list, "proclamationSubtitle").size() == 2; }));
    QStringList versions;
    for (const QString& subtitle : texts(&list, "proclamationSubtitle")) versions << subtitle.section(u'\n', 0, 0);
    EXPECT_EQ(versions, (QStringList{"v1 · archivée · Mme Directrice", "v2 · courante · Mme Directrice"}));
}

TEST_F(DeliberationCheckStates, AClassWithoutEvaluation_SaysSo_InItsCardSummaryAndDetail) {
    backEnd.blocked.clear();
    backEnd.unevaluated.insert(QString::fromLatin1(kClassC));
    auto page = openPage();
    choose(*page, "P2", {"6e C"});
    checkAndWait(*page, 1);
    EXPECT_EQ(texts(page.get(), "resultCardSubtitle"), QStringList{"Aucune évaluation pour cette période · 28 élèves"});
    EXPECT_EQ(texts(page.get(), "deliberationSummary"),
              QStringList{"1 classe(s) sur 1 n'ont encore aucune évaluation pour cette période : rien à délibérer."});
    EXPECT_FALSE(button(page.get(), "proclaimButton")->isEnabled());

    click(waitButton(page->findChild<QWidget*>("resultCard"), "resultCardDetail"));
    DeliberationClassDetailContent* detail = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (detail = page->findChild<DeliberationClassDetailContent*>()) && detail->isVisible(); }));
    const QString explanation = texts(detail, "detailExplanation").value(0);
    EXPECT_TRUE(explanation.startsWith("Aucune évaluation n'a encore été créée pour cette période dans cette classe"))
        << explanation.toStdString();
    EXPECT_TRUE(texts(detail, "detailMissingMatrix").isEmpty());  // not "absent de la réponse API"

    // With another class that has anomalies, the summary points at the anomalies as before.
    click(waitButton(detail, "detailBackButton"));
    backEnd.blocked.insert(QString::fromLatin1(kClassB));
    click(waitButton(page.get(), "classChip", "6e B"));
    checkAndWait(*page, 2);
    EXPECT_TRUE(texts(page.get(), "deliberationSummary").value(0).startsWith("2 classe(s) bloquée(s) sur 2."));
}
