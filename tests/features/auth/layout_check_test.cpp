// The page layout check itself: each kind of fault it must see, and a sound page it must pass.
#include "support/layout_check.h"
#include "support/test_support.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/widget_tones.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each test puts one sound or faulty widget in the window and then asks the check for its list of
// problems. The messages are in French and start with the kind of fault, then the class and object
// name of the widget, which is why the tests set object names before they look for a fragment.
class LayoutCheckTest : public ::testing::Test {
protected:
    // The theme goes on before a test builds its widgets, because its paddings and colours are
    // part of what is measured: one test counts on 14 px of button padding, another on the fill
    // behind a red label.
    void SetUp() override {
        AppTheme::apply(ThemeMode::light);
        layout = new QVBoxLayout(&window);
    }
    // Returns true at the first problem that contains the fragment, so a test may quote only the
    // part of a message that does not depend on the font. The page is measured afresh on each
    // call, which lets a test ask for several faults in a row or change a widget in between.
    bool reports(const QString& fragment, int width = 390) {
        window.show();
        const QStringList problems = LayoutCheck::problemsAtWidth(&window, width, 600);
        for (const QString& p : problems)
            if (p.contains(fragment)) return true;
        // On a miss the failure lists everything that was found, since the caller's EXPECT_TRUE
        // would only say "false".
        ADD_FAILURE() << "not reported: " << fragment.toStdString() << " in: " << problems.join(u'|').toStdString();
        return false;
    }

    // A two-column table of a matricule and a name, in a view of the test's choosing.
    QTableView* table(const QString& name) {
        // setModel does not take ownership, so the model gets the window as parent and goes away
        // with it.
        auto* model = new QStandardItemModel(0, 2, &window);
        model->setHorizontalHeaderLabels({QStringLiteral("MATRICULE"), QStringLiteral("NOMS")});
        model->appendRow({new QStandardItem(QStringLiteral("SEC2025-000123")),
                          new QStandardItem(QStringLiteral("KABONGO MUTOMBO"))});
        model->appendRow(
            {new QStandardItem(QStringLiteral("SEC2025-000124")), new QStandardItem(QStringLiteral("ILUNGA"))});
        // The view has no parent yet; addWidget below hands it to the window, as the layout is
        // already installed there. This holds for every widget the tests create with new and add
        // to the layout.
        auto* view = new QTableView;
        view->setObjectName(name);
        view->setModel(model);
        layout->addWidget(view);
        return view;
    }
    // The pages are empty because only the bar matters. Labels count from 1, so tabs(8) gives
    // "Onglet numéro 1" to "Onglet numéro 8", too much text for a bar 390 px wide.
    QTabWidget* tabs(int count) {
        auto* tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("tabs"));
        for (int i = 0; i < count; ++i) tabs->addTab(new QWidget, QStringLiteral("Onglet numéro %1").arg(i + 1));
        layout->addWidget(tabs);
        return tabs;
    }

    QWidget window;
    // Owned by the window, never deleted here.
    QVBoxLayout* layout;
};

}  // namespace

TEST_F(LayoutCheckTest, TableListAndTabsThatFit_AtEachWidth_NothingReported) {
    QTableView* view = table(QStringLiteral("fittingTable"));
    // Columns follow the wider of heading and cells, so no text in the table can be cut at any of
    // the three widths.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Tous les niveaux"), QStringLiteral("1ère")});
    // Aligned left, the list keeps the width it asks for instead of being stretched, so the test
    // covers its natural size.
    layout->addWidget(combo, 0, Qt::AlignLeft);
    QTabWidget* tabWidget = tabs(6);
    // A bar that scrolls may be narrower than its tabs: those out of view can still be reached and
    // must not be reported.
    tabWidget->setUsesScrollButtons(true);
    window.show();
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems themselves; the width is added to tell the three rounds apart.
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
}

