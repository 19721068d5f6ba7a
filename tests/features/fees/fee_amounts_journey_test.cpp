// A user prices the classes of a tranche: amounts typed in the app's own form, letters refused
// and marked, fills of a level, a copy from another tranche, one save of only the priced classes,
// the tab badges, and a quick tab change whose late answer never lands under the other tranche.
#include "fee_journey_support.h"

#include "features/fees/presentation/widgets/fee_amounts_model.h"
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"

#include "support/request_repeats.h"

#include "core/theme/app_theme.h"
#include "core/widgets/numeric_field.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace FeeJourney;

namespace {

// The French group separators (no-break, narrow no-break) as plain spaces.
QString squeezeSpaces(QString text) { return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' '); }

constexpr const char* kT1 = "a1a1a1a1-0000-4000-8000-000000000001";
constexpr const char* kT2 = "b2b2b2b2-0000-4000-8000-000000000002";
// The classes in screen order: 1ère Lettres, 1ère Sciences, 2ème Sciences.
const QString kLettres1 = QStringLiteral("1_6");
const QString kSciences1 = QStringLiteral("1_5");
const QString kSciences2 = QStringLiteral("2_5");

class AmountsJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        new QVBoxLayout(&window);
        window.resize(1000, 900);
        backend.addTranche(21, kT1, "Tranche 1", "2025-09-01", "2025-10-01");
        backend.addTranche(22, kT2, "Tranche 2", "2025-11-01", "2025-12-01");
        backend.setAmount(kT1, 1, 6, "150000.00");
        backend.setAmount(kT1, 1, 5, "120000");
        backend.setAmount(kT1, 2, 5, "99000.50");
    }

    void open(bool readOnly = false) {
        SchoolFeeConfigWorkspace::Inputs inputs;
        inputs.feeType = FeeTypeModel::fromJson(
            parse(R"({"id":7,"uuid":"1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f","title":"Minerval"})"));
        inputs.degreeSchool = section();
        inputs.schoolYear = year();
        inputs.onBack = [] {};
        inputs.readOnly = readOnly;
        workspace = new SchoolFeeConfigWorkspace(inputs, &window);
        window.layout()->addWidget(workspace);
        window.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view()->isVisible() && model()->amount(kLettres1) > 0; }));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return badge(1) == "0/3"; }));
    }

    QTableView* view() const { return child<QTableView>(workspace, "amountsView"); }
    FeeAmountsModel* model() const { return workspace->amountsModel(); }
    QTabBar* tabs() const { return child<QTabBar>(workspace, "trancheTabs"); }
    QString badge(int i) const {
        auto* label = child<QLabel>(workspace, QStringLiteral("trancheBadge_") + QString::number(i));
        return label ? label->text() : QString();
    }
    bool saveEnabled() const { return child(workspace, "saveAmountsButton")->isEnabled(); }

    // Types into the amount field of a class as a user does: select the cell, type.
    void type(const QString& key, const QString& text) {
        const QModelIndex index = model()->index(model()->rowOfKey(key), FeeAmountsModel::AmountColumn);
        view()->setCurrentIndex(index);
        view()->edit(index);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            for (QLineEdit* e : view()->viewport()->findChildren<QLineEdit*>(QStringLiteral("amountEditor")))
                if (e->isVisible()) editor = e;
            return editor != nullptr;
        }));
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    }

    void selectTab(int i) { tabs()->setCurrentIndex(i); }

    void waitForTranche(qint64 id) {
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return workspace->selected() && workspace->selected()->id == id && saveEnabled(); }));
    }

    void fill(QWidget* opener, const QString& amount) {
        click(opener);
        QDialog* prompt = dialog(QStringLiteral("amountPromptDialog"));
        ASSERT_TRUE(prompt);
        QTest::keyClicks(child<QLineEdit>(prompt, "amountPromptField"), amount);
        click(child(prompt, "amountPromptApply"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !prompt->isVisible(); }));
    }

    FakeApiServer server;
    Backend backend{server};
    QWidget window;
    SchoolFeeConfigWorkspace* workspace = nullptr;
};

