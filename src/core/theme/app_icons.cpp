#include "core/theme/app_icons.h"

#include "core/theme/app_theme.h"
#include "core/utils/log.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// style/name -> SVG text, unpacked from the resource at the first lookup.
const QHash<QString, QByteArray>& pack() {
    static const QHash<QString, QByteArray> icons = [] {
        QHash<QString, QByteArray> out;
        QFile file(QStringLiteral(":/assets/icons/material-icons.bin"));
        if (!file.open(QIODevice::ReadOnly)) {
            Log::error(QStringLiteral("[AppIcons] Jeu d'icônes introuvable dans les ressources."));
            return out;
        }
        const QByteArray data = qUncompress(file.readAll());
        out.reserve(6400);
        qsizetype start = 0;
        while (start < data.size()) {
            qsizetype end = data.indexOf('\n', start);
            if (end < 0) end = data.size();
            const qsizetype tab = data.indexOf('\t', start);
            if (tab > start && tab < end) {
                out.insert(QString::fromLatin1(data.mid(start, tab - start)), data.mid(tab + 1, end - tab - 1));
            }
            start = end + 1;
        }
        return out;
    }();
    return icons;
}

QString keyFor(const QString& name) {
    if (name.endsWith(QLatin1String("_outlined"))) return QStringLiteral("outlined/") + name.chopped(9);
    if (name.endsWith(QLatin1String("_rounded"))) return QStringLiteral("round/") + name.chopped(8);
    return QStringLiteral("filled/") + name;
}

const QByteArray* svgFor(const QString& name) {
    const auto& icons = pack();
    auto it = icons.constFind(keyFor(name));
    if (it == icons.constEnd()) it = icons.constFind(QStringLiteral("filled/") + name);
    return it == icons.constEnd() ? nullptr : &*it;
}

// Renders a size only when it is asked for: making an icon costs nothing until it is painted.
class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor colour) : m_name(std::move(name)), m_colour(colour) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        QColor tint = m_colour.isValid() ? m_colour : AppTheme::current().icon;
        if (mode == QIcon::Disabled) tint.setAlphaF(0.38f);
        const quint64 key = (quint64(side) << 32) | tint.rgba();
        auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) it = m_cache.insert(key, AppIcons::pixmap(m_name, side, tint));
        return *it;
    }
    QIconEngine* clone() const override { return new TintedIconEngine(m_name, m_colour); }

private:
    QString m_name;
    QColor m_colour;
    QHash<quint64, QPixmap> m_cache;
};

}  // namespace

namespace AppIcons {

bool exists(const QString& name) { return svgFor(name) != nullptr; }

QPixmap pixmap(const QString& name, int size, const QColor& colour) {
    const QByteArray* svg = svgFor(name);
    if (!svg || size <= 0) return {};
    const QColor tint = colour.isValid() ? colour : AppTheme::current().icon;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(*svg);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, size, size));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(0, 0, size, size), tint);
    return pm;
}

QIcon icon(const QString& name, const QColor& colour) {
    if (!svgFor(name)) return {};
    return QIcon(new TintedIconEngine(name, colour));
}

}  // namespace AppIcons
