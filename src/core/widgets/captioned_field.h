// A control under its small caption ("Niveau" over its drop-down): a filter that shows "Toutes"
// still says what it filters. The caption is the control's buddy and accessible name.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

namespace CaptionedField {

// A new widget of `parent` holding the caption (object name `captionName`) above `field`, which
// it takes over.
QWidget* wrap(const QString& caption, QWidget* field, const QString& captionName, QWidget* parent);

}  // namespace CaptionedField
