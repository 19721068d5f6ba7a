/*
 * Plays the brand intro as one value, m_value, that runs from 0 to 0.85, may rest there while the
 * splash is held, and then runs to 1. animateTo drives the value and paintEvent derives the whole
 * picture from it, so no drawing step keeps progress of its own. The first show starts the
 * sequence; the exit follows when the hold is released, and notifyFinished reports the end once. A
 * cap timer started at construction ends the splash even if the hold is never released. The
 * blurred glows are cached, since blurring on each frame would be costly.
 */
#include "core/widgets/brand_intro_splash.h"

#include "core/theme/app_theme.h"
#include "core/utils/animations.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::optional<BrandIntroSplash::Timings>& timingOverride() {
    static std::optional<BrandIntroSplash::Timings> t;
    return t;
}

std::function<void()>& firstPaintObserver() {
    static std::function<void()> f;
    return f;
}

const QColor kGlowBlue(0x38, 0x69, 0xB1);
constexpr double kLetterSpacing = 1.6;
constexpr double kTextToBarGap = 18.0;
constexpr double kBarWidth = 48.0;
constexpr double kBarHeight = 3.0;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double easeOutCubic(double t) { return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t); }
double easeInCubic(double t) { return QEasingCurve(QEasingCurve::InCubic).valueForProgress(t); }
// The usual "ease-out" timing curve, cubic-bezier(0, 0, 0.58, 1).
double easeOut(double t) {
    // Built once, as the letters and the underline ask for this curve on each frame.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(t);
}

// A blur radius as the design tools give it, turned into the Gaussian's sigma.
double sigmaFor(double blurRadius) { return blurRadius * 0.57735 + 0.5; }

// Three box passes per direction approximate a Gaussian of the given sigma.
void boxBlur(QImage& image, int radius) {
    if (radius <= 0) return;
    const int w = image.width();
    const int h = image.height();
    // One scratch line serves both directions, so it must be as long as the longer side.
    std::vector<QRgb> line(size_t(std::max(w, h)));
    const auto pass = [radius](QRgb* data, int count, int stride, std::vector<QRgb>& buffer) {
        // The line is copied first because the results overwrite their own source.
        for (int i = 0; i < count; ++i) buffer[size_t(i)] = data[i * stride];
        // A running sum makes the cost independent of the radius. With radius 1 the values 3, 6, 9
        // give sums 9, 18, 15 and results 3, 6, 5: each step adds the pixel that enters the window
        // and takes off the one that leaves.
        const int window = 2 * radius + 1;
        int sums[4] = {0, 0, 0, 0};
        const auto at = [&buffer, count](int i) { return buffer[size_t(std::clamp(i, 0, count - 1))]; };
        for (int i = -radius; i <= radius; ++i) {
            // Pixels beyond the ends count as transparent, so the glow thins out at the border
            // instead of repeating the edge pixel.
            const QRgb p = i < 0 || i >= count ? 0 : at(i);
            sums[0] += qAlpha(p), sums[1] += qRed(p), sums[2] += qGreen(p), sums[3] += qBlue(p);
        }
        for (int i = 0; i < count; ++i) {
            data[i * stride] = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            const QRgb po = out < 0 ? 0 : at(out);
            const QRgb pi = in >= count ? 0 : at(in);
            sums[0] += qAlpha(pi) - qAlpha(po);
            sums[1] += qRed(pi) - qRed(po);
            sums[2] += qGreen(pi) - qGreen(po);
            sums[3] += qBlue(pi) - qBlue(po);
        }
    };
    // The images passed in hold premultiplied 32-bit pixels, so the four channels can be averaged
    // separately without transparent pixels tinting the edges.
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    // Counted in pixels, not bytes, since a column is walked through a QRgb pointer.
    const int stride = int(image.bytesPerLine() / 4);
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) pass(bits + y * stride, w, 1, line);
        for (int x = 0; x < w; ++x) pass(bits + x, h, stride, line);
    }
}

QFont brandFont(double fontSize) {
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    // A pixel size must be above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    font.setWeight(QFont::ExtraBold);
    return font;
}

}  // namespace

BrandIntroSplash::Timings BrandIntroSplash::timings() { return timingOverride().value_or(Timings{}); }
void BrandIntroSplash::setTimingsForTests(std::optional<Timings> t) { timingOverride() = t; }
void BrandIntroSplash::setFirstPaintObserver(std::function<void()> observer) {
    firstPaintObserver() = std::move(observer);
}

