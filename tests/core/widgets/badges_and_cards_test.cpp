/*
 * Builds each small widget, drives it through its public calls and compares what it reports or
 * draws with fixed expectations. Badges and rounded frames are checked by pixels: the same paint
 * callback is drawn three times, twice directly and once through a recorded picture, and the last
 * two are compared. List cards and the sideways scroller are mostly shown in a real window,
 * because their layout, focus and mouse handling need one. The theme is state shared by the whole
 * process, so tests that switch it go through a fixture that puts the light one back. Cases in a
 * table are chosen around one rule, often changing a single input at a time.
 */
#include "core/theme/app_theme.h"
#include "core/widgets/cache_refresh_banner.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/conditional_horizontal_scroll.h"
#include "core/widgets/copyright_text.h"
#include "core/widgets/home_stats_card.h"
#include "core/widgets/home_text_labels.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/quill_toolbar_theme.h"
#include "core/widgets/rounded_frame.h"
#include "support/markup_audit.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDate>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Applies a theme for one test and restores the light one afterwards.
class ThemeFixture : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a dark theme cannot leak into the tests
    // that follow and count on the light one.
    void TearDown() override { AppTheme::apply(ThemeMode::light); }
};

// Takes its colour by value, so the caller's stays opaque. QColor stores alpha as an integer, so
// the exact comparisons below are between rounded values, not raw doubles.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

}  // namespace

TEST_F(ThemeFixture, Badge_TintAndBorderFollowTheTheme) {
    const QColor orange(0xFF, 0x98, 0x00);
    EXPECT_EQ(ColoredBadge::backgroundFor(orange, false), alpha(orange, 0.15));
    EXPECT_EQ(ColoredBadge::borderFor(orange, false), alpha(orange, 0.40));
    EXPECT_EQ(ColoredBadge::backgroundFor(orange, true), alpha(orange, 0.20));
    EXPECT_EQ(ColoredBadge::borderFor(orange, true), alpha(orange, 0.50));

    // drawn: the tint over a white page, in the middle of the badge, away from the text
    QWidget page;
    // The page is forced to white because the expected channels are worked out over 255; a page
    // colour from the theme would shift all three.
    page.setAutoFillBackground(true);
    QPalette p = page.palette();
    p.setColor(QPalette::Window, Qt::white);
    page.setPalette(p);
    auto* badge = new ColoredBadge(QString(), orange, &page);
    badge->resize(120, 28);
    page.resize(120, 28);
    const QImage image = page.grab().toImage();
    // Half of 120 by 28: far from the border and the rounded corners, so only the fill and the
    // page behind it mix here.
    const QColor drawn = image.pixelColor(60, 14);
    EXPECT_NEAR(drawn.red(), 255, 2);
    // Light theme, so 15 % of the colour over white. Green: 255 - 0.15 * (255 - 152) = 239.55, cut
    // to 239. Blue: 255 - 38.25 = 216.75, cut to 216. Red is 255 in both colours and stays there.
    // The margin of 3 takes up the cut and the rounding of the blend.
    EXPECT_NEAR(drawn.green(), int(255 - 0.15 * (255 - 0x98)), 3);
    EXPECT_NEAR(drawn.blue(), int(255 - 0.15 * 255), 3);
}

