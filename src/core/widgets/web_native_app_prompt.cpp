/*
 * Lays the given page edge to edge inside this widget; a null page leaves it empty.
 */
#include "core/widgets/web_native_app_prompt.h"

#include <QVBoxLayout>

WebNativeAppPrompt::WebNativeAppPrompt(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("webNativeAppPrompt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}
