// Text on at most `maxLines` lines, the last one cut with an ellipsis and the whole text in its
// tooltip. A word longer than the line (an e-mail address, a matricule, a class code) breaks inside
// itself instead of widening its card or dialog past a phone's screen. A QLabel, so that style
// sheets and text() reach it; it lays out its own lines.
#pragma once

#include <QColor>
#include <QLabel>
#include <QStringList>

class WrappedTextLabel : public QLabel {
public:
    WrappedTextLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    // The colour its text is drawn in (the palette's text colour when none is set).
    void setColour(const QColor& colour);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width, bool* cut = nullptr) const;

    int m_maxLines;
    QColor m_colour;
};