namespace {

// How far apart (the largest channel difference) `paint` comes out drawn on screen a second time,
// from what the first kept, and drawn as the path (through a recorded picture).
int keptAgainstDrawn(qreal ratio, const std::function<void(QPainter&)>& paint) {
    // The size is in device pixels and the painter works in logical ones: at ratio 1.5 the image
    // is 150 by 45, yet `paint` still sees 100 by 30. The fill is needed because a new QImage
    // holds undefined pixels.
    auto canvas = [&] {
        QImage image((QSizeF(100, 30) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        return image;
    };
    QImage first = canvas();  // draws the shape and keeps it; `kept` is drawn from what it kept
    QImage kept = canvas();
    // The order matters: `first` has to be painted before `kept`, and is itself never compared.
    // Painting `kept` alone would measure a first drawing instead of a reuse.
    for (QImage* image : {&first, &kept}) {
        QPainter p(image);
        paint(p);
    }
    QPicture picture;
    {
        // The inner block ends this painter, which completes the recording; the picture must not
        // be replayed before that.
        QPainter p(&picture);
        paint(p);
    }
    QImage drawn = canvas();
    {
        // Replayed on a canvas of the same ratio, so the recorded commands are rasterised at the
        // resolution of the image they are compared with.
        QPainter p(&drawn);
        p.drawPicture(0, 0, picture);
    }
    // 0 means identical, 255 is the most possible. Alpha is left out: the canvases start opaque
    // white, so any difference in coverage shows in the colour channels.
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // Coordinates are device pixels here, since width() and height() of a QImage ignore
            // its ratio; every pixel is visited at 1.5 and 2.0 too.
            const QColor a = kept.pixelColor(x, y), b = drawn.pixelColor(x, y);
            worst = std::max(
                {worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    return worst;
}

}  // namespace

// A badge's frame kept for one colour or theme is never copied for another of the same size.
TEST_F(ThemeFixture, Badge_KeptFrameIsTheOneOfItsColourThemeAndRatio) {
    struct Case {
        QColor colour;
        ThemeMode theme;
        qreal ratio;
    };
    // Each row differs from the one before in one thing only: the colour, then the theme, then the
    // ratio. The rectangle stays the same, so a kept frame looked up without one of these would
    // come back from the previous row and show as a large difference.
    const QList<Case> cases{{QColor(0xFF, 0x98, 0x00), ThemeMode::light, 1.0},
                            {QColor(Qt::red), ThemeMode::light, 1.0},
                            {QColor(Qt::red), ThemeMode::dark, 1.0},
                            {QColor(Qt::red), ThemeMode::dark, 2.0}};
    for (const Case& c : cases) {
        // Has to come before the drawing: the paint call is given no theme, so it can only follow
        // the one applied.
        AppTheme::apply(c.theme);
        const int worst = keptAgainstDrawn(
            c.ratio, [&](QPainter& p) { ColoredBadge::paint(p, QRect(3, 2, 90, 26), QString(), c.colour, QFont()); });
        // Two levels out of 255 allow for rounding when a half-transparent copy is blended; a
        // wrong colour or theme differs by far more.
        EXPECT_LE(worst, 2) << c.colour.name().toStdString() << " dark " << (c.theme == ThemeMode::dark) << " ratio "
                            << c.ratio;
    }
}

// Shapes placed at a fraction of a pixel (a pill centred on a text line), without a border or a
// fill: the copy covers the pixels the path does.
TEST(RoundedFrameTest, KeptShapeCoversThePixelsOfThePath) {
    struct Case {
        QRectF shape;
        qreal radius;
        QColor border;
        QColor fill;
    };
    const QColor blue(0x19, 0x76, 0xD2);
    // From whole pixels to halves, then quarters, then a shape without border and one without
    // fill, where an invalid QColor stands for the absent part. At ratio 1.5 even the first row is
    // off the grid: y = 3 falls on 4.5.
    const QList<Case> cases{{QRectF(4, 3, 60, 22), 12, blue, QColor(0x19, 0x76, 0xD2, 30)},
                            {QRectF(4.5, 3.5, 59, 21), 9, blue, QColor(0x19, 0x76, 0xD2, 30)},
                            {QRectF(10.25, 4.5, 40.5, 19.75), 6, blue, QColor(0x19, 0x76, 0xD2, 20)},
                            {QRectF(2, 2, 90, 26), 10, QColor(), QColor(0x19, 0x76, 0xD2, 40)},
                            {QRectF(2, 2, 90, 26), 10, blue, QColor()}};
    for (const Case& c : cases)
        for (const qreal ratio : {1.0, 1.5}) {
            const int worst = keptAgainstDrawn(
                ratio, [&](QPainter& p) { RoundedFrame::paint(p, c.shape, c.radius, c.border, c.fill); });
            EXPECT_LE(worst, 2) << c.shape.x() << "," << c.shape.y() << " ratio " << ratio;
        }
}

TEST(ColoredBadgeTest, LongText_IsCutWithAnEllipsisInANarrowCell) {
    ColoredBadge badge(QStringLiteral("Recouvrement partiel en attente de validation"), Qt::red);
    badge.resize(80, 24);
    EXPECT_TRUE(badge.displayedText().endsWith(QStringLiteral("…")));
    // At its own preferred size the badge must show the whole text, so the cut depends on the
    // current width and is undone when room returns.
    badge.resize(badge.sizeHint());
    EXPECT_EQ(badge.displayedText(), badge.text());
    // Expanding also lets a layout make the badge narrower than its hint, which is how a table
    // cell comes to need the ellipsis.
    EXPECT_EQ(badge.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST_F(ThemeFixture, LoadingIndicator_BrandBlueOrWhite) {
    LoadingIndicator indicator;
    EXPECT_EQ(indicator.spinner()->size(), QSize(40, 40));
    EXPECT_EQ(indicator.spinner()->stroke(), 3);
    // The same indicator is read under both themes, so its colour has to follow a switch made
    // after it was built.
    AppTheme::apply(ThemeMode::light);
    // This QColor constructor ignores the top byte of the number, so the colour is opaque whatever
    // that byte says.
    EXPECT_EQ(indicator.spinner()->colour(), QColor(0xFF3869B1));
    AppTheme::apply(ThemeMode::dark);
    EXPECT_EQ(indicator.spinner()->colour(), QColor(Qt::white));
}

TEST(CopyrightTextTest, LineHoldsThisYearAndTheOwner) {
    CopyrightText line;  // the build's company name
    // The year is read when the test runs, so the expected line moves with the calendar.
    EXPECT_EQ(line.text(),
              QStringLiteral("© %1 Veltra SCHOOL. Tous droits réservés.").arg(QDate::currentDate().year()));
    EXPECT_EQ(line.alignment(), Qt::AlignCenter);
}

TEST(CacheRefreshBannerTest, EndlessBarAboveTheMessage) {
    CacheRefreshBanner banner(QStringLiteral("Mise à jour des sections…"));
    auto* bar = banner.findChild<QProgressBar*>(QStringLiteral("cacheRefreshProgress"));
    ASSERT_NE(bar, nullptr);
    // QProgressBar shows its busy animation when minimum and maximum are both 0; any other maximum
    // would make it show a share done.
    EXPECT_EQ(bar->maximum(), 0);  // endless
    EXPECT_EQ(bar->maximumHeight(), 2);
    EXPECT_EQ(banner.message(), QStringLiteral("Mise à jour des sections…"));
    EXPECT_EQ(banner.layout()->contentsMargins(), QMargins(12, 5, 12, 5));
}

TEST(QuillToolbarThemeTest, EverySettingAtTheEditorDefault) {
    // With no widget to read from, the result must equal a default-built theme; an unset optional
    // means the editor keeps its own value.
    EXPECT_EQ(quillToolbarIconTheme(nullptr), QuillToolbarIconTheme{});
    EXPECT_FALSE(quillToolbarIconTheme(nullptr).iconSize.has_value());
}

TEST(MobileListCardTest, TitleLine_ChevronOnlyWhenNothingElseEndsIt) {
    struct Case {
        // The first four are inputs, `chevron` is the expected result.
        bool onTap, showChevron, footer, trailing, chevron;
    };
    // The chevron needs a tap callback and showChevron, and neither footer nor trailing. The first
    // row meets all four conditions; each later row breaks exactly one, so a failure points at the
    // condition that was lost.
    const QList<Case> cases = {
        {true, true, false, false, true},   {false, true, false, false, false},  // not tappable
        {true, false, false, false, false},                                      // not asked for
        {true, true, true, false, false},                                        // a footer holds the actions
        {true, true, false, true, false},                                        // trailing takes the place
    };
    for (const Case& c : cases) {
        // An empty std::function, not a lambda that does nothing, stands for a card that cannot be
        // tapped: only the empty one tests false.
        MobileListCard card(QStringLiteral("Amani"), {},
                            {.onTap = c.onTap ? std::function<void()>([] {}) : std::function<void()>(),
                             .footer = c.footer ? new QPushButton(QStringLiteral("Modifier")) : nullptr,
                             .trailing = c.trailing ? new QPushButton(QStringLiteral("⋮")) : nullptr,
                             .showChevron = c.showChevron});
        EXPECT_EQ(card.hasChevron(), c.chevron) << c.onTap << c.showChevron << c.footer << c.trailing;
        // The flag and the widget tree are checked apart, so a card cannot claim a chevron it does
        // not show.
        EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardChevron")) != nullptr, c.chevron);
    }
}

TEST(MobileListCardTest, Fields_EmptyValuesLeftOutAndEmptyTitleIsNA) {
    // Nothing but the index has content here, and the index must still be shown.
    MobileListCard card(QString(), {{QStringLiteral("Classe"), QString()}, {QStringLiteral("Matricule"), QString()}},
                        {.index = QStringLiteral("3")});
    EXPECT_EQ(card.shownTitle(), QStringLiteral("N/A"));
    EXPECT_TRUE(card.shownFieldLabels().isEmpty());
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardIndex"))->text(), QStringLiteral("3"));

    MobileListCard full(QStringLiteral("Bisimwa"), {{QStringLiteral("Classe"), QStringLiteral("6e A")},
                                                    {QStringLiteral("Tuteur"), QString()},
                                                    {QStringLiteral("Matricule"), QStringLiteral("M-204")}});
    // The field with no value disappears along with its label, and the others keep their order.
    // The extra parentheses stop the macro from splitting at the comma inside the braces.
    EXPECT_EQ(full.shownFieldLabels(), (QStringList{"Classe", "Matricule"}));
    EXPECT_EQ(full.findChild<QLabel*>(QStringLiteral("cardIndex")), nullptr);
    // With short labels the column stays at 68 px; the next test covers labels that need more.
    EXPECT_EQ(full.findChild<QLabel*>(QStringLiteral("cardFieldLabel"))->width(), 68);
}

// The labels' column takes its longest label: "Demandée le" broke into two lines at 68 px.
TEST(MobileListCardTest, LabelsOfTwoShortWords_EachOnOneLineInOneColumn) {
    MobileListCard card(QStringLiteral("École Les Étoiles"),
                        {{QStringLiteral("Propriétaire"), QStringLiteral("Nadine")},
                         {QStringLiteral("Demandée le"), QStringLiteral("30/12/2026")},
                         {QStringLiteral("Ville"), QStringLiteral("Kinshasa")}});
    // The height is asked for the same width the card gets, and show() makes the layout run, so
    // the label widths read below are final.
    card.resize(358, card.heightForWidth(358));
    card.show();
    const QList<QLabel*> labels = card.findChildren<QLabel*>(QStringLiteral("cardFieldLabel"));
    // Stops the test here if labels are missing, since first() on an empty list is not allowed.
    ASSERT_EQ(labels.size(), 3);
    for (const QLabel* label : labels) {
        // Text no wider than its label has no need to wrap; the equal widths then prove that all
        // rows share one column.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        EXPECT_EQ(label->width(), labels.first()->width());
    }
}

TEST(MobileListCardTest, MarkupInValues_ShownAsWritten) {
    MobileListCard card(QStringLiteral("<b>Amani</b>"), {{QStringLiteral("Classe"), QStringLiteral("<i>6e A</i>")}},
                        {.index = QStringLiteral("<u>3</u>")});
    // QLabel guesses rich text by default, so tags typed into a name would be rendered. The title,
    // the field value and the index each carry some, to cover the three places.
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(&card), QStringList());
    // text() returns the source string even when a label renders it, so this only shows that
    // nothing was escaped or stripped; the audit above is what detects rendering.
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("cardFieldValue"))->text(), QStringLiteral("<i>6e A</i>"));
}

TEST(MobileListCardTest, ValueLongerThanThePhoneWidth_BreaksInsideTheWordInsteadOfWideningTheCard) {
    const QString email = QStringLiteral("jean-pierre.kabongo-mutombo.secretariat@complexe-scolaire-lumiere.example");
    MobileListCard card(QStringLiteral("KABONGO MUTOMBO Jean-Pierre"), {{QStringLiteral("E-mail"), email}});
    card.resize(300, card.heightForWidth(300));
    card.show();
    auto* value = card.findChild<QLabel*>(QStringLiteral("cardFieldValue"));
    ASSERT_TRUE(value);
    // The stored text must stay exactly the address: lines may break on screen, but no break
    // characters may be added to it.
    EXPECT_EQ(value->text(), email);
    // A larger minimum would let a layout push the card wider than the phone, whatever size was
    // set here.
    EXPECT_LE(card.minimumSizeHint().width(), 300);
    // the address runs on as many lines as it takes (two or three), none past the card
    EXPECT_GE(value->heightForWidth(value->width()), 2 * value->fontMetrics().lineSpacing());
    EXPECT_LE(value->geometry().right(), card.width());
}

TEST(MobileListCardTest, Tap_ByClickOrKeyboardOnlyWhenGiven) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    int taps = 0;
    auto* card = new MobileListCard(QStringLiteral("Chance"), {}, {.onTap = [&] { ++taps; }});
    card->setObjectName(QStringLiteral("studentCard"));
    auto* still = new MobileListCard(QStringLiteral("Dorcas"), {});
    layout->addWidget(card);
    layout->addWidget(still);
    window.show();
    QTest::mouseClick(card, Qt::LeftButton);
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Return);
    QTest::keyClick(card, Qt::Key_Space);
    // One for the click, one for Return, one for Space; a key handled twice or not at all changes
    // the sum.
    EXPECT_EQ(taps, 3);
    EXPECT_FALSE(still->isTappable());
    // A card without a callback must not become a stop when moving through the page with Tab.
    EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(card->layout()->contentsMargins().bottom(), 6);
}

// A list whose card tap rebuilds it (the detail it opens refreshes the page): the tap still reads
// the record it was given, and the old cards leave the tree at once.
TEST(MobileListCardTest, TapThatRebuildsItsList_ReadsItsOwnRecord_OldCardsGoneAtOnce) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QStringList opened;
    // Declared before it is assigned because the lambda calls itself, through the card callbacks,
    // by reference.
    std::function<void()> build;
    build = [&] {
        CataloguePageParts::clearCards(layout);
        for (const QString& name : {QStringLiteral("Scientifique"), QStringLiteral("Commerciale")}) {
            // `name` is copied into the callback: the loop variable is a reference that ends with
            // the iteration, long before a tap. The rest is captured by reference and lives as
            // long as the test.
            auto* card = new MobileListCard(name, {}, {.onTap = [&, name] {
                // Rebuilding comes first on purpose. It removes the card whose callback is still
                // running, and `name` is read only afterwards, so the callback and its copy must
                // outlive that removal.
                build();
                opened << name;
            }});
            card->setObjectName(QStringLiteral("card_") + name);
            layout->addWidget(card);
        }
    };
    build();
    window.show();
    // A QPointer turns null when its widget is destroyed, so the deletion can be checked later
    // without touching a dead object.
    QPointer<QWidget> first = window.findChild<QWidget*>(QStringLiteral("card_Scientifique"));
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Scientifique")});
    // Counted before any deferred deletion has run: 4 here would mean the old cards were still
    // children of the window.
    EXPECT_EQ(window.findChildren<MobileListCard*>().size(), 2);
    // Deferred deletions wait for an event loop, which this test does not run, so they are
    // delivered by hand; only then can `first` be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Looked up again after the rebuild, so this is the new card; the old one of that name has
    // left the tree. It takes the same path from the keyboard.
    auto* second = window.findChild<QWidget*>(QStringLiteral("card_Commerciale"));
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Scientifique"), QStringLiteral("Commerciale")}));
}

