/*
 * Drives the shared widgets the way a user would, inside a window shown for each test, and checks
 * what they display and report. The picker tests start a coroutine, keep its task in a local, wait
 * for the dialog by object name, act on its children, then wait until the answer lands in a local
 * optional. The other tests build a widget directly and read it back through child names, signals,
 * callbacks or geometry. Object names are therefore part of what is tested: renaming one breaks
 * the lookup here.
 */
#include "core/theme/app_theme.h"
#include "core/widgets/busy_overlay.h"
#include "core/widgets/chip.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/mobile_paging_bar.h"
#include "core/widgets/row_actions_cell.h"
#include "core/widgets/sort_menu_button.h"
#include "core/widgets/time_picker.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Runs the lookup again on each poll, because the dialog may not exist yet when the wait begins.
// If the wait gives up, the last lookup is returned, which is null when no dialog has that name;
// callers assert on it before use.
QDialog* openedDialog(QWidget& window, const QString& name) {
    QDialog* dialog = nullptr;
    TestSupport::waitUntil([&] {
        dialog = window.findChild<QDialog*>(name);
        return dialog && dialog->isVisible();
    });
    return dialog;
}

// Searches the whole subtree, not just direct children, and gives null unless both the type and
// the name match.
template <typename T>
T* child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}

// Sets just the two fields the paging bar tests vary; the others keep their defaults.
PaginationMeta page(int current, int last) {
    PaginationMeta m;
    m.currentPage = current;
    m.lastPage = last;
    return m;
}

class KeyCounter : public QObject {
public:
    explicit KeyCounter(int* count) : m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++*m_count;
        // False lets the event carry on to the watched object, so counting does not change what
        // the test observes.
        return false;
    }

private:
    // Not owned: the counted variable belongs to the test and has to outlive the filter.
    int* m_count;
};

class SharedPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 500);
        window.show();
        // A failed assertion in SetUp makes gtest skip the test body, so no test clicks into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Built anew for each test. It deletes the widgets parented to it, which is why tests create
    // those with a bare new.
    QWidget window;
};

}  // namespace

TEST_F(SharedPartsTest, DateRange_LastDayCannotPrecedeFirst_AndOkGivesTheSpan) {
    // Two levels: the outer optional tells whether the coroutine has finished, the inner one
    // whether the user chose something. A cancelled picker leaves the outer set and the inner
    // empty.
    std::optional<std::optional<DateRange>> result;
    // The window and the output pointer are parameters, not captures: parameters are copied into
    // the coroutine frame, while captures would live in this temporary lambda, which is gone while
    // the dialog is still open.
    auto task = [](QWidget* w, auto* out) -> QCoro::Task<> {
        const DateRange initial{QDate(2025, 9, 1), QDate(2025, 9, 30)};
        const QString title = QStringLiteral("Période");
        *out = co_await DatePicker::pickRange(w, title, initial, QDate(2025, 1, 1), QDate(2025, 12, 31));
    }(&window, &result);
    // A QCoro task starts running at the call and returns at its first suspension, so the test
    // goes on here while the picker waits for its answer.
    QDialog* dialog = openedDialog(window, QStringLiteral("dateRangePickerDialog"));
    ASSERT_TRUE(dialog);
    auto* start = child<QCalendarWidget>(dialog, "dateRangeStartCalendar");
    auto* end = child<QCalendarWidget>(dialog, "dateRangeEndCalendar");

    // moving the first day past the last pulls the last day along
    start->setSelectedDate(QDate(2025, 10, 15));
    EXPECT_EQ(end->selectedDate(), QDate(2025, 10, 15));
    end->setSelectedDate(QDate(2025, 10, 1));  // before the first day: refused
    EXPECT_EQ(end->selectedDate(), QDate(2025, 10, 15));
    // Later than the first day, so this one is accepted, unlike 1 October above.
    end->setSelectedDate(QDate(2025, 11, 2));

    QTest::mouseClick(child<QPushButton>(dialog, "dateRangePickerOk"), Qt::LeftButton);
    // The click need not deliver the answer before it returns; the wait lets events run until the
    // coroutine has resumed and stored it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    // The span comes from the two calendars as they stand at OK, 15 October to 2 November, and not
    // from the initial September.
    EXPECT_EQ(*result, (DateRange{QDate(2025, 10, 15), QDate(2025, 11, 2)}));
}

