// Texts of the home contents in the theme's text roles, with the few overrides the pages name
// (bold, a colour, a fixed size). The pages build them again when the theme changes.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace HomeLabels {

struct Style {
    int weight = 0;     // CSS weight (700 bold, 600 semi-bold); 0 keeps the role's
    QColor colour;      // invalid keeps the role's
    int pixelSize = 0;  // 0 keeps the role's
    bool wrap = true;
};

// A label in text role `role` ("headlineSmall", "bodyLarge", …).
QLabel* make(const QString& text, const QString& role, Style style = {}, QWidget* parent = nullptr);

}  // namespace HomeLabels
