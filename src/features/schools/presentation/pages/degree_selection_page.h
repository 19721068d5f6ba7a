// The degree-school ("Section") choice of a school with several degree schools: one card per
// degree school; a tap makes it the app-wide working degree school, "Suivant" hands control back
// to the home's school flow. The add action opens the degree-school form.
#pragma once

#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DegreeSchoolCubit;
class TappableCard;

class DegreeSelectionPage : public QWidget {
    Q_OBJECT
public:
    // `schoolRef`: the school's apiRouteId.
    DegreeSelectionPage(QList<DegreeSchoolModel> degreeSchools, QString schoolRef, SchoolModel school,
                        QWidget* parent = nullptr);

    // The card's icon, from the nested degree's title.
    static QString iconFor(const DegreeSchoolModel& degreeSchool);

private:
    void refresh();
    void onNext();
    void openCreate();
    QWidget* buildCard(const DegreeSchoolModel& degreeSchool, int index);

    QList<DegreeSchoolModel> m_degreeSchools;
    QString m_schoolRef;
    SchoolModel m_school;
    QPointer<DegreeSchoolCubit> m_cubit;
    QList<TappableCard*> m_cards;
    QWidget* m_bottomBar;
};
