// A dense list entry of the home cards: a leading icon, a semi-bold title (one line, cut with an
// ellipsis), an optional subtitle and, when asked, a trailing chevron. With onTap the whole
// entry is a button (click, Enter or Space).
//
// Children: "entryIcon", "entryTitle", "entrySubtitle", "entryChevron".
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class HomeListEntry : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString icon;
        QColor iconColour;
        QString title;
        QString subtitle;  // none shown when empty
        bool chevron = false;
        std::function<void()> onTap;
    };
    explicit HomeListEntry(Options options, QWidget* parent = nullptr);

    QString title() const { return m_options.title; }
    QString subtitle() const { return m_options.subtitle; }
    QString iconName() const { return m_options.icon; }
    QColor iconColour() const { return m_options.iconColour; }
    bool hasChevron() const { return m_options.chevron; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Options m_options;
    bool m_pressed = false;
    bool m_hover = false;
};
