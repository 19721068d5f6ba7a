// Pieces shared by the student finance views: their bordered card, the thin progress bar, the
// tinted status badge and the label-over-value column, all coloured from the current theme.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

class ElidingLabel;

namespace StudentFinanceParts {

// The green of settled tranches and of an up-to-date student.
inline const QColor kPaidGreen{0x1B, 0x7F, 0x4A};

// A card with a thin border (the outline at 18 %) and 8 px corners; `name` is its object name.
QFrame* card(const QString& name, QWidget* parent);
// A label in `px` pixels, `weight` and `colour`.
QLabel* label(const QString& text, int px, int weight, const QColor& colour, QWidget* parent);
// A one-line label cut with an ellipsis to the width it gets.
ElidingLabel* elidingLabel(const QString& text, int px, int weight, const QColor& colour, QWidget* parent);
// The status mark: the text in `colour` on the same colour at 12 %.
QLabel* badge(const QString& text, const QColor& colour, QWidget* parent);
// "À payer" over "150 000 FC": the label small and muted, the value bold on one line, in the
// error colour when highlighted. The value label is named `name` + "Value".
QWidget* statColumn(const QString& name, const QString& label, const QString& value, bool highlight,
                    QWidget* parent);

// A 3 px bar with pill ends, filled to `value` (0..1) in `colour` over a faint track.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    ProgressLine(double value, QColor colour, QWidget* parent = nullptr);
    double value() const { return m_value; }
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override { return {40, 3}; }
    QSize minimumSizeHint() const override { return {0, 3}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value;
    QColor m_colour;
};

}  // namespace StudentFinanceParts
