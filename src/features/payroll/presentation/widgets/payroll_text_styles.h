// How the payroll screens give their labels and buttons the app's text styles: the role and tone
// properties that the app's style sheet reads (fonts and colours set directly would lose to it),
// and the same font set on the widget for windows without that style sheet.
#pragma once

#include "core/theme/app_theme.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>
#include <QPushButton>

namespace PayrollTextStyles {

inline void setRole(QWidget* widget, AppTheme::TextRole role, bool bold = false) {
    widget->setProperty("role", AppTheme::roleName(role));
    QFont font = AppTheme::current().font(role);
    if (bold) font.setBold(true);
    widget->setFont(font);
    if (bold) widget->setStyleSheet(QStringLiteral("font-weight: 700;"));
}

// "secondary" (muted) or "error".
inline void setTone(QLabel* label, const char* tone) {
    label->setProperty("tone", tone);
    const AppTheme& theme = AppTheme::current();
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, qstrcmp(tone, "error") == 0 ? theme.error : theme.secondaryText);
    label->setPalette(p);
}

// Formula text: a fixed-width face, whatever the app's font.
inline void setMonospace(QWidget* widget) {
    widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    widget->setStyleSheet(
        QStringLiteral("font-family: '%1';").arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
}

// A multi-line field tall enough for `lines` lines of the app's input text and its padding.
inline void setLines(QPlainTextEdit* edit, int lines) {
    // The app's inputs are 17 px text with 14 px of padding and a 2 px border on each side.
    const int line = std::max(edit->fontMetrics().lineSpacing(), 24);
    edit->setFixedHeight(line * lines + 2 * (14 + 2) + 8);
}

// A text button (no fill), as the app draws them.
inline void setTextButton(QPushButton* button) {
    button->setFlat(true);
    button->setProperty("variant", "text");
}

}  // namespace PayrollTextStyles
