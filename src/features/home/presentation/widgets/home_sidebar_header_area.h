// The header of a full home menu: the super admin's section selector or the agent's school and
// degree-school header (both from their subsystems' slots), followed by a divider.
#pragma once

#include <QWidget>

class HomeSidebarHeaderArea : public QWidget {
    Q_OBJECT
public:
    enum class Kind { none, superAdmin, school };
    explicit HomeSidebarHeaderArea(QWidget* parent = nullptr);

    // Shows the header of `kind`, creating it again only when the kind changes.
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    QWidget* header() const { return m_header; }

private:
    Kind m_kind = Kind::none;
    QWidget* m_header = nullptr;
    QWidget* m_divider;
};