TEST_F(AmountsJourney, Load_ShowsClassesByLevelWithBadgeCounts) {
    open();
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model()->rowCount(), 5);  // two level headers and three classes
    EXPECT_EQ(model()->index(0, 0).data().toString(), "1ère");
    EXPECT_EQ(model()->index(1, 0).data().toString(), "1ère Lettres");
    EXPECT_EQ(model()->index(2, 0).data().toString(), "1ère Sciences");
    EXPECT_EQ(model()->index(3, 0).data().toString(), "2ème");
    EXPECT_EQ(model()->index(4, 0).data().toString(), "2ème Sciences");
    EXPECT_EQ(model()->text(kLettres1), "150000.00");
    EXPECT_EQ(model()->text(kSciences2), "99000.50");
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), "Montant (FC)");
    EXPECT_EQ(badge(0), "3/3");
    EXPECT_TRUE(child<QLabel>(workspace, "trancheBadge_0")->property("complete").toBool());
    EXPECT_FALSE(child<QLabel>(workspace, "trancheBadge_1")->property("complete").toBool());
    // Each badge in sight on its tab, wide enough for its count (it was sized before it had one).
    for (const char* name : {"trancheBadge_0", "trancheBadge_1"}) {
        auto* label = child<QLabel>(workspace, QString::fromLatin1(name));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return label->isVisible(); })) << name;
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
    }
    EXPECT_EQ(child<QLabel>(workspace, "trancheCardInfo")->text(), "01/09/2025 → 01/10/2025 · 3/3 classes");
    // Each tranche's class amounts asked once: the badges' read serves the first tranche shown.
    QMap<QString, int> asked;
    for (const RecordedRequest& r : server.requests())
        if (r.method == QLatin1String("GET") && r.relativePath.startsWith(QLatin1String("/class-installments/")))
            ++asked[r.relativePath];
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST_F(AmountsJourney, TypedAmounts_ReadInFrenchForm_LettersKeepTheSaveOff_OneSaveOfPricedClasses) {
    open();
    selectTab(1);
    waitForTranche(22);
    type(kLettres1, QStringLiteral("1 500"));
    type(kSciences1, QStringLiteral("12,5"));
    type(kSciences2, QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(model()->amount(kLettres1), 1500.0);
    EXPECT_DOUBLE_EQ(model()->amount(kSciences1), 12.5);
    EXPECT_EQ(model()->text(kSciences1), "12,5");  // stays as typed
    EXPECT_TRUE(model()->isInvalid(kSciences2));
    EXPECT_TRUE(model()->index(model()->rowOfKey(kSciences2), 1).data(FeeAmountsModel::InvalidRole).toBool());
    EXPECT_EQ(child<QLabel>(workspace, "trancheCardInfo")->text(),
              "01/11/2025 → 01/12/2025 · 2/3 classes · 1 montant illisible");

    EXPECT_EQ(model()->text(kSciences2), "abc");  // kept as typed, never read as 0
    EXPECT_FALSE(saveEnabled());
    click(child(workspace, "saveAmountsButton"));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("POST", "/class-installments") == 0; }, 200));

    type(kSciences2, QString());  // an empty field is a class left unpriced
    click(child(workspace, "saveAmountsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "Montants enregistrés"));
    ASSERT_EQ(server.count("POST", "/class-installments"), 1);
    const Json body = parse(server.requests("POST", "/class-installments").first().body);
    EXPECT_EQ(text(body.at("payment_installment_id")), QString::fromLatin1(kT2));
    EXPECT_EQ(text(body.at("school_year_id")), QString::fromLatin1(kYear));
    EXPECT_EQ(text(body.at("degree_school_id")), QString::fromLatin1(kSection));
    const JsonArray& items = body.at("installments").as_array();
    ASSERT_EQ(items.size(), 2u);  // only the classes above 0
    EXPECT_EQ(text(items[0].at("level_id")), QString::fromLatin1(kLevel1));
    EXPECT_EQ(text(items[0].at("option_id")), "6");
    EXPECT_DOUBLE_EQ(items[0].at("amount").to_number<double>(), 1500.0);
    EXPECT_EQ(text(items[1].at("option_id")), "5");
    EXPECT_DOUBLE_EQ(items[1].at("amount").to_number<double>(), 12.5);
    EXPECT_NE(text(items[0].at("uuid")), text(items[1].at("uuid")));
    // The saved amounts come back from the server in their stored form, and the badge follows.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model()->text(kSciences1) == "12.50" && badge(1) == "2/3"; }));
}

TEST_F(AmountsJourney, Save_ReadsBackEachTrancheOnce) {
    open();
    selectTab(1);
    waitForTranche(22);
    type(kLettres1, QStringLiteral("1 500"));
    const int from = int(server.requests().size());
    click(child(workspace, "saveAmountsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "Montants enregistrés"));
    // The grid and the badges show what the server stored, the saved tranche's amounts read once.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model()->text(kLettres1) == "1500.00" && badge(1) == "1/3"; }));
    EXPECT_EQ(badge(0), "3/3");
    EXPECT_EQ(RequestRepeats::repeated(RequestRepeats::settledReads(server, from)), QStringList());
}

// The user double-clicks "Enregistrer" while typing in a cell, and again while the server works:
// the amounts go out in one request.
TEST_F(AmountsJourney, Save_DoubleClickedWhileTheServerWorks_OneRequest) {
    open();
    selectTab(1);
    waitForTranche(22);
    type(kLettres1, QStringLiteral("1 500"));  // the cell's editor is still open
    backend.saveDelayMs = TestSupport::scaledMs(800);
    QWidget* save = child(workspace, "saveAmountsButton");
    // A double click as the window system gives it: press, release, double-click press, release.
    const auto doubleClick = [save] {
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        QTest::mouseDClick(save, Qt::LeftButton, {}, save->rect().center());
        QTest::mouseRelease(save, Qt::LeftButton, {}, save->rect().center());
    };
    doubleClick();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/class-installments") >= 1; }));
    doubleClick();
    ASSERT_TRUE(waitForSnack(workspace, "Montants enregistrés"));
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles());
    EXPECT_EQ(server.count("POST", "/class-installments"), 1);
}

TEST_F(AmountsJourney, FillLevelAndCopy_ChangeFieldsOnly_UntilSaved) {
    open();
    selectTab(1);
    waitForTranche(22);
    const int headerOfSecondLevel = model()->headerRowOfLevel(2);
    const QRect fillCell = view()->visualRect(model()->index(headerOfSecondLevel, FeeAmountsModel::AmountColumn));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, fillCell.center());
    QDialog* prompt = dialog(QStringLiteral("amountPromptDialog"));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), "Remplir le niveau « 2ème »");
    // Refused, each with its reason under the field, kept as typed, "Appliquer" off: the prompt stays.
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"-5", "Le montant ne peut pas être négatif"},
        {"abc", "« abc » n'est pas un montant"},
        {"12,345", "« 12,345 » n'est pas un montant"},
        {" 15011505011501202012020", "Montant trop élevé (maximum 100 000 000 000)"},
    };
    auto* field = child<QLineEdit>(prompt, "amountPromptField");
    for (const auto& r : refused) {
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(r.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(r.typed));
        EXPECT_FALSE(child(prompt, "amountPromptApply")->isEnabled()) << r.typed;
        click(child(prompt, "amountPromptApply"));
        EXPECT_TRUE(TestSupport::staysTrue([&] { return prompt->isVisible(); })) << r.typed;
        EXPECT_EQ(squeezeSpaces(NumericField::shownMessage(field)), squeezeSpaces(QString::fromUtf8(r.message)))
            << r.typed;
    }
    // Nothing typed: "Appliquer" says it.
    field->clear();
    click(child(prompt, "amountPromptApply"));
    EXPECT_EQ(child<QLabel>(prompt, "amountPromptError")->text(), "Montant invalide");
    child<QLineEdit>(prompt, "amountPromptField")->clear();
    QTest::keyClicks(child<QLineEdit>(prompt, "amountPromptField"), QStringLiteral("2 000"));
    click(child(prompt, "amountPromptApply"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model()->text(kSciences2) == "2000.00"; }));
    EXPECT_EQ(model()->text(kLettres1), "");

    click(child(workspace, "copyButton"));
    QDialog* choice = dialog(QStringLiteral("copySourceDialog"));
    ASSERT_TRUE(choice);
    auto* list = child<QListWidget>(choice, "copySourceList");
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(waitForSnack(workspace, "Montants copiés depuis « Tranche 1 ». Enregistrez pour confirmer."));
    EXPECT_EQ(model()->text(kLettres1), "150000.00");
    EXPECT_EQ(model()->text(kSciences2), "99000.50");
    EXPECT_EQ(server.count("POST", "/class-installments"), 0);

    fill(child(workspace, "fillAllButton"), QStringLiteral("0"));  // a fill of 0 empties every field
    EXPECT_EQ(model()->configuredCount(), 0);
    click(child(workspace, "saveAmountsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "Définissez au moins un montant"));
    EXPECT_EQ(server.count("POST", "/class-installments"), 0);
}

TEST_F(AmountsJourney, QuickTabChange_LateAnswerOfTheOtherTrancheIsDropped) {
    open();
    selectTab(1);
    waitForTranche(22);
    {
        const auto held = backend.lock();
        backend.delays.insert(kT1, 600);
    }
    TestSupport::NetworkWatch watch;
    selectTab(0);                 // tranche 1 answers late
    EXPECT_FALSE(saveEnabled());  // nothing can be saved while the grid waits for its tranche
    selectTab(1);
    ASSERT_TRUE(watch.waitForFinished(QStringLiteral("/payment-installment/") + kT1, 1, 5000));
    waitForTranche(22);
    ASSERT_TRUE(TestSupport::staysTrue([&] { return model()->configuredCount() == 0; }));
    EXPECT_EQ(model()->text(kLettres1), "");

    type(kSciences1, QStringLiteral("300"));
    click(child(workspace, "saveAmountsButton"));
    ASSERT_TRUE(waitForSnack(workspace, "Montants enregistrés"));
    const Json body = parse(server.requests("POST", "/class-installments").last().body);
    EXPECT_EQ(text(body.at("payment_installment_id")), QString::fromLatin1(kT2));
    EXPECT_EQ(body.at("installments").as_array().size(), 1u);
}

TEST_F(AmountsJourney, ReadOnly_AmountsShownNotEditable_NoWriteControl) {
    open(true);
    EXPECT_EQ(child<QLabel>(workspace, "workspaceTitle")->text(), "Minerval");
    EXPECT_FALSE(child(workspace, "trancheAddToggle")->isVisible());
    EXPECT_FALSE(child(workspace, "workspaceEditButton")->isVisible());
    EXPECT_FALSE(child(workspace, "trancheEditButton")->isVisible());
    EXPECT_FALSE(child(workspace, "saveAmountsButton")->isVisible());
    const QModelIndex field = model()->index(model()->rowOfKey(kLettres1), FeeAmountsModel::AmountColumn);
    EXPECT_EQ(field.data().toString(), "150000.00");
    EXPECT_FALSE(field.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(field.flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(model()->index(model()->headerRowOfLevel(1), 1).data().toString().isEmpty());  // no "Remplir"
}

}  // namespace

// On a phone the tranche's three actions keep their whole labels: what does not fit goes to the
// next line.
TEST_F(AmountsJourney, Phone_TrancheActionsKeepTheirWholeLabels) {
    // the buttons' sizes as the app's style gives them (on this window only: the other tests
    // of the suite measure their own layouts with Qt's)
    const AppTheme& theme = AppTheme::forMode(ThemeMode::light);
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    window.setFont(font);
    window.setStyleSheet(theme.styleSheet());
    window.resize(390, 800);
    open();
    for (const char* name : {"fillAllButton", "copyButton", "saveAmountsButton"}) {
        auto* button = child<QPushButton>(workspace, name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible(); })) << name;
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        // the row of actions asks no more than a phone's width (in one row the three ask 415 px)
        EXPECT_LE(button->parentWidget()->minimumSizeHint().width(), 390) << name;
    }
}
