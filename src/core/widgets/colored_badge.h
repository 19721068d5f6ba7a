// A status mark in a colour chosen by the caller (a fee status, a sync state): the text in that
// colour on a light tint of it, with a thin border of it. It fills the width it is given (table
// cells) and cuts a long text with an ellipsis, the whole text in its tooltip.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

class ColoredBadge : public QWidget {
    Q_OBJECT
public:
    ColoredBadge(QString text, QColor colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }

    // The tint behind the text: the colour at 15 % (20 % in the dark theme).
    static QColor backgroundFor(const QColor& colour, bool dark);
    // The border: the colour at 40 % (50 % in the dark theme).
    static QColor borderFor(const QColor& colour, bool dark);
    // The text as drawn in the current width (cut with an ellipsis when it does not fit).
    QString displayedText() const;

    // The badge look drawn into `box` (table cells paint it without a widget per row).
    static void paint(QPainter& painter, const QRect& box, const QString& text, const QColor& colour,
                      const QFont& base);
    // The natural size of a badge with `text` in a font based on `base`.
    static QSize naturalSize(const QString& text, const QFont& base);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshToolTip();
    static QFont badgeFont(const QFont& base);
    QString m_text;
    QColor m_colour;
};
