// The school choice of a user who belongs to several schools: one card per school; a tap selects
// it on the page's own school holder (which stores the choice), "Suivant" hands control back to
// the home's school flow, which takes the stored choice up.
#pragma once

#include "features/auth/data/models/school_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class PageAppBar;
class SchoolCubit;
class TappableCard;

class SchoolSelectionPage : public QWidget {
    Q_OBJECT
public:
    // `holder`: the page's own school holder (the flow gives a fresh one with no school).
    SchoolSelectionPage(QList<SchoolModel> schools, SchoolCubit* holder, QWidget* parent = nullptr);

    const QList<SchoolModel>& schools() const { return m_schools; }

private:
    void refresh();
    void onNext();
    void openCreateSchool();
    QWidget* buildSchoolCard(const SchoolModel& school, int index);

    QList<SchoolModel> m_schools;
    QPointer<SchoolCubit> m_holder;
    PageAppBar* m_appBar;
    QList<TappableCard*> m_cards;
    QWidget* m_bottomBar;
};
