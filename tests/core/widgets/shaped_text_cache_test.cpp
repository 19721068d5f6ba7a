#include "core/widgets/shaped_text_cache.h"

#include "core/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

QImage canvas() {
    QImage image(260, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// How many pixels of the two images differ by more than a rounding step in some channel.
int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2 ||
                std::abs(p.blue() - q.blue()) > 2)
                ++count;
        }
    return count;
}

}  // namespace

// A cell's text drawn from its glyphs looks as drawText draws the elided text: same place, same
// cut, in each alignment, plain, bold or letter-spaced, short or too long for its room.
TEST(ShapedTextCache, Draw_LooksAsDrawTextOfTheElidedText) {
    QFont bold = QApplication::font();
    bold.setWeight(QFont::Bold);
    QFont spaced = QApplication::font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    struct Case {
        QString text;
        QFont font;
        int room;
        Qt::Alignment alignment;
    };
    const Case cases[] = {
        {QStringLiteral("Élève numéro 12"), QApplication::font(), 200, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("M-10012"), QApplication::font(), 200, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("6e A"), QApplication::font(), 200, Qt::AlignHCenter | Qt::AlignVCenter},
        {QStringLiteral("KABASELE MUTOMBO RACHEL"), bold, 200, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Complexe Scolaire Nouvelle Aurore de Kinshasa"), QApplication::font(), 120,
         Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("MATRICULE"), spaced, 60, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Fin par un blanc "), QApplication::font(), 200, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("en haut"), QApplication::font(), 200, Qt::AlignLeft | Qt::AlignTop},
        {QStringLiteral("deux\nlignes"), QApplication::font(), 200, Qt::AlignLeft | Qt::AlignVCenter},
    };
    ShapedTextCache cache;
    for (const Case& c : cases) {
        const QRect room(10, 0, c.room, 48);
        QImage expected = canvas();
        {
            QPainter p(&expected);
            p.setFont(c.font);
            p.setPen(Qt::black);
            p.drawText(room, int(c.alignment), QFontMetrics(c.font).elidedText(c.text, Qt::ElideRight, c.room));
        }
        for (int pass = 0; pass < 2; ++pass) {  // shaped, then drawn from the kept glyphs
            QImage drawn = canvas();
            QPainter p(&drawn);
            p.setPen(Qt::black);
            const int width = cache.drawMeasured(p, room, c.alignment, c.text, c.font);
            p.end();
            EXPECT_EQ(width, QFontMetrics(c.font).horizontalAdvance(
                                 QFontMetrics(c.font).elidedText(c.text, Qt::ElideRight, c.room)))
                << c.text.toStdString();
            EXPECT_LE(differingPixels(drawn, expected), 0) << c.text.toStdString() << " pass " << pass;
        }
    }
}

// Bounded: past its size it starts afresh instead of growing with every text a long list shows.
TEST(ShapedTextCache, ManyTexts_KeptWithinItsBound) {
    ShapedTextCache cache(50);
    QImage image = canvas();
    QPainter p(&image);
    for (int i = 0; i < 500; ++i)
        cache.draw(p, QRect(0, 0, 200, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Élève %1").arg(i),
                   QApplication::font());
    EXPECT_LE(cache.size(), 50);
    EXPECT_GT(cache.size(), 0);
}