TEST_F(LayoutCheckTest, CellAndHeadingNarrowerThanTheirText_Reported) {
    QTableView* view = table(QStringLiteral("narrowTable"));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header clamps a section to its minimum size, so the minimum has to come down before the
    // width of 40 is set.
    view->horizontalHeader()->setMinimumSectionSize(10);
    view->setColumnWidth(0, 40);
    EXPECT_TRUE(reports(QStringLiteral("cellule coupée: QTableView narrowTable")));
    // The grid line takes one pixel of the column: 40 px of column leave a cell of 39. The heading
    // has no such line and is reported with the full 40 below. The needed size is left out of the
    // fragment, as it depends on the font.
    EXPECT_TRUE(reports(QStringLiteral("[0,0] \"SEC2025-000123\" [39x")));
    // Both matricules of column 0 are cut, yet they share one message that names the first cell
    // and gives the count, here 2.
    EXPECT_TRUE(reports(QStringLiteral("(2 cellule(s) de la colonne)")));
    EXPECT_TRUE(reports(QStringLiteral("en-tête coupé: QTableView narrowTable")));
    EXPECT_TRUE(reports(QStringLiteral("[0] \"MATRICULE\" [40, il faut")));
}

TEST_F(LayoutCheckTest, WrappedCellLowerThanItsLines_Reported) {
    QTableView* view = table(QStringLiteral("wrappedTable"));
    view->setWordWrap(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // At 80 px the two words of the name need two lines, while the fixed rows of 22 px hold only
    // one. The cell is wide enough for each word, so the fault is in its height.
    view->setColumnWidth(1, 80);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(22);
    // The position is row then column: row 0, column 1, with 79 px left of the 80 after the grid
    // line.
    EXPECT_TRUE(reports(QStringLiteral("[0,1] \"KABONGO MUTOMBO\" [79x")));
}

TEST_F(LayoutCheckTest, ClosedListWhoseTextIsCut_Reported) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("levelFilter"));
    combo->addItem(QStringLiteral("Tous les niveaux"));
    // The maximum wins over the width the list asks for, so the layout cannot give it room for its
    // text.
    combo->setMaximumWidth(70);
    layout->addWidget(combo);
    EXPECT_TRUE(reports(QStringLiteral("liste déroulante coupée: QComboBox levelFilter \"Tous les niveaux\"")));
}

TEST_F(LayoutCheckTest, TabArrowsTooSmallToHit_Reported) {
    QTabWidget* tabWidget = tabs(8);
    tabWidget->setUsesScrollButtons(true);
    // A style sheet set on the tab widget also reaches the bar inside it. Eight tabs overflow at
    // 390 px, so the arrows are shown and take this width of 8 px.
    tabWidget->setStyleSheet(QStringLiteral("QTabBar::scroller { width: 8px; }"));
    EXPECT_TRUE(reports(QStringLiteral("flèche d'onglets trop petite: QTabBar")));
}

TEST_F(LayoutCheckTest, TabsPastTheEndOfABarThatDoesNotScroll_Reported) {
    // A bar laid out narrower than its tabs (its minimum ignored) that neither scrolls nor elides.
    auto* bar = new QTabBar;
    for (int i = 0; i < 8; ++i) bar->addTab(QStringLiteral("Onglet numéro %1").arg(i + 1));
    // With neither arrows nor ellipsis the tabs keep their full width, and the last ones run past
    // the edge of the bar.
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideNone);
    // Ignored makes the layout disregard the minimum the bar asks for. Without it the bar would
    // hold the window wider than 390 px and its tabs would not overflow.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(bar);
    EXPECT_TRUE(reports(QStringLiteral("onglet hors de portée: QTabBar")));
}

TEST_F(LayoutCheckTest, TabsNarrowedBelowTheirText_Reported) {
    QTabWidget* tabWidget = tabs(8);
    // No arrows but an ellipsis allowed: the bar shrinks its tabs to fit, so all stay within reach
    // but lose part of their text. This is the counterpart of the test above.
    tabWidget->setUsesScrollButtons(false);
    tabWidget->setElideMode(Qt::ElideRight);
    EXPECT_TRUE(reports(QStringLiteral("onglet coupé: QTabBar")));
}

