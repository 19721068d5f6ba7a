/*
 * Draws three labelled circles joined by two lines, all derived from the single number m_step. The
 * constructor creates the widgets once; refresh then recolours the whole row whenever the step or
 * the palette changes. Circles are painted into pixmaps, while lines and labels take their colours
 * from style sheets.
 */
#include "features/auth/presentation/widgets/sign_up_step_indicator.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kCircle = 40;
constexpr int kIcon = 20;

// Both arrays are indexed by step and need an entry for each of the three. The names hold accented
// letters, so they are read as UTF-8.
const char* const kNames[] = {"Admin", "École", "Adresse"};
const char* const kIcons[] = {"person", "school", "location_on"};

QPixmap circlePixmap(const QColor& fill, const QColor& border, const QString& icon, const QColor& iconColour,
                     qreal dpr) {
    // Sized in device pixels, then told its ratio, so that painting below still works in the 40
    // logical units: at a ratio of 1.5 the image is 60 pixels wide and stays sharp.
    QPixmap pixmap(QSize(kCircle, kCircle) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content; without this the corners around the circle could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid border colour means no outline, which is what refresh passes for filled circles.
    p.setPen(border.isValid() ? QPen(border, 1.5) : Qt::NoPen);
    p.setBrush(fill);
    // The inset of 1 leaves room for the outer half of the 1.5 pen, 0.75, which would otherwise be
    // cut at the edge.
    p.drawEllipse(QRectF(1, 1, kCircle - 2, kCircle - 2));
    const QPixmap glyph = AppIcons::pixmap(icon, kIcon, iconColour);
    p.drawPixmap((kCircle - kIcon) / 2, (kCircle - kIcon) / 2, glyph);
    return pixmap;
}

// Relative luminance of an sRGB colour (0 black, 1 white).
double luminance(const QColor& c) {
    // Undoes the sRGB encoding before the channels are weighted. A grey of 128 comes out near
    // 0.22, not 0.5, so refresh would put a white icon on it.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

SignUpStepIndicator::SignUpStepIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signUpStepIndicator"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < 3; ++i) {
        auto* circle = new QLabel(this);
        circle->setObjectName(QStringLiteral("stepCircle%1").arg(i));
        circle->setFixedSize(kCircle, kCircle);
        auto* label = new QLabel(QString::fromUtf8(kNames[i]), this);
        label->setObjectName(QStringLiteral("stepLabel%1").arg(i));
        label->setProperty("role", "bodySmall");
        label->setAlignment(Qt::AlignCenter);
        // Circles and labels take columns 0, 2 and 4, the lines columns 1 and 3. Only the line
        // columns stretch, so spare width goes to them.
        grid->addWidget(circle, 0, i * 2, Qt::AlignHCenter);
        grid->addWidget(label, 1, i * 2, Qt::AlignHCenter);
        m_circles << circle;
        m_labels << label;
        if (i < 2) {
            auto* line = new QFrame(this);
            line->setObjectName(QStringLiteral("stepLine%1").arg(i));
            line->setFixedHeight(2);
            line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            grid->addWidget(line, 0, i * 2 + 1, Qt::AlignVCenter);
            grid->setColumnStretch(i * 2 + 1, 1);
            m_lines << line;
        }
    }
    refresh();
}

// The step isn't limited to 0..2: with 3 or more all circles are done, with a negative value all
// are pending.
void SignUpStepIndicator::setCurrentStep(int step) {
    if (step == m_step) return;
    m_step = step;
    refresh();
}

void SignUpStepIndicator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are baked into pixmaps and style sheets, so they don't follow a theme change by
    // themselves.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void SignUpStepIndicator::refresh() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    // The icon reads black on a light primary colour, white on a dark one.
    const QColor onFilled = luminance(t.primary) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < 3; ++i) {
        const bool done = i < m_step;
        const bool current = i == m_step;
        if (done || current) {
            m_circles[i]->setPixmap(circlePixmap(
                t.primary, QColor(), done ? QStringLiteral("check") : QString::fromLatin1(kIcons[i]), onFilled, dpr));
        } else {
            m_circles[i]->setPixmap(circlePixmap(withOpacity(t.onSurface, 0.06), withOpacity(t.onSurface, 0.2),
                                                 QString::fromLatin1(kIcons[i]), withOpacity(t.onSurface, 0.38), dpr));
        }
        m_circles[i]->setProperty("state", done ? "done" : current ? "current" : "pending");
        // A label that stops being current must lose its rule, so the others have their sheet
        // cleared.
        m_labels[i]->setStyleSheet(
            current ? QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(css(t.primary)) : QString());
    }
    for (int i = 0; i < 2; ++i) {
        // Line i leads to step i + 1: at step 1 the first line is reached (1 >= 1), the second is
        // not (1 >= 2).
        const bool reached = m_step >= i + 1;
        m_lines[i]->setStyleSheet(
            QStringLiteral("QFrame { background: %1; border: none; }").arg(css(reached ? t.primary : t.divider)));
        m_lines[i]->setProperty("reached", reached);
    }
}
