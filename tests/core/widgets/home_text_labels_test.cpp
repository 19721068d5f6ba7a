/*
 * Checks how two labels fit their text to a given width: both reduce the font down to a floor and
 * cut with an ellipsis only when that is not enough, and FitTextLabel can also break into lines
 * first. The widths are measured from the same size and weight as the label's font, applied with
 * resize() inside a shown host, and the resulting font size and text are read back.
 */
#include "core/widgets/home_text_labels.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace {

QFont font(int pixelSize, QFont::Weight weight) {
    QFont f;
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// The measured width matches the label only if weight and size agree with its own, hence Bold
// beside the 700 in kValueSheet.
int advance(const QString& text, int pixelSize, QFont::Weight weight) {
    return QFontMetrics(font(pixelSize, weight)).horizontalAdvance(text);
}

// The app's style sheet sets the type of every widget: a label's own sheet is what wins over it.
const QString kValueSheet = QStringLiteral("font-size: 18px; font-weight: 700;");

// Labels are tried inside a shown host, where a resize reaches them at once.
struct Host {
    Host() {
        widget.resize(800, 200);
        widget.show();
    }
    QWidget widget;
};

}  // namespace

// Widths are taken from the font itself, so the cases hold whatever font the machine has.
TEST(FitTextLabelTest, ShrinksThenBreaksThenCuts) {
    const QString twoCurrencies = QStringLiteral("1 250 000 CDF · 150 USD");
    const QString oneNumber = QStringLiteral("1 250 000 000 000");
    struct Case {
        const char* name;
        QString text;
        int width;
        int maxLines;
        QStringList lines;  // empty: one line cut with an ellipsis
        int pixelSize;
    };
    // This width just holds the text at 14 px, so the label must pass over 18 and stop at 14, well
    // before the floor of 12.
    const int fitsAt14 = advance(twoCurrencies, 14, QFont::Bold);
    const int firstPartAt12 = advance(QStringLiteral("1 250 000 CDF"), 12, QFont::Bold);
    const QList<Case> cases = {
        {"fits at full size", twoCurrencies, advance(twoCurrencies, 18, QFont::Bold) + 2, 2, {twoCurrencies}, 18},
        {"shrinks to fit", twoCurrencies, fitsAt14, 2, {twoCurrencies}, 14},
        {"two lines at the floor, split at the separator", twoCurrencies, firstPartAt12 + 1, 2,
         {QStringLiteral("1 250 000 CDF"), QStringLiteral("150 USD")}, 12},
        {"one line allowed: cut at the floor", twoCurrencies, firstPartAt12 + 1, 1, {}, 12},
        {"digit groups of a number are never split", oneNumber, advance(oneNumber, 12, QFont::Bold) / 2, 2, {}, 12},
    };
    Host host;
    for (const Case& c : cases) {
        FitTextLabel label(c.text, &host.widget);
        label.setStyleSheet(kValueSheet);
        label.setMinimumPixelSize(12);
        label.setMaximumLines(c.maxLines);
        label.show();
        label.resize(c.width, 60);
        EXPECT_EQ(label.fittedPixelSize(), c.pixelSize) << c.name;
        const QStringList lines = label.fittedLines();
        // An empty expectation stands for a cut text: a single line ending in an ellipsis, with
        // the full text kept in the tooltip.
        if (c.lines.isEmpty()) {
            ASSERT_EQ(lines.size(), 1) << c.name;
            EXPECT_TRUE(lines.front().endsWith(u'…')) << c.name << " " << lines.front().toStdString();
            EXPECT_EQ(label.toolTip(), c.text) << c.name;
        } else {
            EXPECT_EQ(lines, c.lines) << c.name;
        }
    }
}

TEST(FitTextLabelTest, TwoLinesMakeRoomForThemselves) {
    Host host;
    FitTextLabel label(QStringLiteral("1 250 000 CDF · 150 USD"), &host.widget);
    label.setStyleSheet(kValueSheet);
    label.setMinimumPixelSize(12);
    label.setMaximumLines(2);
    label.show();
    label.resize(advance(QStringLiteral("1 250 000 CDF · 150 USD"), 18, QFont::Bold) + 2, 20);
    const int oneLine = label.sizeHint().height();
    // Only the first amount fits at 12 px, which forces the break into two lines.
    label.resize(advance(QStringLiteral("1 250 000 CDF"), 12, QFont::Bold) + 1, 20);
    ASSERT_EQ(label.fittedLines().size(), 2);
    // The label is just 20 px high here, so the hint must ask for the height of both lines, or a
    // layout would clip the second.
    EXPECT_GE(label.sizeHint().height(), 2 * QFontMetrics(font(12, QFont::Bold)).height());
    EXPECT_GE(label.sizeHint().height(), oneLine);
}

TEST(ElidedLabelTest, ShrinksToItsFloorBeforeCutting) {
    const QString text = QStringLiteral("Options organisées");
    Host host;
    ElidedLabel label(text, &host.widget);
    label.setFont(font(11, QFont::Medium));
    label.setFitPixelSizes(11, 9);
    label.show();

    label.resize(advance(text, 11, QFont::Medium) + 2, 20);
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_EQ(label.text(), text);

    // Wide enough for 10 px, the size between start and floor, so the label must not jump straight
    // to 9.
    label.resize(advance(text, 10, QFont::Medium) + 1, 20);
    EXPECT_EQ(label.font().pixelSize(), 10);
    EXPECT_EQ(label.text(), text);
    // A hint wider than the label would let a layout widen it again.
    EXPECT_LE(label.sizeHint().width(), label.width());

    label.resize(advance(text, 9, QFont::Medium) / 2, 20);
    EXPECT_EQ(label.font().pixelSize(), 9);
    EXPECT_TRUE(label.text().endsWith(u'…'));

    // Room again: back to the full size.
    label.resize(advance(text, 11, QFont::Medium) + 2, 20);
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_EQ(label.text(), text);
}
