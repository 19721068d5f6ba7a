/*
 * Builds a small column of title, hint and button, where the button's only action is to run the
 * callback it was given. The panel loads and saves nothing itself; what opens on a click is up to
 * the code that constructs it.
 */
#include "features/payroll/presentation/widgets/payroll_component_manual_agents_panel.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "core/theme/app_icons.h"
#include "core/widgets/plain_label.h"

#include <QPushButton>
#include <QVBoxLayout>

PayrollComponentManualAgentsPanel::PayrollComponentManualAgentsPanel(QString componentName,
                                                                     std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("payrollManualAgentsPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // An empty name falls back to the generic word, so the title never shows empty quotes.
    const QString name = componentName.isEmpty() ? QStringLiteral("composant") : componentName;
    QLabel* title = PlainLabel::create(QStringLiteral("Saisie manuelle « %1 »").arg(name), this,
                                       QStringLiteral("manualAgentsTitle"));
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleSmall, true);
    column->addWidget(title);
    column->addWidget(
        PlainLabel::create(QStringLiteral("Ouvrez la grille pour saisir plusieurs agents, puis enregistrez."), this));
    auto* open = new QPushButton(AppIcons::icon(QStringLiteral("grid_on"), AppTheme::current().onPrimary),
                                 QStringLiteral("Ouvrir la saisie en masse"), this);
    open->setObjectName(QStringLiteral("manualAgentsOpen"));
    // The callback is moved into the connection, which ends with this panel; an empty function
    // makes the click do nothing.
    connect(open, &QPushButton::clicked, this, [onOpen = std::move(onOpen)] {
        if (onOpen) onOpen();
    });
    column->addWidget(open, 0, Qt::AlignLeft);
}
