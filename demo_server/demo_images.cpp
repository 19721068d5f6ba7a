/*
 * Paints a shield with initials on a transparent square and hands it back as PNG bytes in memory.
 */
#include "demo_server/demo_images.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace DemoImages {

QByteArray crest(const QString& initials, const QColor& colour) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in memory, so the corners outside the shield need this fill.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so all the drawing is
        // finished by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shield;
        shield.moveTo(128, 12);
        shield.lineTo(232, 48);
        shield.cubicTo(232, 150, 190, 210, 128, 244);
        shield.cubicTo(66, 210, 24, 150, 24, 48);
        shield.closeSubpath();
        p.setPen(QPen(QColor(0xD4, 0xA0, 0x17), 10));
        p.setBrush(colour);
        p.drawPath(shield);
        p.setPen(Qt::white);
        QFont font;
        font.setPixelSize(92);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(24, 40, 208, 150), Qt::AlignCenter, initials);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace DemoImages
