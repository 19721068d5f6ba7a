/*
 * Answers Qt's requests for standard icons from the app's icon pack where a pack name is mapped,
 * and from the proxied base style otherwise. The most recently constructed style is also kept in a
 * file-local pointer, which AppTheme::apply checks so that it creates the style once rather than
 * at each theme change.
 */
#include "core/theme/app_style.h"

#include "core/theme/app_icons.h"

#include <QPointer>
#include <QStyleFactory>

namespace {
// A QPointer resets to null when the style is destroyed, so installed() cannot return a dangling
// pointer.
QPointer<AppStyle>& latest() {
    static QPointer<AppStyle> style;
    return style;
}
}  // namespace

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("veltraAppStyle"));
    // Recorded at construction, before QApplication has taken the style; a later instance replaces
    // an earlier one here.
    latest() = this;
}

AppStyle::~AppStyle() = default;

AppStyle* AppStyle::installed() { return latest().data(); }

QString AppStyle::packNameFor(StandardPixmap icon) {
    switch (icon) {
        case SP_MessageBoxInformation:
            return QStringLiteral("info");
        case SP_MessageBoxWarning:
            return QStringLiteral("warning_amber");
        case SP_MessageBoxCritical:
            return QStringLiteral("error");
        case SP_MessageBoxQuestion:
            return QStringLiteral("help");
        case SP_ArrowLeft:
            return QStringLiteral("chevron_left");  // a calendar's previous month
        case SP_ArrowRight:
            return QStringLiteral("chevron_right");
        case SP_LineEditClearButton:
            return QStringLiteral("cancel");
        case SP_ToolBarHorizontalExtensionButton:
            return QStringLiteral("chevron_right");
        case SP_ToolBarVerticalExtensionButton:
            return QStringLiteral("expand_more");
        case SP_TitleBarCloseButton:
        case SP_DockWidgetCloseButton:
        case SP_DialogCloseButton:
        case SP_DialogCancelButton:
        case SP_DialogNoButton:
        case SP_DialogDiscardButton:
            return QStringLiteral("close");
        case SP_TitleBarNormalButton:
            return QStringLiteral("filter_none");
        case SP_TitleBarMaxButton:
            return QStringLiteral("crop_square");
        case SP_TitleBarMinButton:
            return QStringLiteral("minimize");
        case SP_DialogOkButton:
        case SP_DialogYesButton:
        case SP_DialogApplyButton:
            return QStringLiteral("check");
        case SP_DialogSaveButton:
            return QStringLiteral("save");
        case SP_DialogResetButton:
            return QStringLiteral("restart_alt");
        case SP_DialogHelpButton:
            return QStringLiteral("help_outline");
        case SP_CommandLink:
            return QStringLiteral("arrow_forward");
        // An empty name makes standardIcon fall back to the base style, so an unmapped value still
        // gets an icon.
        default:
            return {};
    }
}

QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const {
    // With no colour given, the tint is chosen at paint time: SP_DialogYesButton gives "check" in
    // its push button's text colour once installButtonTint has run. A mapped name absent from the
    // pack gives a null icon, not the base style's.
    if (const QString name = packNameFor(standardIcon); !name.isEmpty()) return AppIcons::icon(name);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
