#include "features/class_workspace/presentation/widgets/class_abandonment_toolbar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/busy_button_ring.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

ClassAbandonmentToolbar::ClassAbandonmentToolbar(std::function<void()> onSelectPage, std::function<void()> onClear,
                                                 std::function<void()> onDeclare, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("abandonmentToolbar"));
    const AppTheme& theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* hint = new QLabel(QStringLiteral("Sélectionnez les élèves ayant abandonné, puis indiquez le motif."), this);
    hint->setObjectName(QStringLiteral("abandonmentHint"));
    hint->setProperty("role", "bodySmall");
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurface.name()));
    layout->addWidget(hint);
    auto* row = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("abandonmentCount"));
    QFont bold = m_count->font();
    bold.setWeight(QFont::DemiBold);
    m_count->setFont(bold);
    m_page = new QPushButton(QStringLiteral("Page"), this);
    m_page->setObjectName(QStringLiteral("abandonmentSelectPage"));
    m_clear = new QPushButton(QStringLiteral("Tout désélectionner"), this);
    m_clear->setObjectName(QStringLiteral("abandonmentClear"));
    m_declare = new QPushButton(AppIcons::icon(QStringLiteral("person_off"), Qt::white), QString(), this);
    m_declare->setObjectName(QStringLiteral("abandonmentDeclare"));
    m_declare->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; "
                                            "padding: 6px 12px; } QPushButton:disabled { background: %2; }")
                                 .arg(theme.error.name(), theme.divider.name()));
    m_ring = new BusyButtonRing(m_declare, 14, 2, BusyButtonRing::Place::icon);
    m_ring->setColourFunction([] { return QColor(Qt::white); });
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_page);
    row->addWidget(m_clear);
    row->addWidget(m_declare);
    layout->addLayout(row);
    connect(m_page, &QPushButton::clicked, this, std::move(onSelectPage));
    connect(m_clear, &QPushButton::clicked, this, std::move(onClear));
    connect(m_declare, &QPushButton::clicked, this, std::move(onDeclare));
}

QString ClassAbandonmentToolbar::countText(int count) {
    if (count == 0) return QStringLiteral("Aucun élève sélectionné");
    return QString::number(count) + QStringLiteral(" sélectionné") + (count >= 2 ? QStringLiteral("s") : QString());
}

QString ClassAbandonmentToolbar::declareText(int count) {
    if (count <= 1) return QStringLiteral("Déclarer abandon");
    return QStringLiteral("Déclarer abandons (") + QString::number(count) + QLatin1Char(')');
}

void ClassAbandonmentToolbar::update(int selectedCount, bool rowsShown, bool busy, bool declaring) {
    m_count->setText(countText(selectedCount));
    m_page->setEnabled(rowsShown && !busy);
    m_clear->setEnabled(selectedCount > 0 && !busy);
    m_ring->setBusy(declaring);
    if (!declaring) m_declare->setEnabled(selectedCount > 0 && !busy);
    m_declare->setText(declareText(selectedCount));
}
