#include "core/theme/app_icons.h"

#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/utils/resource_bytes.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSvgRenderer>

#include <functional>
#include <mutex>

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
    // The older names of the set: "info_outline" is the outlined "info".
    if (svg.isEmpty() && name.endsWith(QLatin1String("_outline")))
        svg = findInPack(icons, (QStringLiteral("outlined/") + name.chopped(8)).toLatin1());
    // A name that is a keyword of some languages is written with a trailing "_": "class_".
    if (svg.isEmpty() && name.size() > 1 && name.endsWith(u'_')) return svgFor(name.chopped(1));
    return svg;
}

std::function<void(const QString&)>& missingHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

// An icon asked for by a name the pack does not hold shows as an empty gap: said once per name.
void noteMissing(const QString& name) {
    static QSet<QString> said;
    if (!said.contains(name)) {
        said.insert(name);
        Log::warning(QStringLiteral("[AppIcons] Icône inconnue : « %1 »").arg(name));
    }
    if (const auto& handler = missingHandler()) handler(name);
}

QByteArray svgOrNote(const QString& name) {
    QByteArray svg = svgFor(name);
    if (svg.isEmpty() && !name.isEmpty()) noteMissing(name);
    return svg;
}

class TintedIconEngine;

// The engines that take the colour of the push button showing them, by the name they answer.
struct Followers {
    std::mutex mutex;
    QHash<QString, TintedIconEngine*> byKey;
    quint64 next = 0;
};
Followers& followers() {
    static Followers f;
    return f;
}

// Renders a size only when it is asked for: making an icon costs nothing until it is painted.
// Without a colour of its own, an icon shown on a push button takes that button's text colour
// (handed over by the rule installed with installButtonTint); elsewhere the theme's icon colour,
// or its text colour on filled buttons.
class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor colour, bool onFilled = false)
        : m_name(std::move(name)), m_colour(colour), m_onFilled(onFilled) {
        Followers& f = followers();
        std::lock_guard lock(f.mutex);
        m_key = QStringLiteral("veltra-icon:%1:").arg(++f.next) + m_name;
        f.byKey.insert(m_key, this);
    }
    ~TintedIconEngine() override {
        if (m_key.isEmpty()) return;
        Followers& f = followers();
        std::lock_guard lock(f.mutex);
        f.byKey.remove(m_key);
    }
    TintedIconEngine(const TintedIconEngine&) = delete;
    TintedIconEngine& operator=(const TintedIconEngine&) = delete;

    QString iconName() override { return m_key; }
    // `colour` is the text colour of the button showing the icon; `always`: the button is filled or
    // tonal, where only its text colour reads on its background, so it replaces a colour asked too.
    void follow(const QColor& colour, bool always) {
        m_follow = always || !m_colour.isValid() ? colour : QColor();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        const AppTheme& theme = AppTheme::current();
        QColor tint = m_follow.isValid()   ? m_follow
                      : m_colour.isValid() ? m_colour
                      : m_onFilled         ? theme.onPrimary
                                           : theme.icon;
        // A followed colour is already the button's disabled one.
        if (mode == QIcon::Disabled && !m_follow.isValid()) tint.setAlphaF(0.38f);
        const quint64 key = (quint64(side) << 32) | tint.rgba();
        auto it = m_cache.find(key);
        if (it == m_cache.end()) it = m_cache.insert(key, AppIcons::pixmap(m_name, side, tint));
        return *it;
    }
    QIconEngine* clone() const override {
        auto* copy = new TintedIconEngine(m_name, m_colour, m_onFilled);
        copy->m_follow = m_follow;
        return copy;
    }

private:
    QString m_name;
    QColor m_colour;
    bool m_onFilled;
    QString m_key;    // the name a button showing the icon finds it by
    QColor m_follow;  // the text colour of that button, once it has painted, when the icon takes it
    QHash<quint64, QPixmap> m_cache;
};

// Before a push button paints, its icon takes the colour its text is drawn in: a filled button's
// white, a tonal button's blue, a disabled button's grey. On an outlined or text button an icon
// given a colour of its own (a red bin) keeps it.
class ButtonTint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button) return false;
        const QString key = button->icon().name();
        if (!key.startsWith(QLatin1String("veltra-icon:"))) return false;
        const QColor text =
            button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // The app's push buttons are filled unless they say otherwise ("outlined", "text").
        const QString variant = button->property("variant").toString();
        const bool filledOrTonal = variant.isEmpty() || variant == QLatin1String("tonal") ||
                                   (variant == QLatin1String("segment") && button->isChecked());
        Followers& f = followers();
        std::lock_guard lock(f.mutex);
        if (TintedIconEngine* engine = f.byKey.value(key)) engine->follow(text, filledOrTonal);
        return false;
    }
};

}  // namespace

namespace AppIcons {

bool exists(const QString& name) { return !svgFor(name).isEmpty(); }

QPixmap pixmap(const QString& name, int size, const QColor& colour) {
    const QByteArray svg = svgOrNote(name);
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
    if (svgOrNote(name).isEmpty()) return {};
    return QIcon(new TintedIconEngine(name, colour));
}

QIcon onFilled(const QString& name) {
    if (svgOrNote(name).isEmpty()) return {};
    return QIcon(new TintedIconEngine(name, QColor(), true));
}

void setOnMissing(std::function<void(const QString&)> handler) { missingHandler() = std::move(handler); }

void installButtonTint() {
    static ButtonTint* rule = nullptr;
    if (rule || !qApp) return;
    rule = new ButtonTint(qApp);
    qApp->installEventFilter(rule);
}

}  // namespace AppIcons
