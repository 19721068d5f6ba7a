// The wizard "Configuration de l'école" in which a school owner chooses the sections the school
// organises and, for each, its details, organised options, study days and study hours. Every
// choice is a draft held by the page until "Terminer" saves everything; "Plus tard" postpones.
// `onDone` is called after a successful save and after "Plus tard"; the creator removes the page.
#pragma once

#include "features/schools/data/models/degree_school_model.h"
#include "features/schools/data/models/school_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class SchoolEssentialSetupPage : public QWidget {
    Q_OBJECT
public:
    SchoolEssentialSetupPage(SchoolModel school, QList<DegreeSchoolModel> degreeSchools, std::function<void()> onDone,
                             QWidget* parent = nullptr);
    ~SchoolEssentialSetupPage() override;

    int step() const;

private:
    QCoro::Task<> bootstrap();
    void skipForLater();
    void goToStep(int step);
    void onPrimary();
    void rebuild();
    QWidget* buildStepBody();

    struct Private;
    std::unique_ptr<Private> d;
};
