// The wizard "Configuration de l'école" in which a school owner chooses the sections the school
// organises and, for each, its details, organised options, study days and study hours. Every
// choice is a draft held by the page until "Terminer" saves everything; "Plus tard" postpones.
// `onDone` is called after a successful save and after "Plus tard"; the creator removes the page.
//
// Children: "essentialSetupDegree_<key>", "essentialSetupPrimaryButton", "essentialSetupBackButton",
// "essentialSetupSectionChip_<i>", "essentialSetupTitleField", "essentialSetupMottoField",
// "essentialSetupLogoButton", "essentialSetupOption_<id>", "essentialSetupDay_<id>",
// "essentialSetupHourTitle_<i>", "essentialSetupHourAbbr_<i>", "essentialSetupHourStart_<i>",
// "essentialSetupHourEnd_<i>", "essentialSetupHourDelete_<i>", "essentialSetupAddHourButton".
#pragma once

#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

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
    bool isSaving() const;
    bool isLoading() const;
    // The degree schools the page knows on the server (replaced by a save).
    QList<DegreeSchoolModel> existingDegreeSchools() const;

    struct Private;

private:
    QCoro::Task<> bootstrap();
    QCoro::Task<> prepareDraftData();
    QCoro::Task<int> firstIncompleteStep();
    QCoro::Task<> continueFromSections();
    // Goes on to step `next` (on its first tab) once every selected section is `done`; else names
    // the first one that is not after `ask`.
    void continueWhenEverySection(int next, const QString& ask, const std::function<bool(const QString& key)>& done);
    void continueFromComplete();
    void continueFromOptions();
    void continueFromDays();
    QCoro::Task<> persistAllAndFinish();
    void skipForLater();
    void goToStep(int step);
    void onPrimary();
    void addHourRow();
    void removeHourRow(int index);
    QCoro::Task<> pickClockTime(QString key, int row, bool start);
    QCoro::Task<> pickLogo(QString key);
    void snack(const QString& text, bool error = true);
    void rebuild();
    QWidget* buildStepBody();
    void buildSectionsStep(QWidget* body, class QVBoxLayout* column);
    void buildCompleteStep(QWidget* body, class QVBoxLayout* column, const QString& key);
    void buildOptionsStep(QWidget* body, class QVBoxLayout* column, const QString& key);
    void buildDaysStep(QWidget* body, class QVBoxLayout* column, const QString& key);
    void buildHoursStep(QWidget* body, class QVBoxLayout* column, const QString& key);

    std::unique_ptr<Private> d;
};
