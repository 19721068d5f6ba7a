// The formula as one row of chips, painted by one widget: each chip shows its token's label and a
// close mark; pressing a chip and dragging it moves it to the gap where it is dropped.
#pragma once

#include "features/payroll/domain/payroll_formula.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

// Chip tones by token kind, derived from the current theme.
namespace PayrollFormulaColours {
QColor chipBackground(PayrollFormulaTokenKind kind);
QColor chipForeground(PayrollFormulaTokenKind kind);
}  // namespace PayrollFormulaColours

class PayrollFormulaTokenStrip : public QWidget {
    Q_OBJECT
public:
    explicit PayrollFormulaTokenStrip(QWidget* parent = nullptr);

    void setTokens(const QList<PayrollFormulaToken>& tokens);
    const QList<PayrollFormulaToken>& tokens() const { return m_tokens; }

    // Where chip `index` and its close mark are drawn, in the strip's coordinates.
    QRect chipRect(int index) const;
    QRect closeRect(int index) const;
    // The chip's identity: "tok-{index}-{value}-{index}".
    QString chipId(int index) const;
    // The gap (0..count) nearest to x: a drop there puts the chip before the chip at that index.
    int gapAt(int x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void removeRequested(int index);
    // `to` is the gap counted before the chip is taken out.
    void moveRequested(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutChips();
    int chipAt(const QPoint& pos) const;
    void paintChip(class QPainter& painter, int index, const QRect& rect, bool lifted) const;

    QList<PayrollFormulaToken> m_tokens;
    QList<QRect> m_rects;
    int m_pressed = -1;
    QPoint m_pressPos;
    QPoint m_dragPos;
    bool m_dragging = false;
};
