// The root view: app-wide state holders, the theme, the root navigator under the floating video
// player, and the first screen.
#pragma once

#include <QWidget>

class AuthWrapper;
class Navigator;

class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    Navigator* navigator() const { return m_navigator; }

    // The first screen with its session wiring.
    static AuthWrapper* createAuthWrapper();

private:
    void applyTheme();
    Navigator* m_navigator = nullptr;
};
