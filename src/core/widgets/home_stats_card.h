// The statistic card of the dashboards: an icon in a tinted square, the value (shrunk to fit,
// never enlarged) over its label, and a chevron when the card opens a page. Dashboards and other
// screens' counters use it.
// On a narrow card the chevron gives way, then the label shrinks to 9 pixels before it is cut, and
// the value shrinks to 12 pixels, then goes onto two lines.
//
//     new HomeStatsCard(QStringLiteral("Élèves"), MoneyFormat::format(1234), nullptr,
//                       QStringLiteral("school_outlined"), QColor("#2196F3"), [=] { open(9); });
//
// Children: "statsCardValue" (or the value view given), "statsCardLabel", "statsCardChevron".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class ElidedLabel;
class FitTextLabel;

class HomeStatsCard : public QFrame {
    Q_OBJECT
public:
    // `valueView` (owned by the card) takes the place of the value text when given.
    HomeStatsCard(QString label, QString value, QWidget* valueView, QString icon, QColor accent,
                  std::function<void()> onTap = {}, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    // A counter that follows a search or a filter: the value text, or the label given as the value
    // view, takes the new value and is fitted again.
    void setValue(QString value);
    QColor accent() const { return m_accent; }
    QString iconName() const { return m_icon; }
    bool isTappable() const { return static_cast<bool>(m_onTap); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kNarrowWidth = 200;
    static constexpr int kLabelFloorPixels = 9;
    static constexpr int kValueFloorPixels = 12;

    void applyTheme();
    QString m_label;
    QString m_value;
    QString m_icon;
    QColor m_accent;
    std::function<void()> m_onTap;
    QLabel* m_iconBox;
    FitTextLabel* m_valueLabel = nullptr;
    ElidedLabel* m_labelLabel;
    QLabel* m_chevron = nullptr;
    QLabel* m_valueView = nullptr;
    bool m_fittingValue = false;
    QHBoxLayout* m_row = nullptr;
    QSpacerItem* m_gap = nullptr;
    bool m_narrow = false;
    bool m_pressed = false;
};
