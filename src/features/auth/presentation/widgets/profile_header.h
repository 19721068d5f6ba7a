// The top of the profile screen: a 72-pixel circle with the initials on a gradient of the primary
// colour, and beside it the display name (bold, at most two lines), the e-mail line and one pill
// per role name. Children: "profileAvatar", "profileName", "profileEmail", "profileRoleChip".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QStringList>
#include <QWidget>

class ProfileHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProfileHeader(QWidget* parent = nullptr);

    void setUser(const QString& displayName, const QString& emailLine, const QStringList& roleNames);

    QString initials() const;
    QString displayName() const { return m_name; }
    QString emailLine() const;
    QStringList roleChips() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutName();

    class Avatar;
    Avatar* m_avatar;
    QString m_name;
    QLabel* m_nameLabel;
    QLabel* m_email;
    QWidget* m_chips;
};
