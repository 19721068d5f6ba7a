#include "core/widgets/busy_button_ring.h"

#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

// The ring as the button's icon: drawn at each paint from the ring's angle and colour, so the
// style places it where it places any icon, beside whatever label the button has.
class RingIconEngine : public QIconEngine {
public:
    RingIconEngine(QPointer<BusyButtonRing> ring, double stroke) : m_ring(std::move(ring)), m_stroke(stroke) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        if (!m_ring) return;
        CircularSpinner::paintArc(*painter, QRectF(rect), m_ring->angle(), m_stroke, m_ring->colour());
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new RingIconEngine(m_ring, m_stroke); }

private:
    QPointer<BusyButtonRing> m_ring;
    double m_stroke;
};

}  // namespace

BusyButtonRing::BusyButtonRing(QAbstractButton* button, int diameter, double stroke, Place place)
    : QObject(button), m_button(button), m_watched(button), m_place(place), m_diameter(diameter), m_stroke(stroke) {
    if (place == Place::icon) {
        m_turn = new QTimer(this);
        m_turn->setInterval(16);
        connect(m_turn, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 6) % 360;
            if (m_button) m_button->update();
        });
        return;
    }
    m_ring = new CircularSpinner(diameter, stroke, button);
    m_ring->setObjectName(button->objectName() + QStringLiteral("Ring"));
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->setColourFunction([this] { return colour(); });
    m_ring->hide();
    button->installEventFilter(this);
}

void BusyButtonRing::setColourFunction(std::function<QColor()> colour) {
    m_colour = std::move(colour);
    if (m_button) m_button->update();
    if (m_ring) m_ring->update();
}

QColor BusyButtonRing::colour() const {
    if (m_colour) return m_colour();
    const AppTheme& theme = AppTheme::current();
    if (auto* custom = qobject_cast<CustomButton*>(m_button.data()))
        return custom->variant() == ButtonVariant::filled ? theme.secondaryText : theme.primary;
    return theme.primary;
}

void BusyButtonRing::setBusy(bool busy) {
    if (!m_button || busy == m_busy) return;
    m_busy = busy;
    if (m_place == Place::icon) {
        setIconBusy(busy);
        return;
    }
    auto* custom = qobject_cast<CustomButton*>(m_button.data());
    if (busy) {
        // A button made busy before any layout placed it (a row rebuilt while its request runs)
        // has Qt's default size yet, not its own: it keeps the size its label asks for.
        m_button->ensurePolished();
        m_button->setMinimumSize(m_button->testAttribute(Qt::WA_Resized) ? m_button->size() : m_button->sizeHint());
        if (custom) {
            m_label = custom->label();
            custom->setLabel(QString());
        } else {
            m_label = m_button->text();
            m_icon = m_button->icon();
            m_button->setText(QString());
            m_button->setIcon(QIcon());
        }
        m_button->setAccessibleName(m_label);
        m_button->setEnabled(false);
        placeRing();
        m_ring->show();
    } else {
        m_ring->hide();
        m_button->setMinimumSize(0, 0);
        if (custom) {
            custom->setLabel(m_label);
            m_button->setEnabled(custom->hasAction());
        } else {
            m_button->setText(m_label);
            m_button->setIcon(m_icon);
            m_button->setEnabled(true);
        }
    }
}

// The label is the caller's to change meanwhile; the icon and its size come back as they were.
void BusyButtonRing::setIconBusy(bool busy) {
    if (busy) {
        m_icon = m_button->icon();
        m_iconSize = m_button->iconSize();
        m_angle = 0;
        // Disabled first: a CustomButton redraws its own icon when its enabled state changes.
        m_button->setEnabled(false);
        m_button->setIconSize(QSize(m_diameter, m_diameter));
        m_button->setIcon(QIcon(new RingIconEngine(QPointer<BusyButtonRing>(this), m_stroke)));
        // Tests switch animations off: the ring then stands still and no timer runs.
        if (Animations::enabled()) m_turn->start();
    } else {
        m_turn->stop();
        m_button->setIcon(m_icon);
        m_button->setIconSize(m_iconSize);
        auto* custom = qobject_cast<CustomButton*>(m_button.data());
        m_button->setEnabled(custom ? custom->hasAction() : true);
    }
}

bool BusyButtonRing::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address only: the button may be half destroyed (its focus leaves in ~QWidget),
    // when reading it through the QPointer would cast an object that is no button any more.
    if (event->type() == QEvent::Resize && watched == m_watched) placeRing();
    return QObject::eventFilter(watched, event);
}

void BusyButtonRing::placeRing() {
    if (!m_button || !m_ring) return;
    const QSize size = m_ring->sizeHint();
    m_ring->setGeometry((m_button->width() - size.width()) / 2, (m_button->height() - size.height()) / 2, size.width(),
                        size.height());
    m_ring->raise();
}
