#include "core/widgets/home_text_labels.h"

#include <QEvent>
#include <QPainter>

ElidedLabel::ElidedLabel(QString text, QWidget* parent) : QLabel(parent), m_fullText(std::move(text)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(m_fullText);
    elide();
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

QSize ElidedLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(m_fullText), fontMetrics().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void ElidedLabel::elide() {
    const int available = contentsRect().width();
    setText(available > 0 ? fontMetrics().elidedText(m_fullText, Qt::ElideRight, available) : m_fullText);
}

FitTextLabel::FitTextLabel(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void FitTextLabel::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FitTextLabel::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

int FitTextLabel::fittedPixelSize() const {
    QFont f = font();
    int size = f.pixelSize() > 0 ? f.pixelSize() : 18;
    const int available = width();
    while (size > 6) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(m_text) <= available) break;
        --size;
    }
    return size;
}

QSize FitTextLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), qRound(fm.height() * 1.1)};
}

QSize FitTextLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FitTextLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(fittedPixelSize());
    p.setFont(f);
    p.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
