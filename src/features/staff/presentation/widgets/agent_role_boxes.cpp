#include "features/staff/presentation/widgets/agent_role_boxes.h"

#include "features/staff/presentation/widgets/create_agent_form.h"

#include "core/utils/role_titles.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/wrapping_check_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

AgentRoleBoxes::AgentRoleBoxes(QWidget* owner, QString prefix, std::function<void()> toggled)
    : m_owner(owner), m_prefix(std::move(prefix)), m_toggled(std::move(toggled)) {}

QString AgentRoleBoxes::name(const QString& base) const {
    if (m_prefix.isEmpty()) return base;
    return m_prefix + base.left(1).toUpper() + base.mid(1);
}

void AgentRoleBoxes::build(QVBoxLayout* column) {
    m_frame = new QFrame(m_owner);
    m_frame->setObjectName(name(QStringLiteral("rolesFrame")));
    m_layout = new QVBoxLayout(m_frame);
    column->addWidget(m_frame);
    m_error = new QLabel(QStringLiteral("Veuillez sélectionner au moins un rôle"), m_owner);
    m_error->setObjectName(name(QStringLiteral("rolesError")));
    m_error->setStyleSheet(QStringLiteral("color:#DC2626;"));
    column->addWidget(m_error);
}

namespace {

// Whether `held` is the offered role `key` under another name: the same key written otherwise, or
// a name that reads as the same title.
bool sameRole(const QString& held, const QString& key) {
    return held == key || held.trimmed().toLower() == key ||
           RoleTitles::getRoleTitle(held).trimmed().compare(RoleTitles::getRoleTitle(key), Qt::CaseInsensitive) == 0;
}

}  // namespace

void AgentRoleBoxes::setSelected(QStringList roles) {
    m_selected = std::move(roles);
    for (QCheckBox* box : std::as_const(m_boxes)) LayoutClearing::discard(box->parentWidget());
    m_boxes.clear();
    // Each box and the names it stands for among the roles held.
    QList<std::pair<QString, QStringList>> boxes;
    QStringList matched;
    for (const QString& key : CreateAgentForm::roleKeys()) {
        QStringList names;
        for (const QString& role : std::as_const(m_selected))
            if (!matched.contains(role) && sameRole(role, key)) names << role;
        matched << names;
        boxes.append({key, names});
    }
    for (const QString& role : std::as_const(m_selected))
        if (!matched.contains(role)) {
            matched << role;
            boxes.append({role, {role}});
        }
    for (const auto& [key, held] : boxes) {
        // A long title ("Chargé du recouvrement paiement élève") wraps on a phone instead of
        // holding the sheet wider than the window.
        auto* line = new WrappingCheckBox(RoleTitles::getRoleTitle(key), m_frame);
        QCheckBox* box = line->box();
        box->setObjectName(name(QStringLiteral("role_")) + key);
        box->setChecked(!held.isEmpty());
        box->setEnabled(!m_busy);
        // Ticked again, the role goes back under the name it was held by.
        const QStringList names = held.isEmpty() ? QStringList{key} : held;
        QObject::connect(box, &QCheckBox::toggled, m_owner, [this, names](bool on) {
            for (const QString& n : names) m_selected.removeAll(n);
            if (on) m_selected << names;
            m_toggled();
        });
        m_layout->addWidget(line);
        m_boxes << box;
    }
}

void AgentRoleBoxes::refresh(bool busy) {
    m_busy = busy;
    for (QCheckBox* box : std::as_const(m_boxes)) box->setEnabled(!busy);
    const QString border = m_selected.isEmpty() ? QStringLiteral("#DC2626") : QStringLiteral("palette(midlight)");
    m_frame->setStyleSheet(QLatin1Char('#') + m_frame->objectName() + QStringLiteral("{border:1px solid ") + border +
                           QStringLiteral(";border-radius:8px;}"));
    m_error->setVisible(m_selected.isEmpty());
}
