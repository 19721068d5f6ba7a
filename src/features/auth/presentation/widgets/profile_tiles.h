// The rows of the profile screens: a list entry (icon, title, subtitle, and a switch or a forward
// arrow at the end), the on/off switch itself, and a titled section that groups entries on one
// card with thin dividers between them.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/switch_control.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

// The profile's switches are the app's own.
using ProfileSwitch = SwitchControl;

// One entry. Clicking it (or Enter/Space while it has focus) emits clicked() unless it is disabled;
// an entry with a switch hands the click to the switch. Children: "tileIcon", "tileTitle",
// "tileSubtitle", "tileChevron", and the trailing widget.
class ProfileTile : public QFrame {
    Q_OBJECT
public:
    struct Options {
        QString subtitle;
        bool chevron = false;            // a forward arrow at the end
        QWidget* trailing = nullptr;     // a switch or another control at the end (owned)
        QColor colour;                   // icon and title colour; the theme's when invalid
        bool boldTitle = false;
    };
    ProfileTile(QString iconName, QString title, Options options, QWidget* parent = nullptr);

    void setIconName(const QString& name);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    QWidget* trailing() const { return m_trailing; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void activate();
    void applyTheme();

    QString m_iconName;
    QColor m_colour;
    bool m_boldTitle;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_chevron = nullptr;
    QWidget* m_trailing;
};

// A small bold heading above one card that holds the given rows, separated by dividers.
class ProfileSection : public QWidget {
    Q_OBJECT
public:
    ProfileSection(QString title, QWidget* parent = nullptr);
    // Adds a row to the card (a divider first when it is not the first row).
    void addRow(QWidget* row);
    // Puts a widget that is a card of its own under the title, in place of the section's card.
    void setStandalone(QWidget* widget);
    QString title() const;
    QFrame* card() const { return m_card; }

private:
    QLabel* m_title;
    QFrame* m_card;
    QVBoxLayout* m_rows;
};
