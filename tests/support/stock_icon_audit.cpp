/*
 * Makes Qt's stock icons detectable by painting them in one marker colour, then looks for that
 * colour in grabbed windows. install() puts a marking style under the installed AppStyle, and
 * uninstall() puts plain Fusion back. shownIn() samples a window's pixels and names the widget
 * under each hit; shownOnScreen() does so for the visible top-level windows except tooltips.
 */
#include "support/stock_icon_audit.h"

#include "core/theme/app_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// No theme, logo or chart of the app is drawn in this exact colour.
const QRgb kMarker = qRgb(0xFF, 0x00, 0xD6);

// An icon that is the marker colour at every size, in every mode (a disabled one too).
class MarkerEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->fillRect(rect, QColor(kMarker));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // An invalid or empty size falls back to 16 x 16, so the marker is not lost in a null
        // pixmap.
        QPixmap out(size.isValid() && !size.isEmpty() ? size : QSize(16, 16));
        out.fill(QColor(kMarker));
        return out;
    }
    QIconEngine* clone() const override { return new MarkerEngine; }
};

class MarkingStyle : public QProxyStyle {
public:
    MarkingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
        return QIcon(new MarkerEngine);
    }
    QPixmap standardPixmap(StandardPixmap, const QStyleOption* option, const QWidget*) const override {
        // The side follows the height of the option's rectangle but is at least 16: a height of 24
        // gives 24 x 24, a height of 10 gives 16 x 16.
        const int side = option ? std::max(16, option->rect.height()) : 16;
        QPixmap out(side, side);
        out.fill(QColor(kMarker));
        return out;
    }
};

AppStyle* appStyle() { return AppStyle::installed(); }

QString describe(const QWidget* w) {
    QString text = w->objectName() + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + u')';
    QStringList path;
    // Up to four named ancestors, nearest first, tell apart widgets of the same name, as in "ok
    // (QPushButton) dans buttons > editDialog".
    for (const QWidget* p = w->parentWidget(); p && path.size() < 4; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) path << p->objectName();
    if (!path.isEmpty()) text += QStringLiteral(" dans ") + path.join(QStringLiteral(" > "));
    return text;
}

}  // namespace

namespace StockIconAudit {

bool install() {
    AppStyle* style = appStyle();
    if (!style) return false;
    style->setBaseStyle(new MarkingStyle);
    return true;
}

void uninstall() {
    if (AppStyle* style = appStyle()) style->setBaseStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

QStringList shownIn(QWidget* window) {
    if (!window || !window->isVisible()) return {};
    // RGB32 stores one 32-bit value per pixel, so a scan line can be read as QRgb; the comparison
    // below masks out the top byte.
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    QSet<const QWidget*> seen;
    QStringList found;
    // A stock icon is at least 12 px wide: a sparse grid finds every one.
    for (int y = 0; y < image.height(); y += 3) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 3) {
            if ((line[x] & 0xFFFFFF) != (kMarker & 0xFFFFFF)) continue;
            // Image pixels become widget coordinates: at a ratio of 2, pixel (30, 12) is point
            // (15, 6).
            const QPoint at(int(x / ratio), int(y / ratio));
            const QWidget* hit = window->childAt(at);
            if (!hit) hit = window;
            // Several samples can land on one icon, and each widget is listed once.
            if (seen.contains(hit)) continue;
            seen.insert(hit);
            found << describe(hit);
        }
    }
    return found;
}

QStringList shownOnScreen() {
    QStringList found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowType() == Qt::ToolTip) continue;
        found << shownIn(top);
    }
    return found;
}

}  // namespace StockIconAudit
