#include "features/auth/presentation/widgets/home_logout_action.h"

#include "core/navigation/dialogs.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/static_text.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/state/auth_bloc.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr StaticText kLabel = u"Déconnexion";
constexpr int kTileIcon = 22;
constexpr int kTileRadius = 10;

QColor red() { return QColor::fromRgba(HomeLogoutAction::kRed); }

QDialog* makeDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("logoutDialog"));
    dialog->setWindowTitle(kLabel);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* title = new QLabel(kLabel, dialog);
    title->setObjectName(QStringLiteral("logoutDialogTitle"));
    title->setProperty("role", "titleLarge");
    auto* text = new QLabel(QStringLiteral("Êtes-vous sûr de vouloir vous déconnecter ?"), dialog);
    text->setObjectName(QStringLiteral("logoutDialogText"));
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setObjectName(QStringLiteral("logoutCancelButton"));
    cancel->setProperty("variant", "text");
    auto* confirm = new QPushButton(kLabel, dialog);
    confirm->setObjectName(QStringLiteral("logoutConfirmButton"));
    // The sign-out red is fixed, whatever the theme's error colour.
    confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; } QPushButton:hover { background: %2; }")
            .arg(WidgetTones::css(red()), WidgetTones::css(red().lighter(110))));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    confirm->setDefault(true);
    return dialog;
}

}  // namespace

namespace HomeLogoutAction {

QCoro::Task<> confirm(QWidget* context) {
    QPointer<AuthBloc> bloc(Scope::of<AuthBloc>(context));
    const int answer = co_await Dialogs::open(makeDialog(context));
    if (answer != QDialog::Accepted || !bloc) co_return;
    bloc->add(SignOutEvent{});
}

}  // namespace HomeLogoutAction

HomeLogoutTile::HomeLogoutTile(QWidget* parent) : HoverButton(parent) {
    setObjectName(QStringLiteral("homeLogoutTile"));
    setText(kLabel);
    setAccessibleName(kLabel);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { HomeLogoutAction::confirm(this); });
}

QFont HomeLogoutTile::labelFont() const {
    QFont f = font();
    f.setPointSizeF(14.5 * 72.0 / 96.0);  // 14.5 logical pixels
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize HomeLogoutTile::sizeHint() const {
    const QFontMetrics fm(labelFont());
    return {12 + kTileIcon + 12 + fm.horizontalAdvance(kLabel) + 12, std::max(kTileIcon, fm.height()) + 20};
}

QSize HomeLogoutTile::minimumSizeHint() const { return {12 + kTileIcon + 12, sizeHint().height()}; }

void HomeLogoutTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered() || isDown() || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(WidgetTones::withOpacity(red(), isDown() ? 0.16 : 0.08));
        p.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    }
    const int iconY = (height() - kTileIcon) / 2;
    p.drawPixmap(12, iconY, AppIcons::pixmap(QStringLiteral("logout"), kTileIcon, red()));
    const QRect textRect(12 + kTileIcon + 12, 0, width() - (12 + kTileIcon + 12) - 12, height());
    p.setFont(labelFont());
    p.setPen(red());
    const QString shown = QFontMetrics(labelFont()).elidedText(kLabel, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

HomeLogoutIconButton::HomeLogoutIconButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("homeLogoutIconButton"));
    setIcon(AppIcons::icon(QStringLiteral("logout"), red()));
    setIconSize({24, 24});
    setToolTip(kLabel);
    setAccessibleName(kLabel);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] { HomeLogoutAction::confirm(this); });
}
