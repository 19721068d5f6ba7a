#include "core/theme/app_theme.h"

#include "core/theme/app_style.h"
#include "core/widgets/widget_tones.h"

#include "core/utils/resource_bytes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>

namespace {
const AppTheme* g_current = nullptr;
bool g_fontsHeld = false;

QString css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
}

// The desktop palette as it was before the app replaced it: it tells the system's light or dark choice.
QPalette& systemPalette() {
    static QPalette p = QGuiApplication::palette();
    return p;
}
}  // namespace

AppTheme AppTheme::build(bool dark) {
    AppTheme t;
    t.isDark = dark;
    t.primary = dark ? QColor(0xFF5A8AD4) : QColor(0xFF3869B1);
    t.onPrimary = Qt::white;
    t.secondary = dark ? QColor(0xFF98989D) : QColor(0xFF86868B);
    t.onSecondary = Qt::white;
    t.error = dark ? QColor(0xFFFF453A) : QColor(0xFFFF3B30);
    t.onError = Qt::white;
    t.surface = dark ? QColor(0xFF1C1C1E) : QColor(0xFFF5F5F7);
    t.onSurface = dark ? QColor(Qt::white) : QColor(0xFF1D1D1F);
    t.background = dark ? QColor(0xFF121212) : QColor(Qt::white);
    t.onBackground = dark ? Qt::white : Qt::black;
    t.scaffoldBackground = dark ? Qt::black : Qt::white;
    t.divider = dark ? QColor(0xFF48484A) : QColor(0xFFD2D2D7);
    t.icon = dark ? QColor(Qt::white) : QColor(0xFF3869B1);
    t.headingText = dark ? QColor(Qt::white) : QColor(0xFF3869B1);
    t.bodyText = dark ? QColor(Qt::white) : QColor(0xFF1D1D1F);
    t.secondaryText = dark ? QColor(0xFF98989D) : QColor(0xFF86868B);
    t.appBarBackground = dark ? Qt::black : Qt::white;
    t.appBarForeground = dark ? QColor(Qt::white) : QColor(0xFF3869B1);
    t.cardColour = t.surface;
    t.filledButtonBackground = t.primary;
    t.outlinedButtonText = dark ? QColor(Qt::white) : QColor(0xFF3869B1);
    t.outlinedButtonBorder = t.divider;
    t.textButtonText = dark ? QColor(Qt::white) : QColor(0xFF3869B1);
    t.inputFill = t.surface;
    t.inputHint = t.secondaryText;
    t.focusBorder = dark ? QColor(Qt::white) : QColor(0xFF3869B1);
    return t;
}

const AppTheme& AppTheme::lightTheme() {
    static const AppTheme t = build(false);
    return t;
}

const AppTheme& AppTheme::darkTheme() {
    static const AppTheme t = build(true);
    return t;
}

const AppTheme& AppTheme::forMode(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return lightTheme();
    case ThemeMode::dark: return darkTheme();
    case ThemeMode::system: break;
    }
    return systemPrefersDark() ? darkTheme() : lightTheme();
}

const AppTheme& AppTheme::current() { return g_current ? *g_current : lightTheme(); }

TextStyle AppTheme::text(TextRole role) const {
    const QColor h = headingText, b = bodyText, s = secondaryText;
    switch (role) {
    case TextRole::displayLarge: return {34, 700, -0.5, h};
    case TextRole::displayMedium: return {28, 600, -0.5, h};
    case TextRole::displaySmall: return {24, 600, 0, h};
    case TextRole::headlineLarge: return {22, 600, 0, h};
    case TextRole::headlineMedium: return {20, 600, 0, h};
    case TextRole::headlineSmall: return {18, 600, 0, h};
    case TextRole::titleLarge: return {17, 600, 0, h};
    case TextRole::titleMedium: return {16, 500, 0, h};
    case TextRole::titleSmall: return {15, 500, 0, h};
    case TextRole::bodyLarge: return {17, 400, 0, b};
    case TextRole::bodyMedium: return {15, 400, 0, b};
    case TextRole::bodySmall: return {13, 400, 0, s};
    case TextRole::labelLarge: return {17, 600, 0, h};
    case TextRole::labelMedium: return {15, 500, 0, h};
    case TextRole::labelSmall: return {13, 500, 0, s};
    }
    return {15, 400, 0, b};
}

