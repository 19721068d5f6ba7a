// The toolbar above the treasury lists, driven as a user would: the search reported once after
// the pause, the field kept in step with the owner without losing what is typed, the two layouts
// at 720 px, the chips, the amount dialog and the filter sheet.
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Searches at any depth by object name. A null root gives null instead of a crash, so a dialog
// that failed to open can be passed on.
template <typename T = QWidget>
T* child(const QWidget* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

// Recognises a dialog by a child it contains and returns null if none appears in time, so callers
// assert the result. The click that opens the dialog has to return while it is still up; one that
// blocked inside the click would never reach this wait.
QDialog* openDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        // Only visible dialogs count: one closed earlier may still exist as an object, and the
        // tests open the same dialog more than once.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QWidget*>(name)) found = d;
        return found != nullptr;
    });
    return found;
}

// The order of the options matters to the menu test, which picks its actions by position.
TreasuryListToolbarConfig config() {
    TreasuryListToolbarConfig c;
    c.searchHint = QStringLiteral("Caisse, compte, note…");
    c.statusOptions = {{"pending", "En attente"}, {"approved", "Validé"}};
    c.categoryLabel = QStringLiteral("Type");
    c.categoryOptions = {{"eleve", "Paiement élève"}};
    c.showDates = true;
    c.showAmount = true;
    c.sortOptions = {{"date", "Date"}, {"amount", "Montant"}};
    c.itemNoun = QStringLiteral("transfert");
    return c;
}

// Plays the part of the owner: what the toolbar reports is recorded, then handed straight back to
// it.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        toolbar = new TreasuryListToolbar(config());
        // setQuery is called from inside the report, so the toolbar must accept a new query while
        // it is still reporting. It must not report that query in turn, or the two would call each
        // other without end.
        toolbar->onChanged = [this](TreasuryListQuery q) {
            reports << q;
            toolbar->setQuery(q);  // as the owners do
        };
        // At 1000 px the layout is the wide one, with its chips; tests of the compact layout
        // resize first.
        toolbar->resize(1000, 120);
        toolbar->show();
    }
    // The toolbar has no parent widget to delete it. Deleting it here also drops the callback,
    // which holds a pointer to the fixture.
    void TearDown() override { delete toolbar; }
    QLineEdit* search() const { return child<QLineEdit>(toolbar, "toolbarSearch"); }

    TreasuryListToolbar* toolbar = nullptr;
    // In order of arrival. The tests index it and check its size, so an extra report counts as a
    // failure.
    QList<TreasuryListQuery> reports;
};

TEST_F(ToolbarTest, Typing_ReportedOnceAfterThePause_ClearReportsAtOnce) {
    search()->setFocus();
    QTest::keyClicks(search(), "paiem");
    // Checked right after the five keys, before the pause can end.
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !reports.isEmpty(); }));
    // Holds for another 500 ms to catch a late second report, which a bare check of the size would
    // miss.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return reports.size() == 1; }, 500));
    EXPECT_EQ(reports[0].search, "paiem");

    QTest::keyClicks(search(), "ent");
    QTest::mouseClick(child(toolbar, "toolbarSearchClear"), Qt::LeftButton);
    // Not waited for: the report has to be there when the click returns.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].search, "");
    // The pause begun by "ent" must end with the clear; left running, it would add a third report.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return reports.size() == 2; }, 500));
}

TEST_F(ToolbarTest, OwnerResetWhileTyping_KeepsTheTypedTextAndReportsItOverTheReset) {
    // A query set by the owner is not reported back. If it were, the wait below would end at once
    // on a query without the typed text.
    toolbar->setQuery(TreasuryListQuery().copyWith({.status = TlChange<QString>::set("pending")}));
    search()->setFocus();
    QTest::keyClicks(search(), "abc");
    toolbar->setQuery(TreasuryListQuery());  // owner reset while the pause runs
    EXPECT_EQ(search()->text(), "abc");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !reports.isEmpty(); }));
    // The typed text is added to the query as it stands when the pause ends, not as it was when
    // typing began: "abc" is there, and the status the owner removed in between does not come
    // back.
    EXPECT_EQ(reports.last().search, "abc");
    EXPECT_FALSE(reports.last().status);
    // A restored query from the owner shows in the field when nobody types.
    toolbar->setQuery(TreasuryListQuery().copyWith({.search = QStringLiteral("remis")}));
    // The pause is over and its text reported, so the owner's text may now replace what the field
    // holds.
    EXPECT_EQ(search()->text(), "remis");
}

