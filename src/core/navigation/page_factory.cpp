#include "core/navigation/page_factory.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
    setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("placeholderTitle"));
    label->setProperty("role", "headlineMedium");
    label->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(label);
    layout->addStretch();
}
