// The app-bar warning of the home page while the owner's essential set-up is incomplete: a count
// of what is missing, a sheet listing it, and the way to the wizard or to the page concerned.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/schools/presentation/utils/school_essential_setup_status.h"

#include <QWidget>

#include <optional>

class SchoolEssentialSetupAlertAction : public QWidget {
    Q_OBJECT
public:
    explicit SchoolEssentialSetupAlertAction(QWidget* parent = nullptr);

    // The home menu that maintains the first missing item; none for the sections.
    static std::optional<int> menuIndexFor(SchoolEssentialMissingKind kind);

private:
    void rebuild();
    void showSheet();

    QToolButton* m_button = nullptr;
};
