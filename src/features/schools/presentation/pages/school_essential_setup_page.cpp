#include "features/schools/presentation/pages/school_essential_setup_page.h"
// Placeholder: the form is built in the next change.
struct SchoolEssentialSetupPage::Private {
    std::function<void()> onDone;
};
SchoolEssentialSetupPage::SchoolEssentialSetupPage(SchoolModel, QList<DegreeSchoolModel>, std::function<void()> onDone,
                                                   QWidget* parent)
    : QWidget(parent), d(new Private{onDone}) {
    setObjectName(QStringLiteral("schoolEssentialSetupPage"));
}
SchoolEssentialSetupPage::~SchoolEssentialSetupPage() = default;
int SchoolEssentialSetupPage::step() const { return 0; }