TEST_F(ToolbarTest, Layout_WideFrom720_CompactBelow_WithBadgeAndIcon) {
    // 720 is the narrowest wide layout and 719 the widest compact one. Events are processed after
    // each resize so that the layout has settled before it is read.
    toolbar->resize(720, 120);
    QApplication::processEvents();
    EXPECT_FALSE(toolbar->isCompact());
    EXPECT_TRUE(child(toolbar, "chipStatus"));
    toolbar->resize(719, 120);
    QApplication::processEvents();
    EXPECT_TRUE(toolbar->isCompact());
    toolbar->setQuery(TreasuryListQuery().copyWith({.ascending = true}));
    auto* filters = child<QPushButton>(toolbar, "toolbarFilters");
    ASSERT_TRUE(filters);
    EXPECT_EQ(filters->property("badge").toInt(), 0);  // a sort change alone is not counted
    // "tuned" follows whether the query is active at all, while "badge" counts the filters, so a
    // changed sort sets the first and leaves the second at 0.
    EXPECT_TRUE(filters->property("tuned").toBool());
    EXPECT_TRUE(child(toolbar, "toolbarReset")->isVisibleTo(toolbar));
}

TEST_F(ToolbarTest, MenuChip_RawValueShown_TousClears) {
    // "archived" is not among the options, so there is no label for it; the chip shows the raw
    // value instead of looking as if no filter were set.
    toolbar->setQuery(TreasuryListQuery().copyWith({.status = TlChange<QString>::set("archived")}));
    auto* chip = child<QPushButton>(toolbar, "chipStatus");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), "Statut : archived");
    EXPECT_TRUE(chip->property("highlighted").toBool());
    // The menu begins with the entry that clears the filter, followed by the options in
    // configuration order: 0 is "Tous", 1 "En attente", 2 "Validé".
    QAction* all = chip->menu()->actions().value(0);
    EXPECT_EQ(all->text(), "Tous");
    EXPECT_FALSE(all->isChecked());
    all->trigger();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports[0].status);
    // The chip is looked up again, so the test does not rely on the earlier pointer outliving the
    // report and the query set in response.
    child<QPushButton>(toolbar, "chipStatus")->menu()->actions().value(2)->trigger();
    EXPECT_EQ(reports.last().status, QString("approved"));
}

TEST_F(ToolbarTest, Summary_CountsAndExtra) {
    toolbar->setCounts(1, 1);
    EXPECT_EQ(toolbar->summaryText(), "1 transfert");
    toolbar->setCounts(0, 0);
    EXPECT_EQ(toolbar->summaryText(), "0 transfert");
    toolbar->setCounts(3, 5);
    EXPECT_EQ(toolbar->summaryText(), "3 transferts");  // no active query
    // The query decides the form of the summary: with the status set, 2 of 5 is written with its
    // total, where 3 of 5 was not.
    toolbar->setQuery(TreasuryListQuery().copyWith({.status = TlChange<QString>::set("pending")}));
    toolbar->setCounts(2, 5, QStringLiteral("Validé 10 FC"));
    EXPECT_EQ(child<QLabel>(toolbar, "toolbarSummary")->text(), "2 / 5 transferts · Validé 10 FC");
}

