// One-line texts of the home cards: ElidedLabel cuts its text with an ellipsis to the width it
// gets (after shrinking its font down to a floor, when one is set); FitTextLabel shrinks its font
// until the text fits, never enlarging it, and below its floor breaks the text onto a second line
// when it may, then cuts it with an ellipsis.
#pragma once

#include "core/widgets/eliding_label.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace LabelFit {
// Sets the type size of `label` through its own style sheet, the rest of that sheet kept.
void applyPixelSize(QLabel* label, int pixelSize);
// Sets the type size of `label` through its own style sheet (the rest of that sheet is kept) to the
// largest size from `basePixelSize` down to `floorPixelSize` at which `fits(label)` holds, else to
// the floor; gives the size set. Style sheets of parents would otherwise win over setFont().
int shrinkToFit(QLabel* label, int basePixelSize, int floorPixelSize, const std::function<bool(const QLabel*)>& fits);
// Whether the label's natural width fits the width it has.
bool fitsItsWidth(const QLabel* label);
}  // namespace LabelFit

// An ElidingLabel whose tooltip always holds the whole text and whose size hint is the whole text's width.
class ElidedLabel : public ElidingLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QString text, QWidget* parent = nullptr);

    // The type is `basePixelSize` when the text fits, else shrinks down to `floorPixelSize` before
    // the text is cut. Without this call the label keeps the size its style gives and only cuts.
    void setFitPixelSizes(int basePixelSize, int floorPixelSize);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void elide() override;

private:
    int m_basePixelSize = 0;
    int m_minPixelSize = 0;
    bool m_fitting = false;
};

class FitTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit FitTextLabel(QString text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColour(const QColor& colour);
    // Below `pixelSize` the text is no longer shrunk: it goes onto a second line when
    // `maximumLines` allows, else it is cut with an ellipsis. Defaults: 6 pixels, one line.
    void setMinimumPixelSize(int pixelSize);
    void setMaximumLines(int lines);
    // The font size the text is drawn at in the current width.
    int fittedPixelSize() const;
    // The lines drawn in the current width (one, two, or one cut with an ellipsis).
    QStringList fittedLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Fit {
        int pixelSize = 0;
        QStringList lines;
    };
    Fit fitTo(int width) const;
    int basePixelSize() const;
    void refit();

    QString m_text;
    QColor m_colour;
    int m_minPixelSize = 6;
    int m_maxLines = 1;
    int m_lineCount = 1;
};