// Nine percent of the width within limits: 400 px gives 36, 300 px would give 27 and is raised to
// 28, and 600 px would give 54 and is cut to 52.
double BrandIntroSplash::fontSizeFor(int width) { return std::clamp(width * 0.09, 28.0, 52.0); }

BrandIntroSplash::BrandIntroSplash(std::function<void()> onFinished, bool hold, QWidget* parent)
    : QWidget(parent), m_onFinished(std::move(onFinished)), m_hold(hold) {
    setObjectName(QStringLiteral("brandIntroSplash"));
    // paintEvent fills the whole widget with black, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_capTimer = new QTimer(this);
    m_capTimer->setSingleShot(true);
    connect(m_capTimer, &QTimer::timeout, this, [this] {
        if (!m_finished) notifyFinished();
    });
    m_capTimer->start(timings().capMs);
    // The app's fonts may be registered while the splash plays: a glow drawn in a fallback face is
    // drawn again.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
        // Only the letters depend on the font; the bar's glow is kept.
        m_glyphGlows.clear();
        update();
    });
}

BrandIntroSplash::~BrandIntroSplash() = default;

void BrandIntroSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Several shows may queue a start before the first one runs; startSequence checks again and
    // lets only one through.
    if (m_started) return;
    // The sequence starts once the first frame is on screen.
    QTimer::singleShot(0, this, &BrandIntroSplash::startSequence);
}

void BrandIntroSplash::setHold(bool hold) {
    // Only a change from held to released acts here. Setting the hold again later does not stop an
    // exit that has begun.
    const bool released = m_hold && !hold;
    m_hold = hold;
    if (!released || m_finished) return;
    if (m_holdPoll) {
        m_holdPoll->stop();
        m_holdPoll->deleteLater();
        m_holdPoll = nullptr;
    }
    // Still in the first phase: it plays the exit itself when it ends.
    if (m_started && m_value >= 0.849) playExit();
}

void BrandIntroSplash::startSequence() {
    if (m_started || m_finished) return;
    m_started = true;
    // The first phase stops at 0.85, where letters and underline are complete and the exit has not
    // begun, so the picture can stand still there as long as needed.
    animateTo(0.85, Animations::duration(timings().firstPhaseMs), false, [this] { afterFirstPhase(); });
}

void BrandIntroSplash::afterFirstPhase() {
    if (m_finished) return;
    if (!m_hold) {
        playExit();
        return;
    }
    // At most one poll timer exists; setHold removes it when it releases the splash itself.
    if (m_holdPoll) return;
    m_holdPoll = new QTimer(this);
    connect(m_holdPoll, &QTimer::timeout, this, [this] {
        if (m_hold) return;
        m_holdPoll->stop();
        m_holdPoll->deleteLater();
        m_holdPoll = nullptr;
        playExit();
    });
    m_holdPoll->start(timings().holdPollMs);
}

void BrandIntroSplash::playExit() {
    // The release in setHold, the poll and the end of the first phase can each ask for the exit,
    // so only the first request starts it.
    if (m_finished || m_exiting) return;
    m_exiting = true;
    animateTo(1.0, Animations::duration(timings().exitMs), true, [this] { notifyFinished(); });
}

void BrandIntroSplash::notifyFinished() {
    if (m_finished) return;
    // Set before the callback runs, so calls that come back in from the owner find the splash
    // finished and the callback cannot run twice.
    m_finished = true;
    m_capTimer->stop();
    if (m_holdPoll) m_holdPoll->stop();
    if (m_controller) m_controller->stop();
    // Last, because the owner may dispose of the splash in it.
    if (m_onFinished) m_onFinished();
}

