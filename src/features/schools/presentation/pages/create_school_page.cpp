#include "features/schools/presentation/pages/create_school_page.h"
// Placeholder: the form is built in the next change.
CreateSchoolPage::CreateSchoolPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("createSchoolPage"));
}
QCoro::Task<> CreateSchoolPage::loadCities() { co_return; }
QCoro::Task<> CreateSchoolPage::createSchool() { co_return; }
void CreateSchoolPage::refreshCities() {}
void CreateSchoolPage::setSaving(bool) {}
