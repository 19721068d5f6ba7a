// Every page of a signed-in user opened while the server is stopped, as the user clicks them: each
// must end within a few seconds either on what the device keeps, under the offline banner (once
// the app has asked the server something), or on the message that the list is not on this device; never on a spinner that does not end, and never
// on an empty list ("Aucun … trouvé") or a server error for data that is merely not there. The
// pages come from the user's own menu (the app's menu builder), and one the walk did not reach is
// a failure too.
#pragma once

#include "support/demo_menu_walk.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QMainWindow;
class QWidget;

namespace OfflineAudit {

// What a page says when what it lists was never kept on this device.
inline const QString kNotOnDevice = QStringLiteral("Hors ligne : cette liste n'a pas encore été chargée sur cet appareil");
// The strip the home shell shows while the server cannot be reached.
inline const QString kBannerName = QStringLiteral("offlineBanner");

// The time a page opened offline has to settle.
constexpr int kSettleMs = 3'000;

// What a page showed, by the page's name ("menu 9 (Élèves)"): its empty states as the user read
// them while the server answered (a list that was empty online may be empty offline too).
using OnlineEmpties = QHash<QString, QStringList>;

// The menu indices of the signed-in user's menu, as the app builds it for him (`home`: the home page).
QList<int> menuInventory(const QWidget* home);

// Opens each entry of the sidebar (and, when `withTabs`, each other tab of each page) and checks it
// as above. `online`, when given, is what the same pages showed while the server answered.
// Problems go to `problems` under `pass` ("sans visite", "après une visite").
void walkOffline(DemoMenuWalk& walk, QMainWindow& window, const QString& pass, QStringList& problems,
                 const OnlineEmpties* online = nullptr, bool withTabs = true);

// Opens each entry of the sidebar while the server answers and waits for it (and its tabs) to
// settle; gives the empty states each showed.
OnlineEmpties walkOnline(DemoMenuWalk& walk, bool withTabs = true);

// The problems of one page opened offline, waited for at most kSettleMs from `openedAtMs`
// (QDateTime::currentMSecsSinceEpoch at the click); `allowedEmpty` are the empty states it may show.
QStringList checkPage(const QString& name, QWidget* page, QMainWindow& window, qint64 openedAtMs,
                      const QStringList& allowedEmpty = {});

}  // namespace OfflineAudit
