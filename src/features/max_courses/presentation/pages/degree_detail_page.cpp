/*
 * Shows one degree's maximum-points grid for reading only, under a bar with the degree's title
 * and, if not blank, its code. The constructor does all the work and hands the degree to an
 * embedded MaxCoursesPage.
 */
#include "features/max_courses/presentation/pages/degree_detail_page.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"

#include "core/widgets/page_app_bar.h"

#include <QBoxLayout>
#include <QLabel>

DegreeDetailPage::DegreeDetailPage(DegreeModel degree, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("degreeDetailPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new PageAppBar(degree.title, true, this);
    const QString code = degree.code.trimmed();
    if (!code.isEmpty()) bar->setSubtitle(code);
    root->addWidget(bar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 8);
    auto* line = new QLabel(QStringLiteral("Max cours — consultation uniquement"), this);
    line->setObjectName(QStringLiteral("degreeDetailReadOnlyLine"));
    line->setEnabled(false);
    body->addWidget(line);
    MaxCoursesConfig config;
    // The degree is moved away here, so anything that reads its title or code has to come earlier,
    // as the bar does.
    config.degree = std::move(degree);
    config.readOnly = true;
    config.embedded = true;
    m_grid = new MaxCoursesPage(std::move(config), this);
    body->addWidget(m_grid, 1);
    root->addLayout(body, 1);
}