TEST_F(LayoutCheckTest, SoundPage_AtEachWidth_NothingReported) {
    // Long enough to need several lines when narrow; a wrapped text with room for its lines is not
    // a cut one.
    auto* title = new QLabel(QStringLiteral("Un titre qui passe à la ligne quand la place manque"));
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(new CustomButton(
        QStringLiteral("Valider"), [] {}, ButtonVariant::filled, {}, CustomButton::kFullWidth));
    window.show();
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, width), QStringList()) << width;
}

TEST_F(LayoutCheckTest, LabelWiderThanItsRoom_Reported) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Un texte bien trop long pour tenir dans la place qui lui reste ici"));
    label->setObjectName(QStringLiteral("longLabel"));
    label->setMinimumWidth(0);
    // The policy does the work here. A minimum width of 0 counts as not set, so with the default
    // policy the label's text would hold the window open instead of being cut.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label);
    layout->addLayout(row);
    EXPECT_TRUE(reports(QStringLiteral("texte coupé: QLabel longLabel")));
}

TEST_F(LayoutCheckTest, WrappedLabelWithAWordWiderThanIt_Reported) {
    // One word of 50 letters: wrapping breaks between words, so at 30 px this text stays on a
    // single line wider than the label.
    auto* label = new QLabel(QStringLiteral("Anticonstitutionnellementanticonstitutionnellement"));
    label->setObjectName(QStringLiteral("longWord"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 30px;"));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label);
    // Only the label is named, so the test accepts any kind of fault reported for it.
    EXPECT_TRUE(reports(QStringLiteral("QLabel longWord")));
}

TEST_F(LayoutCheckTest, ElidedButton_Reported) {
    auto* button =
        new CustomButton(QStringLiteral("Un libellé de bouton beaucoup trop long pour la largeur donnée"), [] {});
    button->setObjectName(QStringLiteral("longButton"));
    // The cap applies whatever the window's width, so the long text cannot fit even on a wide
    // page.
    button->setMaximumWidth(150);
    layout->addWidget(button);
    EXPECT_TRUE(reports(QStringLiteral("bouton coupé: CustomButton longButton")));
}

// Texts cut at the top and the bottom: a button whose padding leaves less than a line, a
// message held lower than its font, and a wrapped message squeezed by a bar of fixed height.
TEST_F(LayoutCheckTest, TextsLowerThanTheirLine_Reported) {
    auto* padded = new QPushButton(QStringLiteral("Enregistrer"));
    padded->setObjectName(QStringLiteral("paddedButton"));
    padded->setFixedHeight(36);  // the theme's 14 px above and below leave 8 px
    layout->addWidget(padded, 0, Qt::AlignLeft);
    auto* held = new QLabel(QStringLiteral("Motif obligatoire"));
    held->setObjectName(QStringLiteral("heldMessage"));
    // Lower than one line of the font, so even this short text is cut, at the top and bottom
    // rather than at the side.
    held->setFixedHeight(10);
    layout->addWidget(held);
    auto* bar = new QWidget;
    bar->setFixedHeight(30);
    auto* column = new QVBoxLayout(bar);
    // Without margins the two labels share the whole 30 px of the bar, and what is missing for the
    // second comes from the fixed height alone.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Total de cette tranche")));
    auto* squeezed = new QLabel(QStringLiteral("Motif obligatoire pour un paiement partiel."));
    squeezed->setObjectName(QStringLiteral("squeezedMessage"));
    squeezed->setWordWrap(true);
    column->addWidget(squeezed);
    layout->addWidget(bar);
    EXPECT_TRUE(reports(QStringLiteral("bouton coupé en hauteur: QPushButton paddedButton")));
    EXPECT_TRUE(reports(QStringLiteral("texte coupé en hauteur: QLabel heldMessage")));
    EXPECT_TRUE(reports(QStringLiteral("texte coupé en hauteur: QLabel squeezedMessage")));
}

TEST_F(LayoutCheckTest, ColumnWiderThanItsScrollArea_Reported) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wideContent"));
    // The area fits its content to the viewport but not below this minimum, so at 390 px the
    // column sticks out sideways. The window itself still shrinks, because a scroll area does not
    // pass on its content's minimum.
    content->setMinimumWidth(700);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    EXPECT_TRUE(reports(QStringLiteral("plus large que sa zone de défilement: QWidget wideContent")));
}

TEST_F(LayoutCheckTest, WindowThatCannotShrink_Reported) {
    auto* wide = new QWidget;
    // Without a scroll area the minimum goes up through the layout to the window, which then
    // cannot get down to the 390 px asked for.
    wide->setMinimumWidth(600);
    layout->addWidget(wide);
    EXPECT_TRUE(reports(QStringLiteral("la fenêtre ne descend pas à 390 px")));
}

TEST_F(LayoutCheckTest, WidgetsPlacedOverEachOther_Reported) {
    // A hand-made layout that stacks its two items on the same spot.
    class Overlapping : public QLayout {
    public:
        void addItem(QLayoutItem* item) override { m_items << item; }
        // value() gives null past the end, which is how Qt's loops over a layout know where to
        // stop.
        QLayoutItem* itemAt(int i) const override { return m_items.value(i); }
        QLayoutItem* takeAt(int i) override { return i < m_items.size() ? m_items.takeAt(i) : nullptr; }
        int count() const override { return int(m_items.size()); }
        QSize sizeHint() const override { return {100, 40}; }
        // The base call records the rectangle; then every item gets the same 100 x 40 spot at its
        // top left corner, whatever its own size.
        void setGeometry(const QRect& r) override {
            QLayout::setGeometry(r);
            for (auto* item : m_items) item->setGeometry(QRect(r.topLeft(), QSize(100, 40)));
        }
        // A layout owns its items but not their widgets; those belong to the holder.
        ~Overlapping() override { qDeleteAll(m_items); }

    private:
        QList<QLayoutItem*> m_items;
    };
    auto* holder = new QWidget;
    auto* overlapping = new Overlapping;
    holder->setLayout(overlapping);
    auto* a = new QWidget;
    a->setObjectName(QStringLiteral("first"));
    auto* b = new QWidget;
    b->setObjectName(QStringLiteral("second"));
    overlapping->addWidget(a);
    overlapping->addWidget(b);
    layout->addWidget(holder);
    EXPECT_TRUE(reports(QStringLiteral("chevauchement: QWidget first")));
}

// Inside a table: an editor opened in a cell with the field's padding, a button of a cell widget
// lower than its padding and line, and a red label on a blue fill.
TEST_F(LayoutCheckTest, CutOrUnreadableWidgetsInsideCells_Reported) {
    QTableView* view = table(QStringLiteral("cellsTable"));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Both columns are wide enough for their texts, 580 px together, so the faults come from the
    // cell widgets. The checks below use 1280 px to leave the table that room.
    view->setColumnWidth(0, 220);
    view->setColumnWidth(1, 360);
    view->verticalHeader()->setDefaultSectionSize(40);
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    auto* approve = new QPushButton(QStringLiteral("Valider"));
    approve->setObjectName(QStringLiteral("approveButton"));
    // The theme's 14 px above and below take 28 of these 32 px, which leaves 4 for the text.
    approve->setFixedHeight(32);
    auto* reject = new QPushButton(QStringLiteral("Refuser"));
    reject->setObjectName(QStringLiteral("rejectButton"));
    // Only the text colour changes; the fill still comes from the theme.
    reject->setStyleSheet(QStringLiteral("color: #B3261E;"));
    row->addWidget(approve);
    row->addWidget(reject);
    // Only the row of the buttons grows; row 0 stays at 40 px for the editor below.
    view->verticalHeader()->resizeSection(1, 64);
    view->setIndexWidget(view->model()->index(1, 1), actions);
    // an editor given the cell's height without the style that fits it there
    auto* editor = new QLineEdit(QStringLiteral("KABONGO"));
    editor->setObjectName(QStringLiteral("cellEditor"));
    // In row 0 the padding takes 28 of the 40 px, so at most 12 are left for the line of text.
    editor->setStyleSheet(QStringLiteral("QLineEdit { padding: 14px; }"));
    view->setIndexWidget(view->model()->index(0, 1), editor);
    EXPECT_TRUE(reports(QStringLiteral("bouton coupé en hauteur: QPushButton approveButton"), 1280));
    EXPECT_TRUE(reports(QStringLiteral("texte illisible: QPushButton rejectButton"), 1280));
    EXPECT_TRUE(reports(QStringLiteral("champ coupé en hauteur: QLineEdit cellEditor"), 1280));
}

// A cell cut with an ellipsis whose whole text is its tooltip is shown as it should be; a widget
// that cuts its own text says so, and needs the whole text in its tooltip.
TEST_F(LayoutCheckTest, TextsCutWithTheirTooltip_NotReported_CutWithoutIt_Reported) {
    QTableView* view = table(QStringLiteral("tipTable"));
    auto* model = static_cast<QStandardItemModel*>(view->model());
    // Only the matricules get a tooltip, equal to their whole text; the names need none because
    // their column has room.
    for (int r = 0; r < model->rowCount(); ++r)
        model->item(r, 0)->setData(model->item(r, 0)->text(), Qt::ToolTipRole);
    // On a single line, a text that is too long ends in an ellipsis instead of wrapping.
    view->setWordWrap(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setColumnWidth(0, 120);  // the heading still fits, the matricules do not
    view->setColumnWidth(1, 240);
    auto* cut = new QLabel(QStringLiteral("Une ligne coupée par le widget"));
    cut->setObjectName(QStringLiteral("selfCut"));
    // By this property the widget declares that it cuts its own text, so the check asks for a
    // tooltip even where the label has room.
    cut->setProperty("cutText", true);
    layout->addWidget(cut);
    window.show();
    // reports() can only prove that a message is there, so its absence is checked on the list
    // itself.
    const QStringList problems = LayoutCheck::problemsAtWidth(&window, 800, 600);
    EXPECT_FALSE(problems.join(u'|').contains(QStringLiteral("cellule coupée"))) << problems.join(u'|').toStdString();
    EXPECT_TRUE(reports(QStringLiteral("texte coupé sans infobulle: QLabel selfCut"), 800));
    cut->setToolTip(cut->text());
    // With the tooltip in place nothing at all is left to report, which also covers the headings
    // and the cut matricules.
    EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, 800, 600), QStringList());
}