void BrandIntroSplash::animateTo(double target, int ms, bool easeIn, std::function<void()> then) {
    // Only one animation may drive m_value. Stopping one before its end does not emit finished, so
    // its next step is dropped with it.
    if (m_controller) {
        m_controller->stop();
        m_controller->deleteLater();
        m_controller = nullptr;
    }
    if (ms <= 0) {
        // No animation, same order: the value jumps and the next step runs from the event loop.
        m_value = target;
        update();
        QTimer::singleShot(0, this, std::move(then));
        return;
    }
    auto* animation = new QVariantAnimation(this);
    m_controller = animation;
    // Starts from the value now on screen, so the picture does not jump when a phase takes over.
    animation->setStartValue(m_value);
    animation->setEndValue(target);
    animation->setDuration(ms);
    // The first phase stays linear because paintEvent applies a curve to the letters and to the
    // underline separately.
    animation->setEasingCurve(easeIn ? QEasingCurve::InCubic : QEasingCurve::Linear);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_value = v.toDouble();
        update();
    });
    connect(animation, &QAbstractAnimation::finished, this, [this, animation, then = std::move(then)] {
        // Cleared before the next step, which may store a new animation here; the comparison keeps
        // a newer one from being lost.
        if (m_controller == animation) m_controller = nullptr;
        animation->deleteLater();
        then();
    });
    animation->start();
}

const QImage& BrandIntroSplash::glyphGlow(QChar letter, double fontSize) {
    // The cache holds one font size at a time; after a resize that changes it, the glows are drawn
    // again as needed. The returned reference points into the cache, so it must be used before the
    // cache changes.
    if (m_glowFontSize != fontSize) {
        m_glyphGlows.clear();
        m_barGlow = QImage();
        m_glowFontSize = fontSize;
    }
    auto it = m_glyphGlows.find(letter);
    if (it != m_glyphGlows.end()) return *it;
    const double sigma = sigmaFor(18.0);
    // Sigma is 10.89 here, giving a margin of 33 px. The blur radius rounds to 11, and three
    // passes spread 33 px, so the glow fits without being cut off.
    const int pad = int(std::ceil(3 * sigma));
    const QFont font = brandFont(fontSize);
    const QFontMetricsF metrics(font);
    // Fits ascent and descent into a box as high as the font size: with ascent 30, descent 10 and
    // size 36 the baseline lies at 27. paintLetters uses the same formula, which keeps glow and
    // letter aligned.
    const double baseline = fontSize * metrics.ascent() / (metrics.ascent() + metrics.descent());
    QImage image(int(std::ceil(metrics.horizontalAdvance(letter))) + 2 * pad, int(std::ceil(fontSize)) + 2 * pad,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(kGlowBlue);
        p.drawText(QPointF(pad, pad + baseline), QString(letter));
    }
    boxBlur(image, int(std::lround(sigma)));
    return *m_glyphGlows.insert(letter, image);
}

void BrandIntroSplash::paintLetters(QPainter& painter, double fontSize, double progress, double rowWidth) {
    const QFont font = brandFont(fontSize);
    const QFontMetricsF metrics(font);
    const double baseline = fontSize * metrics.ascent() / (metrics.ascent() + metrics.descent());
    const double pad = std::ceil(3 * sigmaFor(18.0));
    const int n = int(kBrandText.size());
    // Letters appear one after another. With ten characters and progress 0.25, filled is 2.5: the
    // first two are complete, the third is half way and the rest are not drawn. A space takes its
    // turn as well.
    const double filled = std::clamp(progress * n, 0.0, double(n));
    const double baseOpacity = painter.opacity();
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The origin is the middle of the row, so drawing starts half a row to the left.
    double x = -rowWidth / 2;
    for (int i = 0; i < n; ++i) {
        const QChar letter = kBrandText.at(i);
        if (letter == u' ') {
            x += 0.35 * fontSize;
            continue;
        }
        const double width = metrics.horizontalAdvance(letter) + kLetterSpacing;
        const double p = clamp01(filled - i);
        if (p > 0) {
            painter.save();
            // Each letter rises from 10 px below and grows from 86 % around its own centre.
            painter.translate(x + width / 2, fontSize / 2 + (1 - p) * 10);
            // At p 0.5 the letter has scale 0.93 and still sits 5 px low.
            const double s = 0.86 + 0.14 * p;
            painter.scale(s, s);
            // Moves the origin back to the letter's top-left corner, from which the glow margin
            // and the baseline are measured.
            painter.translate(-width / 2, -fontSize / 2);
            const double letterOpacity = baseOpacity * easeOut(p);
            // The extra factor p makes the glow lag behind its letter; it ends at 35 % of the
            // letter's opacity. It is drawn first, so it stays beneath.
            painter.setOpacity(letterOpacity * 0.35 * p);
            painter.drawImage(QPointF(-pad, -pad), glyphGlow(letter, fontSize));
            painter.setOpacity(letterOpacity);
            painter.drawText(QPointF(0, baseline), QString(letter));
            painter.restore();
        }
        // Advances for letters not drawn yet too, so each one appears at its final place.
        x += width;
    }
    painter.setOpacity(baseOpacity);
}

