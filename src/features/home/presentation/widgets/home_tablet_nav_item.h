// The entry tile of every home menu: icon, gap, one-line label cut with an ellipsis; a selected
// tile takes the primary colour on a light tint of it. A tap hands the tile's menu index back.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QAbstractButton>

#include <functional>

class HomeTabletNavItem : public QAbstractButton {
    Q_OBJECT
public:
    HomeTabletNavItem(QString iconName, QString label, int menuIndex, bool isSelected,
                      std::function<void(int menuIndex)> onTap, QWidget* parent = nullptr);

    int menuIndex() const { return m_menuIndex; }
    QString label() const { return m_label; }
    QString iconName() const { return m_iconName; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setLabel(const QString& label);
    // The label as drawn in the current width.
    QString displayedLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kTileHeight = 44;
    static constexpr int kGapBelow = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect tileRect() const;
    QRect labelRect() const;
    QFont labelFont(int pixelSize = 0) const;  // 0: the usual size
    QFont fittedLabelFont() const;             // the usual size, or smaller when the label is too long

    QString m_iconName;
    QString m_label;
    int m_menuIndex;
    bool m_selected;
    double m_tint;  // 0 (not selected) to 1 (selected), animated
    QVariantAnimation* m_animation;
};