TEST_F(ToolbarTest, AmountDialog_ReadsBoundsAndEffacerClearsBoth) {
    // A space groups the thousands and the comma marks the decimals, so one decimal is tens of
    // cents: "1 500,5" is 150050.
    EXPECT_EQ(TreasuryListToolbar::readAmount("1 500,5")->cents(), 150050);
    // A dot together with a comma is refused rather than guessed at, and blank text is no amount
    // rather than zero.
    EXPECT_FALSE(TreasuryListToolbar::readAmount("1.500,50"));
    EXPECT_FALSE(TreasuryListToolbar::readAmount("  "));
    const TreasuryListQuery both =
        TreasuryListQuery().copyWith({.minAmount = TlChange<MoneyCents>::to(MoneyCents::parse("1500")),
                                      .maxAmount = TlChange<MoneyCents>::to(MoneyCents::parse("2000"))});
    EXPECT_EQ(TreasuryListToolbar::amountLabel(both), QString("1 500 – 2 000"));
    EXPECT_EQ(TreasuryListToolbar::amountLabel(both.copyWith({.maxAmount = TlChange<MoneyCents>::clear()})),
              QString("≥ 1 500"));

    QTest::mouseClick(child(toolbar, "chipAmount"), Qt::LeftButton);
    QDialog* dialog = openDialog("amountMin");
    ASSERT_TRUE(dialog);
    // Kept as typed, said under the field, "Appliquer" off until it reads.
    QTest::keyClicks(child<QLineEdit>(dialog, "amountMin"), "1 500,5abc");
    EXPECT_EQ(child<QLineEdit>(dialog, "amountMin")->text(), "1 500,5abc");
    EXPECT_FALSE(child(dialog, "amountApply")->isEnabled());
    // Three backspaces remove "abc" and leave "1 500,5", which reads, so the button comes back on.
    for (int i = 0; i < 3; ++i) QTest::keyClick(child<QLineEdit>(dialog, "amountMin"), Qt::Key_Backspace);
    EXPECT_TRUE(child(dialog, "amountApply")->isEnabled());
    QTest::mouseClick(child(dialog, "amountApply"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports.last().minAmount->cents(), 150050);
    // The field left empty means no upper bound; read as zero, it would shut out each positive
    // amount.
    EXPECT_FALSE(reports.last().maxAmount);
    EXPECT_EQ(child<QPushButton>(toolbar, "chipAmount")->text(), "≥ 1 500,5");

    QTest::mouseClick(child(toolbar, "chipAmount"), Qt::LeftButton);
    dialog = openDialog("amountMin");
    ASSERT_TRUE(dialog);
    // Reopened, the bound reads in the app's format, as typed.
    EXPECT_EQ(child<QLineEdit>(dialog, "amountMin")->text(), "1 500,5");
    QTest::mouseClick(child(dialog, "amountClear"), Qt::LeftButton);
    // Two reports in all, one per dialog: both bounds go in a single report.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reports.size() == 2; }));
    EXPECT_FALSE(reports.last().minAmount);
    EXPECT_EQ(reports.last().activeFilterCount(config()), 0);

    // A bound whose double has no short form (12.3) reopens as typed, not as 12.300000000000001.
    toolbar->setQuery(TreasuryListQuery().copyWith({.minAmount = TlChange<MoneyCents>::to(MoneyCents::parse("12,3"))}));
    QTest::mouseClick(child(toolbar, "chipAmount"), Qt::LeftButton);
    dialog = openDialog("amountMin");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLineEdit>(dialog, "amountMin")->text(), "12,3");
    // Closes the dialog before the toolbar is deleted.
    QTest::mouseClick(child(dialog, "amountCancel"), Qt::LeftButton);
}