TEST(ConditionalHorizontalScrollTest, ScrollsOnlyWhenWiderByMoreThanHalfAPixel) {
    struct Case {
        double extra;
        bool scrolls;
    };
    // The two middle rows sit on either side of the limit: in a 500 px window, 500.5 still counts
    // as fitting and 500.6 scrolls.
    for (const Case& c : {Case{0, false}, Case{0.5, false}, Case{0.6, true}, Case{300, true}}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Without margins the holder is exactly as wide as the window, which the cases count on;
        // the assertion below stops the test if it is not.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new QLabel(QStringLiteral("grille"));
        auto* holder = new ConditionalHorizontalScroll(500 + c.extra, grid);
        layout->addWidget(holder);
        window.resize(500, 300);
        window.show();
        ASSERT_EQ(holder->width(), 500);
        EXPECT_EQ(holder->isScrolling(), c.scrolls) << c.extra;
        if (c.scrolls) {
            // Rounded up because widget widths are whole: 500.6 gives 501, while 500 would cut the
            // last column.
            EXPECT_EQ(grid->width(), int(std::ceil(500 + c.extra)));  // exactly its width
            EXPECT_EQ(holder->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        } else {
            // Directly under the holder, not inside a scroll area, whose content belongs to its
            // viewport.
            EXPECT_EQ(grid->parentWidget(), holder);
        }
    }
}

TEST(ConditionalHorizontalScrollTest, WindowWidened_GridLeavesTheScrollView) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QLabel(QStringLiteral("grille"));
    auto* holder = new ConditionalHorizontalScroll(800, grid);
    layout->addWidget(holder);
    window.resize(500, 300);
    window.show();
    ASSERT_TRUE(holder->isScrolling());
    window.resize(900, 300);
    EXPECT_FALSE(holder->isScrolling());
    EXPECT_EQ(grid->parentWidget(), holder);
    // Scrolling fixes the grid's width, so leaving it has to lift that limit as well, or the grid
    // would stop short of the window's edge.
    EXPECT_EQ(grid->width(), 900);  // no longer held at 800
}

