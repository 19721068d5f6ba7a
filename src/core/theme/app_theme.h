// The two looks of the app (light and dark): colour roles, text styles and component styles,
// applied app-wide as a palette plus a generated style sheet so pages need no styling of their own.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

enum class ThemeMode { system, light, dark };

struct TextStyle {
    int size;
    int weight;
    double letterSpacing;
    QColor colour;
};

class AppTheme {
public:
    enum class TextRole {
        displayLarge, displayMedium, displaySmall,
        headlineLarge, headlineMedium, headlineSmall,
        titleLarge, titleMedium, titleSmall,
        bodyLarge, bodyMedium, bodySmall,
        labelLarge, labelMedium, labelSmall,
    };

    static const AppTheme& lightTheme();
    static const AppTheme& darkTheme();
    static const AppTheme& forMode(ThemeMode mode);
    // The theme shown now (after apply()); light before the first apply().
    static const AppTheme& current();

    bool isDark;
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, background, onBackground, scaffoldBackground, divider, icon;
    QColor headingText, bodyText, secondaryText;
    QColor appBarBackground, appBarForeground, cardColour;
    QColor filledButtonBackground, outlinedButtonText, outlinedButtonBorder, textButtonText;
    QColor inputFill, inputHint, focusBorder;

    TextStyle text(TextRole role) const;
    QFont font(TextRole role) const;
    QPalette palette() const;
    QString styleSheet() const;

    static QString roleName(TextRole role);
    static constexpr const char* kFontFamily = "Poppins";
    static constexpr int kRadius = 12;

    // Registers the bundled Poppins files (no font is ever downloaded).
    static void loadFonts();
    // The start's first frame draws no text: until loadHeldFonts(), apply() leaves the fonts out,
    // and the font list of the system is not read before that frame either.
    static void holdFonts();
    // Registers the fonts held back and polishes the application again, so that what was laid out
    // before (in a fallback face) is measured in Poppins.
    static void loadHeldFonts();
    // Applies the theme of `mode` to the whole application; system mode follows the desktop.
    static void apply(ThemeMode mode);
    static bool systemPrefersDark();

private:
    static AppTheme build(bool dark);
};