QString AppTheme::roleName(TextRole role) {
    static const char* names[] = {"displayLarge", "displayMedium", "displaySmall", "headlineLarge", "headlineMedium",
                                  "headlineSmall", "titleLarge", "titleMedium", "titleSmall", "bodyLarge",
                                  "bodyMedium", "bodySmall", "labelLarge", "labelMedium", "labelSmall"};
    return QString::fromLatin1(names[int(role)]);
}

QFont AppTheme::font(TextRole role) const {
    const TextStyle s = text(role);
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPixelSize(s.size);
    f.setWeight(QFont::Weight(s.weight));
    if (s.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    return f;
}

QPalette AppTheme::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, scaffoldBackground);
    p.setColor(QPalette::WindowText, bodyText);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, bodyText);
    p.setColor(QPalette::PlaceholderText, inputHint);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, bodyText);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::ToolTipBase, onSurface);
    p.setColor(QPalette::ToolTipText, surface);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::BrightText, error);
    p.setColor(QPalette::Mid, divider);
    p.setColor(QPalette::Dark, divider.darker(130));
    p.setColor(QPalette::Light, background);
    p.setColor(QPalette::Disabled, QPalette::Text, secondaryText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, secondaryText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryText);
    return p;
}

QString AppTheme::styleSheet() const {
    QString s;
    // No text colour here: the application palette gives it (bodyText), so a colour a widget sets in
    // its own palette (an error line, a muted hint, white on a dark screen) is the one drawn, where a
    // style-sheet colour on every widget would paint them all in the body colour.
    s += QStringLiteral("QWidget { font-family: '%1'; font-size: 15px; }\n").arg(kFontFamily);
    s += QStringLiteral("QMainWindow, QDialog, QStackedWidget, QScrollArea, QScrollArea > QWidget > QWidget "
                        "{ background: %1; }\n").arg(css(scaffoldBackground));
    // Typography roles: QLabel { role: "titleLarge" } and friends.
    for (int r = 0; r <= int(TextRole::labelSmall); ++r) {
        const TextStyle t = text(TextRole(r));
        s += QStringLiteral("QLabel[role=\"%1\"] { font-size: %2px; font-weight: %3; color: %4; }\n")
                 .arg(roleName(TextRole(r)))
                 .arg(t.size)
                 .arg(t.weight)
                 .arg(css(t.colour));
    }
    s += QStringLiteral("QLabel[tone=\"error\"] { color: %1; font-size: 13px; }\n").arg(css(error));
    s += QStringLiteral("QLabel[tone=\"secondary\"] { color: %1; }\n").arg(css(secondaryText));
    // App bar and cards.
    s += QStringLiteral("QWidget#appBar { background: %1; }\n").arg(css(appBarBackground));
    s += QStringLiteral("QWidget#appBar QLabel#appBarTitle { font-size: 20px; font-weight: 600; color: %1; }\n")
             .arg(css(appBarForeground));
    s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border-radius: %2px; border: none; }\n")
             .arg(css(cardColour))
             .arg(kRadius);
    s += QStringLiteral("QFrame[divider=\"true\"] { background: %1; max-height: 1px; min-height: 1px; border: none; }\n")
             .arg(css(divider));
    // Buttons: filled by default, outlined and text variants.
    s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; "
                        "padding: 14px 24px; font-size: 17px; font-weight: 600; }\n")
             .arg(css(filledButtonBackground), css(onPrimary))
             .arg(kRadius);
    s += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(css(filledButtonBackground.lighter(110)));
    s += QStringLiteral("QPushButton:pressed { background: %1; }\n").arg(css(filledButtonBackground.darker(110)));
    s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n").arg(css(divider), css(secondaryText));
    s += QStringLiteral("QPushButton[variant=\"outlined\"] { background: transparent; color: %1; "
                        "border: 1.5px solid %2; }\n")
             .arg(css(outlinedButtonText), css(outlinedButtonBorder));
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:hover { background: %1; }\n").arg(css(surface));
    s += QStringLiteral("QPushButton[variant=\"text\"] { background: transparent; color: %1; border: none; "
                        "padding: 8px 16px; font-weight: 500; }\n")
             .arg(css(textButtonText));
    s += QStringLiteral("QPushButton[variant=\"text\"]:hover { background: %1; }\n").arg(css(surface));
    // A flat button has no fill, as Qt means it: drawn as the text variant, never as the filled action.
    s += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; border: none; "
                        "padding: 8px 16px; font-weight: 500; }\n"
                        "QPushButton[flat=\"true\"]:hover { background: %2; }\n"
                        "QPushButton[flat=\"true\"]:disabled { background: transparent; color: %3; }\n")
             .arg(css(textButtonText), css(surface), css(secondaryText));
    // A disabled outlined or text button reads as disabled too, not in its enabled colours.
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:disabled, QPushButton[variant=\"text\"]:disabled "
                        "{ background: transparent; color: %1; border-color: %2; }\n")
             .arg(css(secondaryText), css(divider));
    // Tonal: the primary colour's light tint, its text in the primary colour. Compact: a small button
    // inside a card or a row.
    s += QStringLiteral("QPushButton[variant=\"tonal\"] { background: %1; color: %2; }\n"
                        "QPushButton[variant=\"tonal\"]:hover { background: %3; }\n"
                        "QPushButton[variant=\"tonal\"]:disabled { background: %4; color: %5; }\n")
             .arg(css(WidgetTones::primaryContainer(*this)), css(primary),
                  css(WidgetTones::primaryContainer(*this).darker(106)), css(divider), css(secondaryText));
    // Segment: one choice of a segmented selector; the chosen one filled, the others outlined.
    s += QStringLiteral(
             "QPushButton[variant=\"segment\"] { background: transparent; color: %1; "
             "border: 1.5px solid %2; border-radius: 0px; padding: 10px 16px; font-size: 15px; }\n"
             "QPushButton[variant=\"segment\"]:hover { background: %3; }\n"
             "QPushButton[variant=\"segment\"]:checked { background: %4; color: %5; border-color: %4; }\n")
             .arg(css(outlinedButtonText), css(outlinedButtonBorder), css(surface),
                  css(WidgetTones::primaryContainer(*this)), css(primary));
    s += QStringLiteral("QPushButton[compact=\"true\"] { padding: 6px 14px; font-size: 14px; }\n");
    s += QStringLiteral("QPushButton[destructive=\"true\"] { background: %1; color: %2; }\n").arg(css(error), css(onError));
    s += QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 8px; padding: 6px; color: %1; }\n")
             .arg(css(icon));
    s += QStringLiteral("QToolButton:hover { background: %1; }\n").arg(css(surface));
    // Input fields: filled, rounded, no border at rest.
    const QString inputs = QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit");
    s += QStringLiteral("%1 { background: %2; color: %3; border: 2px solid transparent; border-radius: %4px; "
                        "padding: 14px; font-size: 17px; selection-background-color: %5; }\n")
             .arg(inputs, css(inputFill), css(bodyText))
             .arg(kRadius)
             .arg(css(primary));
    s += QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus, "
                        "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 2px solid %1; }\n")
             .arg(css(focusBorder));
    // Every kind of input in error takes the error border (a text area's "Requis" stood under a
    // plain one); a number field whose text is refused (NumericField) is outlined the same way.
    QStringList inError, inErrorFocused;
    for (const QString& input : inputs.split(QStringLiteral(", "))) {
        inError << input + QStringLiteral("[error=\"true\"]");
        inErrorFocused << input + QStringLiteral("[error=\"true\"]:focus");
    }
    inError << QStringLiteral("QLineEdit[numericInvalid=\"true\"]");
    inErrorFocused << QStringLiteral("QLineEdit[numericInvalid=\"true\"]:focus");
    s += QStringLiteral("%1 { border: 1.5px solid %2; }\n").arg(inError.join(QStringLiteral(", ")), css(error));
    s += QStringLiteral("%1 { border: 2px solid %2; }\n").arg(inErrorFocused.join(QStringLiteral(", ")), css(error));
    // A card has the fields' own fill: on a card a field takes the page's background, so it is seen
    // before it has the focus.
    QStringList onCard;
    for (const QString& input : inputs.split(QStringLiteral(", ")))
        onCard << QStringLiteral("QFrame[card=\"true\"] ") + input;
    s += QStringLiteral("%1 { background: %2; }\n").arg(onCard.join(QStringLiteral(", ")), css(background));
    // An editor opened in a table or list cell has the cell's height: no field padding and the cell's
    // font size, so what is typed shows whole (the field's 14 px padding left a sliver of it in a
    // 40 px row). Only the editors placed in the view itself: a widget shown in a cell (a row's
    // buttons) sits one level deeper and keeps the field style.
    QStringList inCell;
    for (const QString& input : inputs.split(QStringLiteral(", ")))
        inCell << QStringLiteral("QAbstractItemView > QWidget > ") + input;
    s += QStringLiteral("%1 { padding: 0px 4px; border-radius: 4px; font-size: 15px; background: %2; }\n")
             .arg(inCell.join(QStringLiteral(", ")), css(background));
    s += QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }\n");
    s += QStringLiteral("QComboBox QAbstractItemView { background: %1; color: %2; selection-background-color: %3; "
                        "selection-color: %4; }\n")
             .arg(css(background), css(bodyText), css(primary), css(onPrimary));
    s += QStringLiteral("QCheckBox, QRadioButton { spacing: 8px; }\n");
    // Lists and tables.
    s += QStringLiteral("QTableView, QListView, QTreeView { background: %1; color: %2; border: none; "
                        "gridline-color: %3; alternate-background-color: %4; }\n")
             .arg(css(background), css(bodyText), css(divider), css(surface));
    s += QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none; padding: 8px; "
                        "font-weight: 600; }\n")
             .arg(css(surface), css(headingText));
    s += QStringLiteral("QTabBar::tab { padding: 10px 16px; color: %1; background: transparent; border: none; }\n")
             .arg(css(secondaryText));
    s += QStringLiteral("QTabBar::tab:selected { color: %1; border-bottom: 2px solid %1; font-weight: 600; }\n")
             .arg(css(primary));
    s += QStringLiteral("QTabWidget::pane { border: none; }\n");
    // Tabs that do not fit scroll: the arrows get a hit area of their own (the tool buttons'
    // padding left them 4 px) and cover the tabs scrolled under them.
    s += QStringLiteral("QTabBar::scroller { width: 64px; }\n"
                        "QTabBar QToolButton { padding: 0px; border-radius: 0px; background: %1; }\n"
                        "QTabBar QToolButton:hover { background: %2; }\n")
             .arg(css(background), css(surface));
    s += QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; height: 8px; text-align: center; }\n"
                        "QProgressBar::chunk { background: %2; border-radius: 4px; }\n")
             .arg(css(surface), css(primary));
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; padding: 6px; }\n")
             .arg(css(onSurface), css(surface));
    s += QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }\n"
                        "QMenu::item:selected { background: %4; }\n")
             .arg(css(background), css(bodyText), css(divider), css(surface));
    s += QStringLiteral("QDialog#bottomSheet { border-top-left-radius: 16px; border-top-right-radius: 16px; }\n"
                        "QWidget#bottomSheetHandle { background: %1; border-radius: 2px; }\n")
             .arg(css(divider));
    return s;
}