TEST(ConditionalHorizontalScrollTest, MouseDrag_ScrollsSidewaysAndDoesNotClick) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QPushButton(QStringLiteral("cellule"));
    int clicks = 0;
    QObject::connect(grid, &QPushButton::clicked, [&] { ++clicks; });
    auto* holder = new ConditionalHorizontalScroll(1200, grid);
    layout->addWidget(holder);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(holder->isScrolling());
    QScrollBar* bar = holder->scrollArea()->horizontalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    // Positions on the screen stay put while the grid scrolls under them.
    QWidget* viewport = holder->scrollArea()->viewport();
    // The grid's own coordinates are worked out anew for each event, because the grid has moved
    // since the last one. With 50 px already scrolled, viewport x = 100 is x = 150 on the grid.
    auto send = [&](QEvent::Type type, QPoint viewportPos, Qt::MouseButtons buttons) {
        const QPointF global = viewport->mapToGlobal(QPointF(viewportPos));
        // Qt reports no causing button for a move; the buttons still held go in the next argument,
        // which is empty on release.
        QMouseEvent e(type, grid->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid, &e);
    };
    send(QEvent::MouseButtonPress, {300, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {250, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {100, 10}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {100, 10}, Qt::NoButton);
    // From 300 to 100 the pointer moved 200 px left, so the view moves 200 px right, well within
    // the range of a 1200 px grid in a 400 px window.
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(clicks, 0);
    // The press had pushed the button in; the drag must release it, or it would stay drawn as
    // pressed.
    EXPECT_FALSE(grid->isDown());

    // dragging past the end stops hard at the last position
    send(QEvent::MouseButtonPress, {300, 10}, Qt::LeftButton);
    // 3300 px of travel is more than the whole grid, so the value has to stop at the maximum.
    send(QEvent::MouseMove, {-3000, 10}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {-3000, 10}, Qt::NoButton);
    EXPECT_EQ(bar->value(), bar->maximum());

    // a press and release without a move still clicks
    send(QEvent::MouseButtonPress, {200, 10}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {200, 10}, Qt::NoButton);
    // Exactly 1 also shows that the second drag did not click, and that a finished drag leaves
    // nothing behind that swallows the next press.
    EXPECT_EQ(clicks, 1);
}

TEST(HomeStatsCardValue, SetValue_UpdatesTheShownTextAndWhatIsReadAloud) {
    // the card's own value text
    HomeStatsCard own(QStringLiteral("Écoles"), QStringLiteral("0"), nullptr, QStringLiteral("apartment"), Qt::blue);
    own.setValue(QStringLiteral("4 812"));
    EXPECT_EQ(own.value(), QStringLiteral("4 812"));
    EXPECT_EQ(own.findChild<FitTextLabel*>(QStringLiteral("statsCardValue"))->text(), QStringLiteral("4 812"));
    // The spoken name joins title and value, so it has to be rebuilt with each new value and not
    // just once at construction.
    EXPECT_EQ(own.accessibleName(), QStringLiteral("Écoles : 4 812"));

    // a label given as the value view
    auto* view = new QLabel(QStringLiteral("0"));
    // Here the card writes into the label it was handed, so the caller's pointer shows the new
    // text.
    HomeStatsCard given(QStringLiteral("Villes"), QStringLiteral("0"), view, QStringLiteral("location_city"), Qt::red);
    given.resize(220, 64);
    given.setValue(QStringLiteral("37"));
    EXPECT_EQ(view->text(), QStringLiteral("37"));
    EXPECT_EQ(given.accessibleName(), QStringLiteral("Villes : 37"));
}
