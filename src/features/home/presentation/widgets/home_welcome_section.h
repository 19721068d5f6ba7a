// The dashboard's greeting: "Bonjour! 👋" over "Bienvenue sur Veltra SCHOOL".
#pragma once

#include <QWidget>

class HomeWelcomeSection : public QWidget {
    Q_OBJECT
public:
    explicit HomeWelcomeSection(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
};
