#include "features/home/presentation/widgets/settings_radio_tile.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

SettingsRadioTile::SettingsRadioTile(const QString& objectName, const QString& title, const QString& subtitle,
                                     QWidget* parent)
    : QWidget(parent), m_radio(new QRadioButton(title, this)), m_subtitle(new QLabel(subtitle, this)) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    m_radio->setObjectName(objectName + QStringLiteral("Radio"));
    m_radio->setAutoExclusive(false);
    m_subtitle->setObjectName(objectName + QStringLiteral("Subtitle"));
    m_subtitle->setProperty("role", "bodySmall");
    m_subtitle->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);
    layout->addWidget(m_radio);
    // The subtitle lines up with the title, past the indicator.
    layout->addWidget(m_subtitle);
    m_subtitle->setContentsMargins(26, 0, 0, 0);
    connect(m_radio, &QRadioButton::clicked, this, [this] {
        // The card decides the selection; undo the button's own toggle until it does.
        const QSignalBlocker block(m_radio);
        m_radio->setChecked(!m_radio->isChecked());
        emit chosen();
    });
}

QString SettingsRadioTile::title() const { return m_radio->text(); }
QString SettingsRadioTile::subtitle() const { return m_subtitle->text(); }
void SettingsRadioTile::setSubtitle(const QString& text) { m_subtitle->setText(text); }

void SettingsRadioTile::setSelected(bool selected) {
    const QSignalBlocker block(m_radio);
    m_radio->setChecked(selected);
}

bool SettingsRadioTile::isSelected() const { return m_radio->isChecked(); }

void SettingsRadioTile::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) emit chosen();
}
