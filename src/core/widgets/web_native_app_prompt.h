// Wraps the first screen's page. On the desktop the page is shown as it is.
#pragma once

#include <QWidget>

class WebNativeAppPrompt : public QWidget {
    Q_OBJECT
public:
    explicit WebNativeAppPrompt(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};
