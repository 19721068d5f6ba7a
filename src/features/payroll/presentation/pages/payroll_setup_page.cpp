/*
 * Shows a waiting view until the section's UUID is found, then switches to tabs that are built
 * once and pointed at each later section. Resolving starts at the first show and again whenever
 * the section cubit changes. Several runs can be suspended at once, and the request counter lets
 * only the latest one touch the widgets.
 */
#include "features/payroll/presentation/pages/payroll_setup_page.h"

#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"

#include "core/state/scope.h"
#include "core/widgets/first_show.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

PayrollSetupPage::PayrollSetupPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("payrollSetupPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    auto* waiting = new QWidget(m_stack);
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(new LoadingIndicator(waiting), 0, Qt::AlignCenter);
    m_message = PlainLabel::create(QString(), waiting, QStringLiteral("payrollSetupMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();
    waitingLayout->addWidget(m_message);
    waitingLayout->addStretch(1);
    m_stack->addWidget(waiting);
    m_tabs = new QTabWidget(m_stack);
    m_tabs->setObjectName(QStringLiteral("payrollSetupTabs"));
    m_tabs->setDocumentMode(true);
    m_stack->addWidget(m_tabs);

    FirstShow::call(this, [this] {
        // Subscribing comes before the first resolve, so a change that arrives while that one is
        // suspended starts a newer run.
        if (auto* sections = Scope::of<DegreeSchoolCubit>(this))
            connect(sections, &StateHolder::changed, this, [this] { QCoro::connect(resolveSection(), this, [] {}); });
        QCoro::connect(resolveSection(), this, [] {});
    });
}

QCoro::Task<> PayrollSetupPage::resolveSection() {
    // The page can be destroyed while the coroutine is suspended. The guard is taken before the
    // wait and tested first afterwards, because reading m_resolveCounter already needs a living
    // page.
    QPointer self(this);
    const int request = ++m_resolveCounter;
    const std::optional<QString> uuid = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(QPointer<QWidget>(this));
    // If a change starts request 2 while request 1 waits, request 1 finds the counter at 2 and
    // stops, even when its answer comes last.
    if (!self || request != m_resolveCounter) co_return;
    if (!uuid) {
        m_message->setText(QStringLiteral("Section non résolue (UUID requis)."));
        m_message->show();
        m_stack->setCurrentIndex(0);
        co_return;
    }
    // Both tabs are created together with no suspension in between, so testing one pointer covers
    // the two.
    if (!m_catalog) {
        m_personnel = new PayrollPersonnelTab(*uuid, PayrollRemoteDataSource(), m_tabs);
        m_tabs->addTab(m_personnel, QStringLiteral("Personnel"));
        m_catalog = new PayrollCatalogTab(*uuid, PayrollRemoteDataSource(), {}, m_tabs);
        m_tabs->addTab(m_catalog, QStringLiteral("Configuration"));
    } else {
        m_personnel->setDegreeSchoolId(*uuid);
        m_catalog->setDegreeSchoolId(*uuid);
    }
    m_stack->setCurrentWidget(m_tabs);
}
