// A selectable shortcut of the deliberation page (target, period, exam, class): an icon and a bold
// label on a rounded chip, tinted and followed by a check mark when selected. The mark follows the
// page's state: a tap only reports itself (clicked), the page decides what is selected.
#pragma once

#include <QAbstractButton>

class DelibShortcutChip : public QAbstractButton {
public:
    DelibShortcutChip(QString icon, const QString& label, bool selected, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int textRoom() const;
    QString m_icon;
};
