#include "features/schools/presentation/pages/setup_degree_schools_page.h"
// Placeholder: the form is built in the next change.
SetupDegreeSchoolsPage::SetupDegreeSchoolsPage(QString schoolRef, SchoolModel school, QWidget* parent)
    : QWidget(parent), m_schoolRef(schoolRef), m_school(school) {
    setObjectName(QStringLiteral("setupDegreeSchoolsPage"));
}
JsonObject SetupDegreeSchoolsPage::buildItemPayload(const DegreeModel&) const { return {}; }
QCoro::Task<> SetupDegreeSchoolsPage::loadData() { co_return; }
QCoro::Task<> SetupDegreeSchoolsPage::createAndContinue() { co_return; }
void SetupDegreeSchoolsPage::toggleDegree(const DegreeModel&, bool) {}
QList<DegreeModel> SetupDegreeSchoolsPage::selectedDegrees() const { return {}; }
QString SetupDegreeSchoolsPage::defaultTitle() const { return {}; }
void SetupDegreeSchoolsPage::refresh() {}
