// A small rounded label (a role, a filter, a tag). A checkable chip is a filter the user turns on
// and off: filled in the primary container tone when on, outlined when off. Place several in a
// FlowLayout.
#pragma once

#include <QAbstractButton>

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, bool checkable = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont chipFont() const;
    bool m_hovered = false;
};
