/*
 * Makes text fields paired with an error label and keeps each pair in a map from field to label.
 * set() and revealFirst() work only through that map, so a field created elsewhere has no error
 * line. The object must outlive the editing of its fields, because their signal handlers point
 * back to it.
 */
#include "features/staff/presentation/widgets/agent_field_errors.h"

#include "core/theme/app_icons.h"
#include "core/widgets/form_error_reveal.h"

#include <QAction>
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
    // textEdited fires for typing but not for setText(), so filling a field from code leaves its
    // error as it is.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit] { set(edit, std::nullopt); });
    return edit;
}

QLineEdit* AgentFieldErrors::passwordEdit(QWidget* owner, const QString& name, const QString& hint,
                                          const QString& eyeName) {
    QLineEdit* edit = lineEdit(owner, name, hint);
    edit->setEchoMode(QLineEdit::Password);
    auto* eye = edit->addAction(AppIcons::icon(QStringLiteral("visibility")), QLineEdit::TrailingPosition);
    eye->setObjectName(eyeName);
    eye->setToolTip(QStringLiteral("Afficher / masquer"));
    QObject::connect(eye, &QAction::triggered, edit, [edit, eye] {
        // The new state is the opposite of the current one: a readable field becomes hidden and
        // gets the "visibility" icon back.
        const bool hide = edit->echoMode() != QLineEdit::Password;
        edit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
        eye->setIcon(AppIcons::icon(hide ? QStringLiteral("visibility") : QStringLiteral("visibility_off")));
    });
    return edit;
}

void AgentFieldErrors::set(QLineEdit* field, const std::optional<QString>& message) const {
    QLabel* error = m_errors.value(field);
    if (!error) return;
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
}

bool AgentFieldErrors::revealFirst(QWidget* form) const {
    QList<QWidget*> shown;
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        if (!it.value()->isHidden() && !it.value()->text().isEmpty()) shown << it.value();
    auto* error = FormErrorReveal::topmost(form, shown);
    if (!error) return false;
    FormErrorReveal::reveal(error, m_errors.key(static_cast<QLabel*>(error)));
    return true;
}
