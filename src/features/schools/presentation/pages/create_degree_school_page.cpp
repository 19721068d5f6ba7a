#include "features/schools/presentation/pages/create_degree_school_page.h"
// Placeholder: the form is built in the next change.
CreateDegreeSchoolPage::CreateDegreeSchoolPage(QString schoolRef, std::optional<SchoolModel> school,
                                               QList<DegreeSchoolModel> e, std::optional<DegreeSchoolModel> d,
                                               QWidget* parent)
    : QWidget(parent), m_schoolRef(schoolRef), m_school(school), m_existing(e), m_degreeSchool(d) {
    setObjectName(QStringLiteral("createDegreeSchoolPage"));
}
QString CreateDegreeSchoolPage::degreeLabel(const DegreeModel&) { return {}; }
