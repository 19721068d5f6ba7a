// A tab of the student detail that announces a feature still to come: an icon, its title, the
// "Bientôt disponible" pill and what the feature will do.
//
// Children: "comingSoonIcon", "comingSoonTitle", "comingSoonPill", "comingSoonDescription".
#pragma once

#include <QWidget>

class StudentComingSoonTab : public QWidget {
    Q_OBJECT
public:
    StudentComingSoonTab(const QString& icon, const QString& title, const QString& description,
                         QWidget* parent = nullptr);
};
