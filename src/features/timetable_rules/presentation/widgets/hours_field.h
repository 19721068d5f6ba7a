// A field for weekly hours: the unit "h" is drawn after the text, inside the field.
#pragma once

#include <QLineEdit>
#include <QPainter>

class HoursField : public QLineEdit {
public:
    // `unitInset`: the space, in pixels, between the unit and the field's right edge.
    explicit HoursField(int unitInset, QWidget* parent = nullptr) : QLineEdit(parent), m_unitInset(unitInset) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(0, 0, -m_unitInset, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("h"));
    }

private:
    int m_unitInset;
};
