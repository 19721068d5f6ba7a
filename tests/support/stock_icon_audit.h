// The app shows its own icon pack, never a stock icon of the widget style (Fusion's green arrows,
// yellow folder, "i" balloon, grey ball). Installed, the audit puts under the app's style a style
// whose every standard icon is drawn in one colour no screen uses; the app's style still gives the
// pack's icons for the standard icons Qt's own widgets ask for (see AppStyle). A page or dialog
// that shows any other standard icon then shows that colour, which the audit finds in what the
// window draws and names the widget it is drawn on.
#pragma once

#include <QStringList>

class QWidget;

namespace StockIconAudit {

// Over the app's style (AppStyle, applied by AppTheme::apply); false when the app's style is not
// in place. uninstall() puts Fusion back under it.
bool install();
void uninstall();

// The widgets of `window` (drawn as it is on screen) that show a stock icon, one line each:
// "objectName (Class) dans parent > parent…". Empty when there is none.
QStringList shownIn(QWidget* window);
// The same for every visible window of the app (the main window, its dialogs).
QStringList shownOnScreen();

}  // namespace StockIconAudit
