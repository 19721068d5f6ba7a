#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "features/payroll/domain/payroll_records.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "core/theme/app_icons.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace PayrollWidgetParts {

QWidget* labelled(QWidget* parent, const QString& label, QWidget* editor, QWidget* below, bool wrapLabel) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(PlainLabel::create(label, cell, QString(), wrapLabel));
    column->addWidget(editor);
    if (below) column->addWidget(below);
    return cell;
}

QLabel* mutedLabel(const QString& text, QWidget* parent, const QString& name) {
    QLabel* label = PlainLabel::create(text, parent, name);
    PayrollTextStyles::setRole(label, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(label, "secondary");
    return label;
}

QToolButton* headerButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent,
                          const QColor& colour) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, colour));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    return button;
}

QComboBox* groupCombo(QWidget* parent, const QString& name, const QList<JsonObject>& groups,
                      const std::optional<QString>& category, std::function<void(std::optional<QString>)> onPick) {
    auto* combo = new QComboBox(parent);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setObjectName(name);
    for (const auto& [label, value] : PayrollRecords::groupDropdownItems(groups, category))
        combo->addItem(label, value ? QVariant(*value) : QVariant());
    combo->setCurrentIndex(category ? combo->findData(*category) : 0);
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onPick = std::move(onPick)](int index) {
        const QVariant value = combo->itemData(index);
        onPick(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    return combo;
}

}  // namespace PayrollWidgetParts
