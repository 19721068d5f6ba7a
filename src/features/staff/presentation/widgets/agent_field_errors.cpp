#include "features/staff/presentation/widgets/agent_field_errors.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit* AgentFieldErrors::lineEdit(QWidget* owner, const QString& name, const QString& hint) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    auto* error = new QLabel(owner);
    error->setObjectName(name + QStringLiteral("Error"));
    error->setStyleSheet(QStringLiteral("color:#DC2626;"));
    error->setWordWrap(true);
    error->hide();
    m_errors.insert(edit, error);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit] { set(edit, std::nullopt); });
    return edit;
}

void AgentFieldErrors::set(QLineEdit* field, const std::optional<QString>& message) const {
    QLabel* error = m_errors.value(field);
    if (!error) return;
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
}
