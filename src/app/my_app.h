// The root view: app-wide state holders, the theme and the root navigator.
#pragma once

#include <QWidget>

class Navigator;
class ThemeCubit;

class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    Navigator* navigator() const { return m_navigator; }

private:
    void applyTheme();
    Navigator* m_navigator = nullptr;
};
