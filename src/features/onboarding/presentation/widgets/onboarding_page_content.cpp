#include "features/onboarding/presentation/widgets/onboarding_page_content.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kEntranceMs = 800;

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
}  // namespace

class OnboardingPageContent::IconCircle : public QWidget {
public:
    IconCircle(QString iconName, QWidget* parent) : QWidget(parent), m_name(std::move(iconName)) {
        setObjectName(QStringLiteral("onboardingIcon"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setDiameter(int diameter) {
        setFixedSize(diameter, diameter);
        update();
    }
    const QString& name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::current();
        QColor circle = theme.isDark ? QColor(Qt::white) : theme.primary;
        circle.setAlphaF(theme.isDark ? 0.15 : 0.12);
        const QColor glyph = theme.isDark ? theme.bodyText : theme.primary;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(circle);
        p.drawEllipse(rect());
        const int side = int(width() * 0.6);
        p.drawPixmap((width() - side) / 2, (height() - side) / 2, AppIcons::pixmap(m_name, side, glyph));
    }

private:
    QString m_name;
};

OnboardingPageContent::Metrics OnboardingPageContent::metricsFor(DeviceType type) {
    switch (type) {
        case DeviceType::tablet:
            return {600, QMargins(48, 48, 48, 184), 140, 38, 20};
        case DeviceType::desktop:
            return {800, QMargins(96, 96, 96, 192), 160, 42, 22};
        case DeviceType::mobile:
            break;
    }
    return {QWIDGETSIZE_MAX, QMargins(32, 32, 32, 160), 120, 34, 17};
}

OnboardingPageContent::EntranceDelays OnboardingPageContent::entranceDelays(int index) {
    const int later = 100 * std::max(index, 0);
    return {200 + later, 400 + later, 600 + later};
}

OnboardingPageContent::OnboardingPageContent(OnboardingItem item, int index, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_index(index) {
    setObjectName(QStringLiteral("onboardingSlide%1").arg(index));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("onboardingSlideScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The slide's gradient shows through the scrolled column.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layout->addWidget(scroll);

    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    m_box = new QWidget(content);
    m_box->setObjectName(QStringLiteral("onboardingSlideBox"));
    m_column = new QVBoxLayout(m_box);
    m_column->setSpacing(0);
    line->addStretch(1);
    line->addWidget(m_box, 100);
    line->addStretch(1);

    m_icon = new IconCircle(m_item.iconName, m_box);
    m_title = new QLabel(m_item.title, m_box);
    m_title->setObjectName(QStringLiteral("onboardingTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_description = new QLabel(m_box);
    m_description->setObjectName(QStringLiteral("onboardingDescription"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    // Rich text only for the line height of 1.5; the words are escaped.
    m_description->setTextFormat(Qt::RichText);
    m_description->setText(
        QStringLiteral("<div style=\"line-height:150%;\">%1</div>").arg(m_item.description.toHtmlEscaped()));

    m_column->addStretch(1);
    m_column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_column->addSpacing(48);
    m_column->addWidget(m_title);
    m_column->addSpacing(24);
    m_column->addWidget(m_description);
    m_column->addStretch(1);
    scroll->setWidget(content);

    new ResponsiveWatcher(this, false, [this] { applyMetrics(); });
    applyMetrics();
    applyColours();
}

void OnboardingPageContent::applyMetrics() {
    const DeviceType type = ResponsiveHelper::getDeviceType(this);
    if (m_metricsApplied && type == m_type) return;
    m_metricsApplied = true;
    m_type = type;
    const Metrics m = metricsFor(type);
    m_box->setMaximumWidth(m.maxContentWidth);
    m_column->setContentsMargins(m.spacing);
    m_icon->setDiameter(m.circle);
    QFont title = m_title->font();
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(title);
    applyColours();
}

void OnboardingPageContent::applyColours() {
    // The app's style sheet sets every font size, so sizes go through style sheets too.
    const AppTheme& theme = AppTheme::current();
    const Metrics m = metricsFor(m_type);
    const QColor titleColour = theme.isDark ? theme.bodyText : theme.primary;
    QColor descriptionColour = theme.bodyText;
    descriptionColour.setAlphaF(theme.isDark ? 0.8 : 0.75);
    m_title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2; background: transparent;")
                               .arg(m.title)
                               .arg(css(titleColour)));
    m_description->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: 400; color: %2; background: transparent;")
            .arg(m.description)
            .arg(css(descriptionColour)));
}

void OnboardingPageContent::playEntrance() {
    if (m_entered) return;
    m_entered = true;
    const EntranceDelays delays = entranceDelays(m_index);
    EntranceAnimation::play(m_icon, kEntranceMs, delays.icon, EntranceAnimation::kFromAbove);
    EntranceAnimation::play(m_title, kEntranceMs, delays.title, EntranceAnimation::kFromBelow);
    EntranceAnimation::play(m_description, kEntranceMs, delays.description, EntranceAnimation::kFromBelow);
}

void OnboardingPageContent::paintEvent(QPaintEvent*) {
    const bool dark = AppTheme::current().isDark;
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, dark ? QColor(Qt::black) : QColor(0xFFF5F5F7));
    gradient.setColorAt(1, dark ? QColor(0xFF1C1C1E) : QColor(0xFFE5E5EA));
    QPainter(this).fillRect(rect(), gradient);
}

void OnboardingPageContent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        update();
    }
}
