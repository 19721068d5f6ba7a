// Shown by the school flow for a school without degree school: "Aucune Section Scolaire", and for
// users who may create schools, "Configurer les sections", which opens the set-up of sections.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/school_model.h"

#include <QWidget>

class NoDegreePage : public QWidget {
    Q_OBJECT
public:
    // `schoolRef`: the school's apiRouteId.
    NoDegreePage(QString schoolRef, SchoolModel school, QWidget* parent = nullptr);

private:
    void openSetup();

    QString m_schoolRef;
    SchoolModel m_school;
    QVBoxLayout* m_buttonSlot;
};
