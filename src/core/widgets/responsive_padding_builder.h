// Pads its child by the standard page padding of the window's class (32 desktop, 24 tablet,
// 16 mobile and tablet with the rail expanded), following window resizes and rail toggles.
#pragma once

#include <QWidget>

class ResponsiveWatcher;

class ResponsivePaddingBuilder : public QWidget {
    Q_OBJECT
public:
    explicit ResponsivePaddingBuilder(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    int padding() const { return m_padding; }

private:
    void apply();
    QWidget* m_child;
    ResponsiveWatcher* m_watcher;
    int m_padding = -1;
};
