// The roles an agent holds in the working section, as one check box per role in a frame, outlined
// red with "Veuillez sélectionner au moins un rôle" under it while none is ticked.
//
// Children, named from the sheet's `prefix` ("" gives "rolesFrame", "edit" gives
// "editRolesFrame"): "rolesFrame" with "role_<key>", "rolesError".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class AgentRoleBoxes {
public:
    // `toggled` runs after a tick or untick has changed the selection.
    AgentRoleBoxes(QWidget* owner, QString prefix, std::function<void()> toggled);

    // The frame, empty until setSelected(), and the error line.
    void build(QVBoxLayout* column);
    // One box per role the sheets offer, then any other role in `roles`, ticked; unticking it
    // removes it. A role held under another name of an offered one ("teacher", "Enseignant" for
    // "enseignant") ticks that role's box and is kept under the name it is held by.
    void setSelected(QStringList roles);
    const QStringList& selected() const { return m_selected; }
    void refresh(bool busy);

private:
    QString name(const QString& base) const;

    QWidget* m_owner;
    QString m_prefix;
    QStringList m_selected;
    std::function<void()> m_toggled;
    bool m_busy = false;

    QFrame* m_frame = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<QCheckBox*> m_boxes;
    QLabel* m_error = nullptr;
};
