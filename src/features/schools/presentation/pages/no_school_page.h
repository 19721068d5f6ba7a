// Shown by the school flow to a user without school who is not restricted to assignments:
// "Aucune école", and for users who may create schools, "Créer une école".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class NoSchoolPage : public QWidget {
    Q_OBJECT
public:
    explicit NoSchoolPage(QWidget* parent = nullptr);

private:
    void openCreateSchool();

    QVBoxLayout* m_buttonSlot;
};