void AppTheme::loadFonts() {
    // Once per font database: a database emptied of the application's fonts gets them again.
    static int firstId = -1;
    if (firstId >= 0 && !QFontDatabase::applicationFontFamilies(firstId).isEmpty()) return;
    firstId = -1;
    for (const char* file : {"Poppins_400Regular.ttf", "Poppins_500Medium.ttf", "Poppins_600SemiBold.ttf",
                             "Poppins_700Bold.ttf", "Poppins_800ExtraBold.ttf"}) {
        // In place from the resources: the font database keeps the bytes, no copy of them is made.
        const int id = QFontDatabase::addApplicationFontFromData(
            ResourceBytes::read(QStringLiteral(":/assets/fonts/") + QLatin1String(file)));
        if (firstId < 0) firstId = id;
    }
}

void AppTheme::holdFonts() { g_fontsHeld = true; }

void AppTheme::loadHeldFonts() {
    if (!g_fontsHeld) return;
    g_fontsHeld = false;
    loadFonts();
    // A style sheet set again polishes every widget: a size measured in the fallback face is
    // measured again (registering a font alone leaves those sizes as they were).
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && g_current) app->setStyleSheet(g_current->styleSheet());
}

bool AppTheme::systemPrefersDark() {
    const QPalette& p = systemPalette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void AppTheme::apply(ThemeMode mode) {
    systemPalette();  // remember the desktop's palette before replacing it
    if (!g_fontsHeld) loadFonts();
    const AppTheme& theme = forMode(mode);
    g_current = &theme;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // Fusion, with the pack's icons where Qt's own widgets ask the style for one.
    // Set once: a style sheet set afterwards wraps it, it is not replaced at each theme change.
    if (!AppStyle::installed()) QApplication::setStyle(new AppStyle);
    QFont base(QString::fromLatin1(kFontFamily));
    base.setPixelSize(15);
    QApplication::setFont(base);
    QApplication::setPalette(theme.palette());
    app->setStyleSheet(theme.styleSheet());
}
