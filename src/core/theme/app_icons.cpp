#include "core/theme/app_icons.h"

#include "core/theme/app_theme.h"
#include "core/utils/log.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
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
    QIcon out;
    for (int size : {16, 20, 24, 32, 48}) out.addPixmap(pixmap(name, size, colour));
    return out;
}

}  // namespace AppIcons
