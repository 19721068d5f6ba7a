// Signing out from the home shell and the profile: one confirmation, then SignOutEvent.
//
// HomeLogoutAction::confirm asks "Êtes-vous sûr de vouloir vous déconnecter ?" in a dialog titled
// "Déconnexion"; only the red "Déconnexion" button signs out ("Annuler", Escape or closing the
// dialog leave the user signed in). The session holder is taken from `context` before the dialog
// opens, so a page that goes away meanwhile still signs out the right session.
// Dialog children: "logoutDialog", "logoutCancelButton", "logoutConfirmButton".
#pragma once

#include "core/widgets/hover_button.h"

#include <QToolButton>

#include <qcoro/qcorotask.h>

namespace HomeLogoutAction {
QCoro::Task<> confirm(QWidget* context);
// The red of the sign-out actions.
inline constexpr unsigned kRed = 0xFFD32F2F;
}  // namespace HomeLogoutAction

// A full-width row: the logout icon (22 px) and "Déconnexion" (semi-bold, one line, cut with an
// ellipsis), both red; a tap runs HomeLogoutAction::confirm. objectName "homeLogoutTile".
class HomeLogoutTile : public HoverButton {
    Q_OBJECT
public:
    explicit HomeLogoutTile(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
};

// The compact form for a collapsed sidebar: the red logout icon with the tooltip "Déconnexion".
// objectName "homeLogoutIconButton".
class HomeLogoutIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit HomeLogoutIconButton(QWidget* parent = nullptr);
};
