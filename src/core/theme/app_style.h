// The app's widget style: Fusion, whose standard icons that Qt's own widgets show (a message box's
// sign, a calendar's month arrows, a field's clear button, a toolbar's overflow, a dialog's
// buttons, a dock's title buttons) are the app's icon pack's, so that no stock icon of the style
// stands beside the pack's. The app's own code never asks the style for an icon: it names one of
// the pack (AppIcons).
#pragma once

#include <QProxyStyle>

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over `base` (Fusion when none); the style owns it.
    explicit AppStyle(QStyle* base = nullptr);
    ~AppStyle() override;

    // The app's style once installed (under the style sheet's own style, which wraps it), else null.
    static AppStyle* installed();

    // The pack's name for a standard icon Qt's widgets ask for; empty for the others.
    static QString packNameFor(StandardPixmap icon);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
