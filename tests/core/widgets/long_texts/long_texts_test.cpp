// A text far longer than its place (a class named in 300 characters) in the app's shared
// widgets: a table keeps its other columns and its actions in view and cuts the long cell with an
// ellipsis, its whole text in the tooltip; a drop-down does not grow with the item and opens no
// wider than the window; a card cuts the title and keeps it whole in the tooltip; a text field
// stops at the length of its record. An executable of its own: the app-wide rules it installs
// stay out of the other widget tests.
#include "core/theme/app_theme.h"
#include "core/widgets/combo_fit.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/text_bounds.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QString longName() {
    QString name = QStringLiteral("1RE ANNÉE SCIENTIFIQUE ");
    while (name.size() < 300) name += QStringLiteral("SECTION DES SCIENCES EXACTES ");
    return name.left(300);
}

// The app's style and font on this window only: the other tests of the suite measure with Qt's.
void styleLikeTheApp(QWidget& window) {
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    window.setFont(font);
    window.setStyleSheet(AppTheme::forMode(ThemeMode::light).styleSheet());
}

struct ClassRow {
    QString title;
    QString teacher;
    QString students;
};

// The tooltip the widget shows over `at` (its viewport for a table), empty when none.
QString toolTipAt(QWidget* w, QPoint at) {
    QToolTip::hideText();  // it goes after a short delay
    TestSupport::waitUntil([] { return !QToolTip::isVisible(); }, 5'000);
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

class LongTextTableTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        styleLikeTheApp(window);
        auto* layout = new QVBoxLayout(&window);
        table = new TailwindDataTable;
        layout->addWidget(table);
        const QList<TailwindColumn<ClassRow>> columns{
            {QStringLiteral("CLASSE"), [](const ClassRow& r) { return r.title; }},
            {QStringLiteral("ENSEIGNANT"), [](const ClassRow& r) { return r.teacher; }},
            {.label = QStringLiteral("ELEVES"), .text = [](const ClassRow& r) { return r.students; }},
            {.label = QStringLiteral("ACTIONS"),
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions = [](const ClassRow&) {
                 return QList<TailwindCellAction>{
                     {QStringLiteral("editButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), {}, [] {}},
                     {QStringLiteral("deleteButton"), QStringLiteral("delete"), QStringLiteral("Supprimer"), {}, [] {}}};
             }}};
        table->setRecords<ClassRow>({{longName(), QStringLiteral("Marie Kabila"), QStringLiteral("25")},
                                     {QStringLiteral("2E B"), QStringLiteral("Jean Mukendi"), QStringLiteral("31")}},
                                    columns);
        window.resize(GetParam(), 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
    QTableView* view() const { return table->view(); }
    int right(int column) const {
        return view()->horizontalHeader()->sectionViewportPosition(column) + view()->columnWidth(column);
    }

    QWidget window;
    TailwindDataTable* table = nullptr;
};

TEST_P(LongTextTableTest, LongCell_OtherColumnsAndActionsStayInView_CellCutWithItsWholeTextInTheTooltip) {
    const int room = view()->viewport()->width();
    EXPECT_LE(right(3), room) << "les actions sortent de la vue";
    EXPECT_FALSE(view()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(view()->horizontalScrollBar()->maximum(), 0);
    // the short columns keep what they need, the long one gives way
    const QList<int>& wanted = table->contentWidths();
    for (int c = 1; c < 4; ++c) EXPECT_GE(view()->columnWidth(c), wanted[c]) << c;
    EXPECT_LT(view()->columnWidth(0), wanted[0]);
    EXPECT_GE(view()->columnWidth(0), TailwindDataTable::kMinTextColumnWidth);
    // the whole name over the cut cell; nothing over a cell shown whole
    const QPoint longCell = view()->visualRect(table->model()->index(0, 0)).center();
    const QPoint shortCell = view()->visualRect(table->model()->index(1, 0)).center();
    EXPECT_EQ(toolTipAt(view()->viewport(), longCell), longName());
    EXPECT_EQ(toolTipAt(view()->viewport(), shortCell), QString());
}

TEST_P(LongTextTableTest, WindowResized_ColumnsFollowTheView) {
    window.resize(GetParam() + 300, 500);
    QApplication::processEvents();
    EXPECT_LE(right(3), view()->viewport()->width());
    // at least as wide as the view: what is left over goes to the last column
    EXPECT_EQ(right(3), view()->viewport()->width());
    window.resize(GetParam(), 500);
    QApplication::processEvents();
    EXPECT_EQ(right(3), view()->viewport()->width());
}

INSTANTIATE_TEST_SUITE_P(Widths, LongTextTableTest, ::testing::Values(1280, 800, 600));

TEST(LongTextTable, ShortTexts_EachColumnAsWideAsItsText) {
    QWidget window;
    styleLikeTheApp(window);
    auto* layout = new QVBoxLayout(&window);
    auto* table = new TailwindDataTable;
    layout->addWidget(table);
    table->setRecords<ClassRow>({{QStringLiteral("1RE A"), QStringLiteral("Marie Kabila"), QStringLiteral("25")}},
                                {{QStringLiteral("CLASSE"), [](const ClassRow& r) { return r.title; }},
                                 {QStringLiteral("ENSEIGNANT"), [](const ClassRow& r) { return r.teacher; }},
                                 {QStringLiteral("ELEVES"), [](const ClassRow& r) { return r.students; }}});
    window.resize(1000, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    for (int c = 0; c < 2; ++c) EXPECT_EQ(table->view()->columnWidth(c), table->contentWidths()[c]) << c;
}

// Many columns in a narrow view: the text columns go down to their headings, then to a few
// letters, so the actions stay in view; a heading cut so is whole in its tooltip.
TEST(LongTextTable, ManyColumnsInANarrowView_ActionsStayInView_CutHeadingWholeInItsTooltip) {
    QWidget window;
    styleLikeTheApp(window);
    auto* layout = new QVBoxLayout(&window);
    auto* table = new TailwindDataTable;
    layout->addWidget(table);
    QList<TailwindTableColumn> heads;
    TailwindTableRow row;
    for (const char* label : {"MATRICULE", "NOM COMPLET", "CATÉGORIE", "FONCTION", "ÉTAT CIVIL", "TÉLÉPHONE"}) {
        heads << TailwindTableColumn{.label = QString::fromUtf8(label)};
        row.cells << TailwindTableCell{.text = longName().left(40)};
    }
    heads << TailwindTableColumn{.label = QStringLiteral("ACTIONS"), .alignment = Qt::AlignRight | Qt::AlignVCenter};
    row.cells << TailwindTableCell{
        .actions = {{QStringLiteral("editButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), {}, [] {}}}};
    table->setContent(heads, {row});
    window.resize(480, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QTableView* view = table->view();
    const int last = view->horizontalHeader()->sectionPosition(6) + view->columnWidth(6);
    EXPECT_LE(last, view->viewport()->width());
    EXPECT_FALSE(table->actionRect(0, QStringLiteral("editButton")).isEmpty());
    // a cut heading: whole over it
    QHeaderView* header = view->horizontalHeader();
    int cut = -1;
    for (int c = 0; c < 6 && cut < 0; ++c)
        if (header->sectionSizeHint(c) > header->sectionSize(c)) cut = c;
    ASSERT_GE(cut, 0);
    const QPoint over(header->sectionViewportPosition(cut) + header->sectionSize(cut) / 2, header->height() / 2);
    EXPECT_EQ(toolTipAt(header->viewport(), over), heads[cut].label);
}

// The closed box, its list and its tooltip with the rule of the app installed.
TEST(LongTextCombo, LongItem_BoxBoundedTextCutListWithinTheWindow) {
    ComboFit::install();
    QWidget window;
    styleLikeTheApp(window);
    auto* row = new QHBoxLayout(&window);
    auto* level = new QComboBox;
    level->addItems({QStringLiteral("Tous les niveaux"), QStringLiteral("1re année")});
    auto* klass = new QComboBox;
    klass->addItems({QStringLiteral("Toutes les classes"), QStringLiteral("2E B")});
    // filled with its answer before the page is shown, as the filters are
    auto* option = new QComboBox;
    option->addItems({QStringLiteral("Toutes les options"), longName()});
    row->addWidget(level);
    row->addWidget(klass);
    row->addWidget(option);
    row->addStretch(1);
    window.resize(1280, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int shortHint = klass->sizeHint().width();
    const int levelHint = level->sizeHint().width();
    // the bound, the box's frame, padding and arrow
    const int bounded = ComboFit::kMaxTextWidth + 140;
    EXPECT_LE(option->sizeHint().width(), bounded);
    EXPECT_LE(option->width(), bounded);
    EXPECT_LE(row->itemAt(2)->minimumSize().width(), ComboFit::kMinWidth);  // narrower on a phone

    // a long class arrives with the next answer
    klass->addItem(longName());
    // the row still fits a phone
    EXPECT_TRUE(TestSupport::waitUntil([&] { return row->itemAt(1)->minimumSize().width() <= ComboFit::kMinWidth; }));
    EXPECT_LE(klass->sizeHint().width(), bounded);
    EXPECT_EQ(level->sizeHint().width(), levelHint);  // a short list keeps its size
    QApplication::processEvents();
    EXPECT_LE(klass->width(), bounded);

    // chosen: drawn cut, whole in the tooltip
    klass->setCurrentIndex(2);
    EXPECT_TRUE(ComboFit::isCurrentTextCut(klass));
    EXPECT_EQ(toolTipAt(klass, klass->rect().center()), longName());
    klass->setCurrentIndex(1);
    EXPECT_FALSE(ComboFit::isCurrentTextCut(klass));

    // the open list stays inside the window, its long item cut with its whole text in the tooltip
    window.resize(390, 300);
    QApplication::processEvents();
    klass->showPopup();
    QWidget* popup = klass->view()->window();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return popup->isVisible(); }));
    EXPECT_LE(popup->width(), window.width());
    EXPECT_GE(popup->geometry().left(), window.geometry().left());
    EXPECT_LE(popup->geometry().right(), window.geometry().right());
    const QRect item = klass->view()->visualRect(klass->model()->index(2, 0));
    EXPECT_EQ(toolTipAt(klass->view()->viewport(), item.center()), longName());
    klass->hidePopup();

    // the long item gone, the box is sized by its items again
    klass->removeItem(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return klass->sizeHint().width() == shortHint; }));
}

TEST(LongTextCard, LongTitleAndValue_CutWithTheWholeTextInTheTooltip) {
    QWidget window;
    styleLikeTheApp(window);
    auto* column = new QVBoxLayout(&window);
    auto* card = new MobileListCard(longName(), {{QStringLiteral("Enseignant"), longName()},
                                                  {QStringLiteral("Élèves"), QStringLiteral("25")}});
    column->addWidget(card);
    window.resize(390, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    EXPECT_LE(card->width(), 390);
    auto* title = card->findChild<QLabel*>(QStringLiteral("cardTitle"));
    EXPECT_EQ(title->toolTip(), longName());
    const QList<QLabel*> values = card->findChildren<QLabel*>(QStringLiteral("cardFieldValue"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0]->toolTip(), longName());
    EXPECT_EQ(values[1]->toolTip(), QString());  // shown whole
}

// What is typed past the bound is refused; a paste is cut there.
TEST(TextBoundsTest, FieldsStopAtTheirRecordsLength) {
    TextBounds::install();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* plain = new QLineEdit;
    auto* own = new QLineEdit;
    own->setMaxLength(6);
    auto* field = new CustomTextField(QStringLiteral("Nom de la classe"));
    auto* abbreviation = new CustomTextField(QStringLiteral("Abréviation"), {.maxLength = TextBounds::kAbbreviation});
    auto* reason = new CustomTextField(QStringLiteral("Motif"), {.maxLines = 3, .maxLength = TextBounds::kReason});
    for (QWidget* w : QList<QWidget*>{plain, own, field, abbreviation, reason}) column->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QString typed = longName();
    plain->setFocus();
    QTest::keyClicks(plain, typed);
    EXPECT_EQ(plain->text(), typed.left(TextBounds::kText));
    EXPECT_EQ(own->maxLength(), 6);  // a field's own bound stays
    field->lineEdit()->insert(typed);
    EXPECT_EQ(field->text(), typed.left(TextBounds::kText));
    abbreviation->lineEdit()->insert(typed);
    EXPECT_EQ(abbreviation->text(), typed.left(TextBounds::kAbbreviation));

    QString message;
    while (message.size() < 700) message += QStringLiteral("Fonds insuffisants ce mois. ");
    reason->plainTextEdit()->setFocus();
    reason->plainTextEdit()->insertPlainText(message);
    EXPECT_EQ(reason->text(), message.left(TextBounds::kReason));
    QTest::keyClicks(reason->plainTextEdit(), QStringLiteral("xyz"));
    EXPECT_EQ(reason->text().size(), TextBounds::kReason);
}

}  // namespace
