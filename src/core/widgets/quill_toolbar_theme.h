// The icon settings the rich-text editors (announcements, evaluations) hand to their toolbar. Every
// value left empty means "the editor's own default"; the app keeps all of them at their defaults.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>

#include <optional>

struct QuillToolbarIconTheme {
    std::optional<QColor> iconColour;
    std::optional<QColor> selectedIconColour;
    std::optional<QColor> selectedFillColour;
    std::optional<QColor> unselectedFillColour;
    std::optional<int> iconSize;

    bool operator==(const QuillToolbarIconTheme&) const = default;
};

// The toolbar icon theme for editors shown under `context`: every setting at the editor's default.
inline QuillToolbarIconTheme quillToolbarIconTheme(const QWidget* /*context*/) { return {}; }