TEST_F(ToolbarTest, Sheet_EditsACopyUntilAppliquer_ResetKeepsTheSearch) {
    // Below 720 px, so the filters are reached through the sheet instead of the chips.
    toolbar->resize(500, 120);
    QApplication::processEvents();
    toolbar->setQuery(TreasuryListQuery().copyWith({.search = QStringLiteral("awa")}));
    QTest::mouseClick(child(toolbar, "toolbarFilters"), Qt::LeftButton);
    QDialog* sheet = openDialog("filtersSheet");
    ASSERT_TRUE(sheet);
    QTest::mouseClick(child(sheet, "sheet_status_pending"), Qt::LeftButton);
    // The choice stays inside the sheet: nothing is reported until it is applied.
    EXPECT_TRUE(reports.isEmpty());
    // The button is looked up on each try and checked for null, so the wait also holds if the
    // sheet rebuilds its buttons after a choice.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return child<QPushButton>(sheet, "sheet_status_pending") &&
               child<QPushButton>(sheet, "sheet_status_pending")->isChecked();
    }));
    QTest::mouseClick(child(sheet, "sheetApply"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports.last().status, QString("pending"));
    EXPECT_EQ(reports.last().search, "awa");
    // The search is set too, but the badge counts the status alone.
    EXPECT_EQ(child<QPushButton>(toolbar, "toolbarFilters")->property("badge").toInt(), 1);

    QTest::mouseClick(child(toolbar, "toolbarFilters"), Qt::LeftButton);
    sheet = openDialog("filtersSheet");
    ASSERT_TRUE(sheet);
    QTest::mouseClick(child(sheet, "sheetReset"), Qt::LeftButton);
    QTest::mouseClick(child(sheet, "sheetApply"), Qt::LeftButton);
    // Only the second report is waited for: the sheet's reset, like its other edits, reaches the
    // owner through "Appliquer".
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reports.size() == 2; }));
    EXPECT_FALSE(reports.last().status);
    EXPECT_EQ(reports.last().search, "awa");
    // The toolbar's own reset empties the search.
    QTest::mouseClick(child(toolbar, "toolbarReset"), Qt::LeftButton);
    // Reported within the click, without the pause that typing has.
    EXPECT_EQ(reports.last().search, "");
    EXPECT_EQ(search()->text(), "");
}

// The dates chip: the range picker titled "Période" with "Appliquer", from 1 January five years
// back to the end of next year; a picked range shows as « 05/03 – 10/03 », its mark clears it.
TEST_F(ToolbarTest, DatesChip_PickerLimitsAndTexts_PickedRangeReportedAndCleared) {
    QTest::mouseClick(child(toolbar, "chipDates"), Qt::LeftButton);
    QDialog* picker = openDialog("dateRangeStartCalendar");
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->windowTitle(), "Période");
    EXPECT_EQ(child<QPushButton>(picker, "dateRangePickerOk")->text(), "Appliquer");
    auto* start = child<QCalendarWidget>(picker, "dateRangeStartCalendar");
    auto* end = child<QCalendarWidget>(picker, "dateRangeEndCalendar");
    // The limits move with the current year, so the dates picked below are taken from it and stay
    // in range whenever the test runs.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(start->minimumDate(), QDate(year - 5, 1, 1));
    EXPECT_EQ(start->maximumDate(), QDate(year + 1, 12, 31));
    start->setSelectedDate(QDate(year, 3, 5));
    end->setSelectedDate(QDate(year, 3, 10));
    QTest::mouseClick(child(picker, "dateRangePickerOk"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !reports.isEmpty(); }));
    // Asserted rather than expected, because the next lines read the range and must not run
    // without one.
    ASSERT_TRUE(reports.last().dateRange);
    EXPECT_EQ(reports.last().dateRange->first, QDate(year, 3, 5));
    EXPECT_EQ(reports.last().dateRange->second, QDate(year, 3, 10));
    EXPECT_EQ(child<QPushButton>(toolbar, "chipDates")->text(), "05/03 – 10/03");

    QTest::mouseClick(child(toolbar, "chipDatesClear"), Qt::LeftButton);
    // The mark removes the range directly, without opening the picker, and the chip goes back to
    // its plain label.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reports.size() == 2; }));
    EXPECT_FALSE(reports.last().dateRange);
    EXPECT_EQ(child<QPushButton>(toolbar, "chipDates")->text(), "Dates");
}

}  // namespace
