// A small rounded label (a role, a filter, a tag). A checkable chip is a filter the user turns on
// and off: filled in the primary container tone when on, outlined when off. Place several in a
// FlowLayout. A long text stops growing it: it is cut with an ellipsis, whole in the tooltip.
#pragma once

#include "core/widgets/hover_button.h"

class Chip : public HoverButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, bool checkable = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont chipFont() const;
};
