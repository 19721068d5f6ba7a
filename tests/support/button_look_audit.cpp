/*
 * Walks the visible push buttons of a widget tree, keeps those whose text is "Annuler" and reports
 * the ones whose style properties give them the filled look.
 */
#include "support/button_look_audit.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

namespace ButtonLookAudit {

namespace {

// Drawn without the filled look: the variants of the app's style sheet that have none, or flat.
bool drawnAsWayOut(const QPushButton* button) {
    // A button with no "variant" property yields an empty string, so it counts as filled unless it
    // is flat.
    const QString variant = button->property("variant").toString();
    return button->isFlat() || variant == QLatin1String("text") || variant == QLatin1String("outlined");
}

QString where(const QWidget* w) {
    QStringList chain;
    // Nearest parent first, up to four names; unnamed parents are skipped without using up a
    // place.
    for (const QWidget* p = w->parentWidget(); p && chain.size() < 4; p = p->parentWidget())
        if (!p->objectName().isEmpty()) chain << p->objectName();
    return QStringLiteral("%1 (%2) dans %3")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), chain.join(QStringLiteral(" > ")));
}

}  // namespace

QStringList cancelsDrawnAsActions(QWidget* root) {
    QStringList out;
    if (!root || !root->isVisible()) return out;
    for (const QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        QString text = button->text();
        // The mnemonic mark is part of text(): "&Annuler" has to become "Annuler" before the
        // comparison.
        text.remove(QLatin1Char('&'));
        if (text.trimmed().compare(QLatin1String("Annuler"), Qt::CaseInsensitive) != 0) continue;
        if (!drawnAsWayOut(button)) out << QStringLiteral("« Annuler » dessiné comme l'action : ") + where(button);
    }
    return out;
}

QStringList cancelsDrawnAsActionsOnScreen() {
    QStringList out;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) out << cancelsDrawnAsActions(window);
    return out;
}

}  // namespace ButtonLookAudit
