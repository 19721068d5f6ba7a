#include "core/widgets/custom_button.h"

#include "core/theme/app_icons.h"

#include <QEvent>
#include <QFontMetrics>

#include <cmath>

namespace {
constexpr int kIconSize = 20;
constexpr int kIconGap = 8;
}  // namespace

CustomButton::CustomButton(QString text, std::function<void()> onPressed, ButtonVariant variant, QString iconName,
                           std::optional<double> width, int height, QWidget* parent)
    : QPushButton(parent), m_label(std::move(text)), m_iconName(std::move(iconName)), m_variant(variant) {
    if (variant == ButtonVariant::outlined) setProperty("variant", "outlined");
    if (variant == ButtonVariant::text) setProperty("variant", "text");
    // The height is exact: the theme's vertical padding would not fit in 48.
    setStyleSheet(QStringLiteral("QPushButton { padding-top: 0px; padding-bottom: 0px; }"));
    setFixedHeight(height);
    setIconSize({kIconSize, kIconSize});
    setToolTip(QString());
    if (!width) {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    } else if (std::isinf(*width)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setMaximumWidth(int(std::lround(*width)));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed) m_onPressed();
    });
    setAccessibleName(m_label);
    setOnPressed(std::move(onPressed));
    refreshIcon();
    refreshLabel();
}

void CustomButton::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    setEnabled(static_cast<bool>(m_onPressed));
}

void CustomButton::setLabel(const QString& text) {
    const bool changed = text != m_label;
    m_label = text;
    setAccessibleName(text);
    updateGeometry();
    refreshLabel();
    if (changed) emit labelChanged();
}

void CustomButton::setIconName(const QString& name) {
    m_iconName = name;
    refreshIcon();
    updateGeometry();
    refreshLabel();
}

int CustomButton::horizontalPadding() const { return m_variant == ButtonVariant::text ? 16 : 24; }

int CustomButton::iconRoom() const { return m_iconName.isEmpty() ? 0 : kIconSize + kIconGap; }

QSize CustomButton::sizeHint() const {
    const int w = QFontMetrics(font()).horizontalAdvance(m_label) + 2 * horizontalPadding() + iconRoom() + 4;
    return {w, height()};
}

QSize CustomButton::minimumSizeHint() const {
    const int w = QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) + 2 * horizontalPadding() + iconRoom();
    return {w, height()};
}

void CustomButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    refreshLabel();
}

void CustomButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) refreshIcon();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refreshLabel();
}

void CustomButton::refreshIcon() {
    if (m_iconName.isEmpty()) {
        setIcon(QIcon());
        return;
    }
    // In the colour the label is drawn in, whatever look the page gives the button (a tonal
    // card button's blue, not white on pale blue).
    setIcon(AppIcons::icon(m_iconName));
}

void CustomButton::refreshLabel() {
    const int room = width() - 2 * horizontalPadding() - iconRoom() - 4;
    const QFontMetrics metrics(font());
    // elidedText() measures with fractional advances and cuts a label exactly as wide as the room
    // that sizeHint() asked for: the whole label is kept whenever its advance fits.
    const QString shown = metrics.horizontalAdvance(m_label) <= room
                              ? m_label
                              : metrics.elidedText(m_label, Qt::ElideRight, std::max(room, 0));
    if (text() != shown) setText(shown);
    // The whole label stays readable when it is cut.
    setToolTip(shown == m_label ? QString() : m_label);
}
