/*
 * Puts a small caption label over a control in a new box without margins and links the two for
 * keyboard and accessibility use.
 */
#include "core/widgets/captioned_field.h"

#include "core/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace CaptionedField {

QWidget* wrap(const QString& caption, QWidget* field, const QString& captionName, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* label = new QLabel(caption, box);
    label->setObjectName(captionName);
    // The colour is read once, so a caption already built keeps it when the theme changes.
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().secondaryText.name()));
    label->setBuddy(field);
    column->addWidget(label);
    field->setParent(box);
    field->setAccessibleName(caption);
    column->addWidget(field);
    return box;
}

}  // namespace CaptionedField