TEST_F(SharedPartsTest, DatePicker_InitialOutsideRangeIsClamped_CancelGivesNothing) {
    std::optional<std::optional<QDate>> result;
    auto task = [](QWidget* w, auto* out) -> QCoro::Task<> {
        const QString title = QStringLiteral("Date");
        *out = co_await DatePicker::pick(w, title, QDate(1900, 1, 1), QDate(1920, 1, 1), QDate(2025, 6, 15));
    }(&window, &result);
    QDialog* dialog = openedDialog(window, QStringLiteral("datePickerDialog"));
    ASSERT_TRUE(dialog);
    // The arguments are initial, earliest and latest: 1 January 1900 lies before the earliest day,
    // 1 January 1920, so the calendar opens on the latter.
    EXPECT_EQ(child<QCalendarWidget>(dialog, "datePickerCalendar")->selectedDate(), QDate(1920, 1, 1));
    QTest::mouseClick(child<QPushButton>(dialog, "datePickerCancel"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    // The coroutine did finish, but without a date.
    EXPECT_FALSE(result->has_value());
}

TEST_F(SharedPartsTest, TimePicker_OkGivesTheChosenMinute_CancelGivesNothing) {
    std::optional<std::optional<QTime>> result;
    // Starts one picker and returns its task for the caller to hold. The reset comes first, or the
    // second run's wait would be satisfied at once by the first run's answer.
    auto run = [&](std::optional<QTime> initial) {
        result.reset();
        // The inner lambda is a temporary that dies when run returns, so the coroutine gets all it
        // needs as parameters.
        return [](QWidget* w, std::optional<QTime> start, auto* out) -> QCoro::Task<> {
            const QString title = QStringLiteral("Début");
            *out = co_await TimePicker::pick(w, title, start);
        }(&window, initial, &result);
    };

    auto first = run(QTime(7, 30, 45));
    QDialog* dialog = openedDialog(window, QStringLiteral("timePickerDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLabel>(dialog, "timePickerTitle")->text(), QStringLiteral("Début"));
    auto* edit = child<QTimeEdit>(dialog, "timePickerEdit");
    // The initial time was 07:30:45; the field works in whole minutes and drops the seconds.
    EXPECT_EQ(edit->time(), QTime(7, 30));
    edit->setTime(QTime(10, 45));
    QTest::mouseClick(child<QPushButton>(dialog, "timePickerOk"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QTime(10, 45));
    // Carries out deletions still pending from the first dialog, so the next lookup under the same
    // name cannot meet the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // no time yet: opens at 08:00; cancelled: nothing
    auto second = run(std::nullopt);
    dialog = openedDialog(window, QStringLiteral("timePickerDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QTimeEdit>(dialog, "timePickerEdit")->time(), QTime(8, 0));
    QTest::mouseClick(child<QPushButton>(dialog, "timePickerCancel"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
}

// Under the app's style the time dialog's arrows are whole: two buttons beside the field, each
// wide and tall enough to hit, inside the dialog; they step the hours (the part first selected).
TEST_F(SharedPartsTest, TimePicker_ArrowsWholeUnderTheAppStyle_StepTheTime) {
    window.setStyleSheet(AppTheme::current().styleSheet());  // this window only: other tests keep theirs
    std::optional<std::optional<QTime>> result;
    auto task = [](QWidget* w, auto* out) -> QCoro::Task<> {
        const QString title = QStringLiteral("Heure de début");
        *out = co_await TimePicker::pick(w, title, QTime(8, 0));
    }(&window, &result);
    QDialog* dialog = openedDialog(window, QStringLiteral("timePickerDialog"));
    ASSERT_TRUE(dialog);
    // Lets pending style and layout work finish before sizes and positions are read.
    QApplication::processEvents();
    auto* edit = child<QTimeEdit>(dialog, "timePickerEdit");
    for (const char* name : {"timePickerUp", "timePickerDown"}) {
        auto* arrow = child<QToolButton>(dialog, name);
        ASSERT_TRUE(arrow && arrow->isVisible()) << name;
        EXPECT_GE(arrow->width(), 28) << name;
        EXPECT_GE(arrow->height(), 20) << name;
        EXPECT_FALSE(arrow->icon().isNull()) << name;
        // The arrow's corner is translated into dialog coordinates, so this rectangle can be
        // compared with the dialog's own and with the field's below.
        const QRect inDialog(arrow->mapTo(dialog, QPoint()), arrow->size());
        EXPECT_TRUE(dialog->rect().contains(inDialog)) << name;
        // The arrows must stand beside the field and not overlap it.
        EXPECT_FALSE(QRect(edit->mapTo(dialog, QPoint()), edit->size()).intersects(inDialog)) << name;
    }
    QTest::mouseClick(child<QToolButton>(dialog, "timePickerUp"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(dialog, "timePickerUp"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(dialog, "timePickerDown"), Qt::LeftButton);
    // Two steps up and one down from 08:00: 9, 10, then 9 again. Minutes stay at 0 because the
    // hours are the part being stepped.
    EXPECT_EQ(edit->time(), QTime(9, 0));
    // Optional picture for a human to look at: written only when the variable is set, to the path
    // it holds.
    if (qEnvironmentVariableIsSet("VELTRA_GRAB")) dialog->grab().save(qEnvironmentVariable("VELTRA_GRAB"));
    QTest::mouseClick(child<QPushButton>(dialog, "timePickerOk"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QTime(9, 0));
    window.setStyleSheet(QString());
}

TEST_F(SharedPartsTest, SortMenu_ChoiceIsTickedAndReportedOnce) {
    // Each pair is a key and its label. The key also ends the object name of its menu action, as
    // in sortOption_-created_at, minus sign included.
    auto* sort = new SortMenuButton({{QStringLiteral("name"), QStringLiteral("Nom")},
                                     {QStringLiteral("-created_at"), QStringLiteral("Plus récents")}},
                                    QStringLiteral("name"), &window);
    QStringList reported;
    QObject::connect(sort, &SortMenuButton::sortChanged, [&](const QString& key) { reported << key; });
    // The caption is the general one, not the label of the order in force, which is Nom here.
    EXPECT_EQ(sort->text(), QStringLiteral("Trier par"));
    auto* byName = sort->sortMenu()->findChild<QAction*>(QStringLiteral("sortOption_name"));
    auto* recent = sort->sortMenu()->findChild<QAction*>(QStringLiteral("sortOption_-created_at"));
    ASSERT_TRUE(byName && recent);
    EXPECT_TRUE(byName->isChecked());

    recent->trigger();
    byName->trigger();
    byName->trigger();  // the order in force again: nothing to report
    EXPECT_EQ(reported, (QStringList{QStringLiteral("-created_at"), QStringLiteral("name")}));
    EXPECT_EQ(sort->currentKey(), QStringLiteral("name"));

    sort->setCurrentKey(QStringLiteral("-created_at"));  // restored state: ticked, not reported
    EXPECT_TRUE(recent->isChecked());
    EXPECT_FALSE(byName->isChecked());
    // Still the two reports from the clicks: setting the key from code emitted nothing.
    EXPECT_EQ(reported.size(), 2);
}

TEST_F(SharedPartsTest, Chips_InAFlowLayout_WrapWhenNarrowAndToggle) {
    auto* box = new QWidget(&window);
    auto* flow = new FlowLayout(box, 6);
    QList<Chip*> chips;
    for (const QString& text : {QStringLiteral("Préfet"), QStringLiteral("Enseignant"), QStringLiteral("Comptable")}) {
        chips << new Chip(text, true, box);
        flow->addWidget(chips.last());
    }
    // The exact width of one line: three chips plus the two gaps of 6 between them, hence 12.
    const int oneLine = chips[0]->sizeHint().width() + chips[1]->sizeHint().width() + chips[2]->sizeHint().width() + 12;
    // Setting the geometry on the layout itself places the chips at once, without the box being
    // shown.
    flow->setGeometry(QRect(0, 0, oneLine, flow->heightForWidth(oneLine)));
    EXPECT_EQ(chips[2]->y(), chips[0]->y());

    // one pixel short: the last chip starts the next line, at the left edge
    const int narrow = oneLine - 1;
    EXPECT_GT(flow->heightForWidth(narrow), flow->heightForWidth(oneLine));
    flow->setGeometry(QRect(0, 0, narrow, flow->heightForWidth(narrow)));
    EXPECT_GT(chips[2]->y(), chips[0]->y());
    EXPECT_EQ(chips[2]->x(), 0);

    // A child created after its window was shown stays hidden until it is shown itself, and the
    // clicks below need visible chips.
    box->show();
    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_TRUE(chips[1]->isChecked());
    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_FALSE(chips[1]->isChecked());
    // The chips above were made checkable by their second argument; left out, the chip is a plain
    // label.
    EXPECT_FALSE(Chip(QStringLiteral("Admin")).isCheckable());
}

TEST_F(SharedPartsTest, BusyOverlay_CoversTheTargetAndStopsClicksAndKeys) {
    auto* form = new QWidget(&window);
    form->setGeometry(0, 0, 400, 300);
    auto* save = new QPushButton(QStringLiteral("Enregistrer"), form);
    save->setGeometry(10, 10, 150, 40);
    auto* name = new QLineEdit(form);
    name->setGeometry(10, 60, 150, 30);
    form->show();
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    auto* overlay = new BusyOverlay(form, QStringLiteral("Enregistrement…"));
    int keysReachingForm = 0;
    KeyCounter counter(&keysReachingForm);
    // Qt passes a key press that a child ignores on to its parent, so a key the overlay let
    // through would be counted on the form.
    form->installEventFilter(&counter);

    overlay->setBusy(true);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), form->rect());
    EXPECT_EQ(child<QLabel>(overlay, "busyOverlayText")->text(), QStringLiteral("Enregistrement…"));
    // The button's rectangle is in form coordinates. The overlay starts at the form's corner, so
    // the same point, about (84, 29), lies right above the button.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, save->geometry().center());
    QTest::keyClick(overlay, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(keysReachingForm, 0);

    // the covered part grows: the veil follows
    form->resize(500, 350);
    // Read straight after the resize, with no events processed in between: the overlay has to
    // follow within the resize itself.
    EXPECT_EQ(overlay->geometry(), form->rect());

    overlay->setBusy(false);
    EXPECT_FALSE(overlay->isVisible());
    // The same button now counts its click, which shows that the zero above came from the overlay
    // and not from a missing connection.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
}

TEST_F(SharedPartsTest, MobilePagingBar_BoundsLoadingAndSinglePage) {
    auto* bar = new MobilePagingBar(&window);
    QStringList log;
    bar->setOnPrevious([&] { log << QStringLiteral("previous"); });
    bar->setOnNext([&] { log << QStringLiteral("next"); });
    auto* previous = child<QToolButton>(bar, "mobilePagingPrevious");
    auto* next = child<QToolButton>(bar, "mobilePagingNext");

    bar->setMeta(page(1, 1));
    EXPECT_TRUE(bar->isHidden());

    bar->setMeta(page(1, 3));
    // setMeta has to show the bar again itself, after the single page hid it.
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(child<QLabel>(bar, "mobilePagingLabel")->text(), QStringLiteral("Page 1 sur 3"));
    EXPECT_FALSE(previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);

    bar->setMeta(page(3, 3));
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{QStringLiteral("next"), QStringLiteral("previous")}));

    // Still on page 3 of 3, where previous was enabled, so its being disabled below is due to
    // loading alone.
    bar->setLoading(true);
    EXPECT_EQ(child<QLabel>(bar, "mobilePagingLabel")->text(), QStringLiteral("Chargement…"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    // The current page is clamped to the last one, 9 to 4, and both numbers are at least 1, so 0
    // of 0 reads as page 1 of 1.
    EXPECT_EQ(MobilePagingBar::pageText(page(9, 4)), QStringLiteral("Page 4 sur 4"));
    EXPECT_EQ(MobilePagingBar::pageText(page(0, 0)), QStringLiteral("Page 1 sur 1"));
}

TEST_F(SharedPartsTest, RowActionsCell_ButtonsRunTheirActions_BusyShowsSpinner) {
    QStringList log;
    const QList<TailwindCellAction> actions{
        {QStringLiteral("editButton"),
         QStringLiteral("edit"),
         QStringLiteral("Modifier"),
         {},
         [&] { log << QStringLiteral("edit"); }},
        {QStringLiteral("deleteButton"), QStringLiteral("delete"), QStringLiteral("Supprimer"), Qt::red,
         [&] { log << QStringLiteral("delete"); }}};
    auto* cell = new RowActionsCell(actions, false, Qt::AlignRight, &window);
    cell->show();
    QTest::mouseClick(child<QToolButton>(cell, "deleteButton"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(cell, "editButton"), Qt::LeftButton);
    // The log follows the order of the clicks, delete before edit, and not the order of the
    // actions.
    EXPECT_EQ(log, (QStringList{QStringLiteral("delete"), QStringLiteral("edit")}));
    EXPECT_EQ(child<QToolButton>(cell, "editButton")->toolTip(), QStringLiteral("Modifier"));

    // With the busy flag no buttons are built at all, rather than disabled ones. The children can
    // be checked without showing the cell.
    RowActionsCell busy(actions, true);
    EXPECT_EQ(busy.findChildren<QToolButton*>().size(), 0);
    EXPECT_NE(child<QWidget>(&busy, "rowActionsSpinner"), nullptr);
}

TEST_F(SharedPartsTest, LayoutClearing_DetachedRowsAreGoneAtOnce_ClosingStretchStays) {
    auto* host = new QWidget(&window);
    auto* column = new QVBoxLayout(host);
    // A QPointer turns null when its object is destroyed, which is how the test tells a detached
    // label from a deleted one.
    QList<QPointer<QLabel>> rows;
    for (int i = 0; i < 3; ++i) {
        rows << new QLabel(QStringLiteral("row"), host);
        column->addWidget(rows.last());
    }
    column->addStretch(1);
    // Belongs to the host but to no layout, the case discard is tried on.
    const QPointer<QLabel> single = new QLabel(QStringLiteral("single"), host);

    // The 1 is the number of closing items to keep: of three labels and a stretch, only the
    // stretch remains.
    LayoutClearing::detachAndDeleteLater(column, 1);
    LayoutClearing::discard(single);
    LayoutClearing::discard(nullptr);

    // Out of the tree at once, so no lookup meets them; deleted only once the events are done.
    EXPECT_TRUE(host->findChildren<QLabel*>().isEmpty());
    ASSERT_EQ(column->count(), 1);
    EXPECT_NE(column->itemAt(0)->spacerItem(), nullptr);
    // The labels have left the tree but still exist, so code holding a pointer to one can finish
    // its work first.
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const QPointer<QLabel>& row) { return !row.isNull(); }));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const QPointer<QLabel>& row) { return row.isNull(); }));
    EXPECT_TRUE(single.isNull());
}

// A view rebuilt into the same layout: the widgets of a row nested as a layout (a badge beside a
// column of names) go with it, whichever way the layout is emptied; they stayed and were drawn
// under the new ones.
TEST_F(SharedPartsTest, LayoutClearing_WidgetsOfNestedLayoutsGoToo) {
    // One signature for the four ways. The last is wrapped in a lambda because
    // detachAndDeleteLater also accepts a count of items to keep, so its own address would not
    // fit.
    const std::pair<const char*, void (*)(QLayout*)> ways[] = {
        {"deleteLater", LayoutClearing::deleteLater},
        {"deleteNow", LayoutClearing::deleteNow},
        {"hideAndDeleteLater", LayoutClearing::hideAndDeleteLater},
        {"detachAndDeleteLater", [](QLayout* l) { LayoutClearing::detachAndDeleteLater(l); }},
    };
    for (const auto& [name, clear] : ways) {
        auto* host = new QWidget(&window);
        auto* column = new QVBoxLayout(host);
        auto* top = new QHBoxLayout;
        // The host is the parent, since a layout never owns widgets: dropping the nested layout
        // alone would leave this label on the host.
        const QPointer<QLabel> badge = new QLabel(QStringLiteral("LA"), host);
        top->addWidget(badge);
        auto* names = new QVBoxLayout;
        const QPointer<QLabel> title = new QLabel(QStringLiteral("Nom"), host);
        names->addWidget(title);
        top->addLayout(names, 1);
        column->addLayout(top);
        clear(column);
        // Completes the ways that delete later; deleteNow needs nothing from it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(column->count(), 0) << name;
        EXPECT_TRUE(badge.isNull()) << name;
        EXPECT_TRUE(title.isNull()) << name;
        delete host;
    }
}