void BrandIntroSplash::paintUnderline(QPainter& painter, double progress, double centreX, double top) {
    if (progress <= 0) return;
    const double sigma = sigmaFor(12.0);
    const int pad = int(std::ceil(3 * sigma));
    const QRectF bar(centreX - kBarWidth / 2, top, kBarWidth, kBarHeight);
    // Drawn once and kept until glyphGlow drops it on a new font size.
    if (m_barGlow.isNull()) {
        // The glow is the bar grown by 1 px (spread), in the accent blue at 55 %, blurred.
        m_barGlow =
            QImage(int(kBarWidth) + 2 + 2 * pad, int(kBarHeight) + 2 + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        m_barGlow.fill(Qt::transparent);
        QPainter p(&m_barGlow);
        p.setRenderHint(QPainter::Antialiasing);
        QColor glow = kGlowBlue;
        glow.setAlphaF(0.55);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(QRectF(pad, pad, kBarWidth + 2, kBarHeight + 2), 2.5, 2.5);
        // The painter must let go of the image before boxBlur writes to its pixels.
        p.end();
        boxBlur(m_barGlow, int(std::lround(sigma)));
    }
    const double baseOpacity = painter.opacity();
    painter.setOpacity(baseOpacity * easeOut(progress));
    // Takes off the margin and the 1 px spread so that the glow surrounds the bar: a bar starting
    // at -24 with a margin of 23 puts the image at -48.
    painter.drawImage(QPointF(bar.left() - 1 - pad, bar.top() - 1 - pad), m_barGlow);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0.0, QColor(0x2A, 0x4F, 0x87));
    gradient.setColorAt(0.5, QColor(0x38, 0x69, 0xB1));
    gradient.setColorAt(1.0, QColor(0x5A, 0x8A, 0xD4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, kBarHeight / 2, kBarHeight / 2);
    painter.setOpacity(baseOpacity);
}

void BrandIntroSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const double v = m_value;
    const double fontSize = fontSizeFor(width());
    // The value is cut into stretches: a brings in the letters up to 0.55, u draws the underline
    // and enlarges the block from 0.55 to 0.75, and e fades and shrinks it from 0.85 to 1.
    const double a = easeOutCubic(clamp01(v / 0.55));
    const double u = v <= 0.55 ? 0.0 : clamp01((v - 0.55) / 0.2);
    const double e = v <= 0.85 ? 0.0 : clamp01((v - 0.85) / 0.15);
    const double opacity = clamp01(1 - easeInCubic(e));
    // At 0.65, u is 0.5 and the scale 1.03. At 0.925, u is 1 and e is 0.5, so the scale is back at
    // 1.0 while the opacity is still 0.875.
    const double scale = 1 + 0.06 * u - 0.12 * e;

    // Before the letters start rising nothing but the black shows: the font is not looked up for
    // the first frame, so the window is on screen before the face is opened.
    if (opacity > 0 && (a > 0 || u > 0)) {
        const QFontMetricsF metrics(brandFont(fontSize));
        // Must add up the same advances as paintLetters, or the row would be off centre.
        double rowWidth = 0;
        for (const QChar letter : kBrandText)
            rowWidth += letter == u' ' ? 0.35 * fontSize : metrics.horizontalAdvance(letter) + kLetterSpacing;
        const double blockHeight = fontSize + kTextToBarGap + kBarHeight;
        painter.setOpacity(opacity);
        painter.translate(width() / 2.0, height() / 2.0);
        // Scaling comes between the two moves, so the block grows and shrinks around the middle of
        // the widget.
        painter.scale(scale, scale);
        painter.translate(0, -blockHeight / 2);
        paintLetters(painter, fontSize, a, rowWidth);
        paintUnderline(painter, u, 0, fontSize + kTextToBarGap);
    }
    painter.end();

    if (auto& observer = firstPaintObserver()) {
        // Taken out of the shared slot before the call, so it runs for one paint only and may
        // itself register another observer.
        auto once = std::move(observer);
        observer = nullptr;
        once();
    }
}
