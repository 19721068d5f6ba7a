#include "core/theme/app_icons.h"

#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/resource_bytes.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The pack: lines "style/name<TAB><svg text>" sorted by name, kept uncompressed in the resources
// and read in place. An icon is found by a binary search over the lines, so only the pages of the
// icons asked for (and of the few lines on the way) are ever read.
const QByteArray& pack() {
    static const QByteArray data = [] {
        QString error;
        QByteArray bytes = ResourceBytes::read(QStringLiteral(":/assets/icons/material-icons.bin"), &error);
        if (bytes.isEmpty()) Log::error(QStringLiteral("[AppIcons] Jeu d'icônes introuvable dans les ressources."));
        return bytes;
    }();
    return data;
}

// The SVG text of `key`, a view of the pack; empty when the pack has no such icon.
QByteArray findInPack(const QByteArray& pack, QByteArrayView key) {
    qsizetype low = 0;  // [low, high) holds whole lines
    qsizetype high = pack.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const qsizetype start = middle == low ? low : std::max(low, pack.lastIndexOf('\n', middle - 1) + 1);
        qsizetype end = pack.indexOf('\n', start);
        if (end < 0 || end > high) end = high;
        const qsizetype tab = pack.indexOf('\t', start);
        if (tab < 0 || tab > end) return {};  // not a line of the pack: stop rather than guess
        const int order = QByteArrayView(pack.constData() + start, tab - start).compare(key);
        if (order == 0) return QByteArray::fromRawData(pack.constData() + tab + 1, end - tab - 1);
        if (order < 0)
            low = end + 1;
        else
            high = start;
    }
    return {};
}

QString keyFor(const QString& name) {
    if (name.endsWith(QLatin1String("_outlined"))) return QStringLiteral("outlined/") + name.chopped(9);
    if (name.endsWith(QLatin1String("_rounded"))) return QStringLiteral("round/") + name.chopped(8);
    return QStringLiteral("filled/") + name;
}

QByteArray svgFor(const QString& name) {
    const QByteArray& icons = pack();
    QByteArray svg = findInPack(icons, keyFor(name).toLatin1());
    if (svg.isEmpty()) svg = findInPack(icons, (QStringLiteral("filled/") + name).toLatin1());
    return svg;
}

// Renders a size only when it is asked for: making an icon costs nothing until it is painted.
class TintedIconEngine : public QIconEngine {
public:
    // Without a colour: the theme's icon colour, or its text colour on filled buttons.
    TintedIconEngine(QString name, QColor colour, bool onFilled = false)
        : m_name(std::move(name)), m_colour(colour), m_onFilled(onFilled) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        const AppTheme& theme = AppTheme::current();
        QColor tint = m_colour.isValid() ? m_colour : m_onFilled ? theme.onPrimary : theme.icon;
        if (mode == QIcon::Disabled) tint.setAlphaF(0.38f);
        const quint64 key = (quint64(side) << 32) | tint.rgba();
        auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) it = m_cache.insert(key, AppIcons::pixmap(m_name, side, tint));
        return *it;
    }
    QIconEngine* clone() const override { return new TintedIconEngine(m_name, m_colour, m_onFilled); }

private:
    QString m_name;
    QColor m_colour;
    bool m_onFilled;
    QHash<quint64, QPixmap> m_cache;
};

}  // namespace

namespace AppIcons {

bool exists(const QString& name) { return !svgFor(name).isEmpty(); }

QPixmap pixmap(const QString& name, int size, const QColor& colour) {
    const QByteArray svg = svgFor(name);
    if (svg.isEmpty() || size <= 0) return {};
    const QColor tint = colour.isValid() ? colour : AppTheme::current().icon;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, size, size));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0, 0, size, size), tint);
    return pm;
}

QIcon icon(const QString& name, const QColor& colour) {
    if (svgFor(name).isEmpty()) return {};
    return QIcon(new TintedIconEngine(name, colour));
}

QIcon onFilled(const QString& name) {
    if (svgFor(name).isEmpty()) return {};
    return QIcon(new TintedIconEngine(name, QColor(), true));
}

}  // namespace AppIcons