namespace {

// A label whose colour and fill come from its style sheet, as a page would write them.
QLabel* quietLabel(QVBoxLayout* layout, const char* name, const QString& style) {
    auto* label = new QLabel(QStringLiteral("3 élèves affichés"));
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(style);
    layout->addWidget(label);
    return label;
}

}  // namespace

// A quiet text in the divider grey does not read on white; in the readable muted tone, in the
// theme's secondary grey or in white on a dark fill of its own it does.
TEST_F(LayoutCheckTest, QuietLabelTooPaleForItsBackground_Reported_ReadableTonesNot) {
    quietLabel(layout, "dividerGrey", QStringLiteral("color:palette(mid);font-size:11px;"));
    quietLabel(layout, "readableMuted", QStringLiteral("color:%1;").arg(WidgetTones::readableMutedCss()));
    quietLabel(layout, "secondaryGrey", QStringLiteral("color:%1;").arg(AppTheme::current().secondaryText.name()));
    // The label's own fill is what counts behind its text: white would not read on the white page.
    quietLabel(layout, "whiteOnItsBadge", QStringLiteral("color:white;background:#3869B1;"));
    // This call also shows the window, which the direct measurement on the next line relies on.
    EXPECT_TRUE(reports(QStringLiteral("texte pâle illisible: QLabel dividerGrey"), 1280));
    const QStringList problems = LayoutCheck::problemsAtWidth(&window, 1280, 600);
    // Only messages that name one of the three readable labels fail the test; the one for
    // dividerGrey is expected to be in the list.
    for (const char* readable : {"readableMuted", "secondaryGrey", "whiteOnItsBadge"})
        for (const QString& p : problems) EXPECT_FALSE(p.contains(QLatin1String(readable))) << p.toStdString();
}
