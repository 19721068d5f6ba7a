// An icon button carrying a small count badge at its top-right corner: the badge shows whenever a
// count is given, 0 included, and is hidden without one; a danger button with a count above 0
// paints it in the theme's error colour. The tooltip is the button's text.
#pragma once

#include <QToolButton>

#include <optional>

class BadgedIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit BadgedIconButton(QWidget* parent = nullptr);

    void setCount(std::optional<int> count);
    std::optional<int> count() const { return m_count; }
    void setDanger(bool danger);
    bool isDanger() const { return m_danger; }
    // What the badge reads ("12"); empty while it is hidden.
    QString badgeText() const;
    // The badge's background as painted now.
    QColor badgeColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> m_count;
    bool m_danger = false;
};
