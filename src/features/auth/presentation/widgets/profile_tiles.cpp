/*
 * Turns mouse and keyboard input on a list entry into one action, and stacks such entries on a
 * card. Both kinds of input end in activate(), which either clicks the trailing button or emits
 * clicked(), never both. All colours pass through applyTheme(), which runs at construction and
 * again when the icon, the palette or the enabled state changes. A section puts dividers between
 * its rows as they are added, or hides its card in favour of a widget that brings its own.
 */
#include "features/auth/presentation/widgets/profile_tiles.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 24;
}

ProfileTile::ProfileTile(QString iconName, QString title, Options options, QWidget* parent)
    : QFrame(parent),
      m_iconName(std::move(iconName)),
      m_colour(options.colour),
      m_boldTitle(options.boldTitle),
      m_icon(new QLabel(this)),
      m_title(new QLabel(title, this)),
      m_subtitle(new QLabel(options.subtitle, this)),
      m_trailing(options.trailing) {
    setObjectName(QStringLiteral("profileTile"));
    // Focus comes by keyboard only; a mouse click acts on the entry without leaving the focus on
    // it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    m_icon->setObjectName(QStringLiteral("tileIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_title->setProperty("role", "bodyLarge");
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    m_subtitle->setProperty("role", "bodySmall");
    m_subtitle->setProperty("tone", "secondary");
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    // An empty subtitle is hidden, not just blank, so that the title stays centred against the
    // icon. setSubtitle() keeps the same rule.
    m_subtitle->setVisible(!options.subtitle.isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    // The tile becomes the parent and so the owner of the control, whoever created it.
    if (m_trailing) {
        m_trailing->setParent(this);
        row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
    if (options.chevron) {
        m_chevron = new QLabel(this);
        m_chevron->setObjectName(QStringLiteral("tileChevron"));
        m_chevron->setFixedSize(20, 20);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }
    // Last, because it draws into the icon, the title and, if there is one, the chevron.
    applyTheme();
}

void ProfileTile::setIconName(const QString& name) {
    m_iconName = name;
    applyTheme();
}

void ProfileTile::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString ProfileTile::title() const { return m_title->text(); }
QString ProfileTile::subtitle() const { return m_subtitle->text(); }

void ProfileTile::activate() {
    if (!isEnabled()) return;
    // With a button at the end, the button's own signals report the action and the tile's
    // clicked() stays silent. A trailing widget that is not a button, or none at all, leads to
    // clicked().
    if (auto* button = qobject_cast<QAbstractButton*>(m_trailing)) {
        button->click();
        return;
    }
    emit clicked();
}

void ProfileTile::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release and only inside the tile, so a press can be cancelled by dragging the
    // pointer off before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) activate();
    QFrame::mouseReleaseEvent(event);
}

// Return is the main key and Enter the one on the keypad. The handled keys stop here; the others
// go to the base class, which lets them travel on to the parent.
void ProfileTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ProfileTile::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // EnabledChange also arrives when a parent is disabled, so the entry greys out together with
    // its page.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) applyTheme();
}

void ProfileTile::applyTheme() {
    const AppTheme& theme = AppTheme::current();
    // The disabled colour wins over the fixed colour, which wins over the theme's: a red entry
    // that is disabled is drawn in the secondary text colour, icon and title alike.
    QColor colour = m_colour.isValid() ? m_colour : theme.icon;
    if (!isEnabled()) colour = theme.secondaryText;
    m_icon->setPixmap(AppIcons::pixmap(m_iconName, kIconSize, colour));
    if (m_chevron) m_chevron->setPixmap(AppIcons::pixmap(QStringLiteral("chevron_right"), 20, theme.secondaryText));
    // A fixed colour (the red of sign-out) and the bold weight lie over the text role's style.
    QString style;
    // With neither case true the sheet names no colour, and the title keeps the one of its text
    // role.
    if (!isEnabled())
        style = QStringLiteral("color: %1;").arg(WidgetTones::css(theme.secondaryText));
    else if (m_colour.isValid())
        style = QStringLiteral("color: %1;").arg(WidgetTones::css(m_colour));
    if (m_boldTitle) style += QStringLiteral("font-weight: 700;");
    // Setting a sheet makes Qt restyle the label, so an unchanged one is not set again.
    if (m_title->styleSheet() != style) m_title->setStyleSheet(style);
}

// m_card must be declared before m_rows in the class: members are initialised in that order, and
// the row layout is installed on the card.
ProfileSection::ProfileSection(QString title, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_card(new QFrame(this)), m_rows(new QVBoxLayout(m_card)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setProperty("role", "titleSmall");
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_title->setVisible(!title.isEmpty());
    m_card->setObjectName(QStringLiteral("sectionCard"));
    m_card->setProperty("card", true);
    m_rows->setContentsMargins(0, 4, 0, 4);
    m_rows->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_card);
}

void ProfileSection::addRow(QWidget* row) {
    // The count includes dividers, but only zero against non-zero matters here: three rows make
    // five items, and no divider comes first or last.
    if (m_rows->count() > 0) {
        auto* divider = new QFrame(m_card);
        divider->setProperty("divider", true);
        m_rows->addWidget(divider);
    }
    row->setParent(m_card);
    m_rows->addWidget(row);
}

// The card is hidden, not deleted, so card() stays valid; rows already added to it disappear with
// it. The widget joins the section's outer layout and so lands below the title.
void ProfileSection::setStandalone(QWidget* widget) {
    m_card->hide();
    widget->setParent(this);
    layout()->addWidget(widget);
}

QString ProfileSection::title() const { return m_title->text(); }
