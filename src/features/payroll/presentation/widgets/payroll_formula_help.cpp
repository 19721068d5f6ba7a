/*
 * Turns a help key into a dialog: `show` asks `find` for the entry, `find` scans the table held by
 * `entries`, and the dialog is filled from the texts of that entry. The table is a function-local
 * static, built on first use and constant afterwards, so the entry pointer stays valid while the
 * dialog is built and after it closes. Parameters and example are optional, and each brings its
 * own heading only when it is there.
 */
#include "features/payroll/presentation/widgets/payroll_formula_help.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace PayrollFormulaHelp {

const QList<std::pair<QString, PayrollFormulaHelpEntry>>& entries() {
    // Each row is a key, then title, explanation, parameters and example in the field order of the
    // struct. The std::nullopt in third place holds the position of the parameters: without it the
    // example of "variables" would be shown under "Paramètres". The minus row is keyed with the
    // ASCII "-", while its title displays U+2212; looking up that longer sign finds nothing.
    static const QList<std::pair<QString, PayrollFormulaHelpEntry>> table{
        {"variables",
         {"Variables",
          "Valeurs tirées du profil paie ou d’autres composants déjà calculés. Cliquez sur une variable pour "
          "l’ajouter dans la formule.",
          std::nullopt, "base_salary * 0.25"}},
        {"operators",
         {"Opérateurs",
          "Servent à combiner des valeurs. Utilisez les parenthèses pour forcer l’ordre de calcul (comme en "
          "mathématiques).",
          std::nullopt, "(base_salary + prime_function) * 0.1"}},
        {"functions",
         {"Fonctions",
          "Petits outils de calcul (arrondi, minimum, maximum…). Chaque fonction a des paramètres précis : lisez "
          "l’aide « ? » à côté.",
          std::nullopt, "floor(seniority_years / 3) * 7"}},
        {"number",
         {"Nombre",
          "Constante numérique à intégrer dans la formule (taux, montant fixe…). Utilisez le point pour les "
          "décimales (ex. 0.25).",
          std::nullopt, "0.25 ou 1440"}},
        {"+", {"Addition (+)", "Ajoute deux valeurs.", "gauche + droite", "base_salary + prime_function"}},
        {"-",
         {"Soustraction (\u2212)", "Soustrait la valeur de droite à celle de gauche.", "gauche \u2212 droite",
          "total_earnings - total_deductions"}},
        {"*",
         {"Multiplication (×)", "Multiplie deux valeurs (utile pour les pourcentages).", "gauche × droite",
          "base_salary * 0.04"}},
        {"/",
         {"Division (÷)", "Divise la valeur de gauche par celle de droite. La division par zéro est refusée.",
          "gauche ÷ droite", "seniority_years / 3"}},
        {"(",
         {"Parenthèse ouvrante (",
          "Ouvre un groupe pour forcer l’ordre des calculs. Chaque « ( » doit être fermé par un « ) ».", std::nullopt,
          "(a + b) * c"}},
        {")", {"Parenthèse fermante )", "Ferme un groupe ouvert par « ( ».", std::nullopt, "(a + b) * c"}},
        {"floor",
         {"floor(x) — partie entière inférieure",
          "Arrondit vers le bas au nombre entier inférieur. Utile pour compter des « paliers » complets (ex. années "
          "d’ancienneté).",
          "1 paramètre : x (nombre)", "floor(10 / 3) → 3\nfloor(seniority_years / 3) * 7"}},
        {"ceil",
         {"ceil(x) — partie entière supérieure", "Arrondit vers le haut au nombre entier supérieur.",
          "1 paramètre : x (nombre)", "ceil(10 / 3) → 4"}},
        {"round",
         {"round(x [, n]) — arrondi", "Arrondit x. Avec un 2ᵉ paramètre n, arrondit à n décimales.",
          "1 ou 2 paramètres : x, puis optionnellement n (décimales)", "round(57.6) → 58\nround(57.65, 1) → 57.7"}},
        {"min",
         {"min(a, b) — minimum", "Retourne la plus petite des deux valeurs.",
          "2 paramètres séparés par une virgule : a , b", "min(base_salary, 2000)"}},
        {"max",
         {"max(a, b) — maximum", "Retourne la plus grande des deux valeurs.",
          "2 paramètres séparés par une virgule : a , b", "max(prime_function, 100)"}},
        {"base_salary",
         {"base_salary — salaire de base", "Montant de base du salaire (grade ou fonctions cochées pour le salaire).",
          std::nullopt, "base_salary * 0.25"}},
        {"seniority_years",
         {"seniority_years — ancienneté",
          "Nombre d’années d’ancienneté calculé à partir de la date d’engagement. Exemple : engagé il y a 10 ans → "
          "10.",
          "Aucune (valeur déjà calculée)", "floor(seniority_years / 3) * 7"}},
        {"prime_function",
         {"prime_function — prime de fonction", "Somme des primes de fonction des fonctions cochées pour le salaire.",
          std::nullopt, std::nullopt}},
        {"prime_responsibility",
         {"prime_responsibility — prime de responsabilité",
          "Somme des primes de responsabilité des fonctions cochées pour le salaire.", std::nullopt, std::nullopt}},
        {"qpo_rate",
         {"qpo_rate — taux QPO", "Taux de Quote-Part Ouvrière (en %). Souvent utilisé comme : base * (qpo_rate / 100).",
          std::nullopt, "base_salary * (qpo_rate / 100)"}},
        {"dependents_count",
         {"dependents_count — personnes à charge",
          "Nombre de personnes à charge (enfants + conjoints selon le profil).", std::nullopt, std::nullopt}},
        {"children_count",
         {"children_count — enfants à charge", "Nombre d’enfants à charge renseigné sur le profil paie.", std::nullopt,
          "3 * children_count"}},
    };
    return table;
}

// Linear scan with an exact, case-sensitive comparison: "floor" finds its row, "Floor" gives null.
// The first match wins, so a second row with the same key would never be reached. The pointer
// belongs to the table and must not be deleted.
const PayrollFormulaHelpEntry* find(const QString& key) {
    for (const auto& [k, entry] : entries())
        if (k == key) return &entry;
    return nullptr;
}

// Returns while the dialog is still on screen, because `open` does not wait for an answer. The
// caller must test for null and must not use the pointer once the dialog has closed.
QDialog* show(QWidget* parent, const QString& key) {
    const PayrollFormulaHelpEntry* entry = find(key);
    // Tested before anything is allocated, so an unknown key leaves no half-built dialog under the
    // parent.
    if (!entry) return nullptr;
    const AppTheme& theme = AppTheme::current();

    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("formulaHelpDialog"));
    // Leaving by the button or by Escape both end in the dialog's deletion, and its child widgets
    // go with it. Without this, every help request would leave a hidden dialog alive until the
    // parent is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(entry->title);
    dialog->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(dialog);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(dialog);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("help_outline"), 22, AppTheme::current().primary));
    header->addWidget(icon);
    QLabel* title = PlainLabel::create(entry->title, dialog, QStringLiteral("formulaHelpTitle"));
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleMedium);
    header->addWidget(title, 1);
    layout->addLayout(header);

    auto* scroll = new QScrollArea(dialog);
    // Lets the body take the width of the viewport instead of staying at its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(PlainLabel::create(entry->explanation, body, QStringLiteral("formulaHelpExplanation")));
    // Captures `body` and `column` by reference, which is fine because it is called only inside
    // this function. Each call appends at the current end of the column, so a heading must be
    // added just before its text.
    const auto heading = [&](const QString& text) {
        QLabel* label = PlainLabel::create(text, body);
        PayrollTextStyles::setRole(label, AppTheme::TextRole::titleSmall);
        column->addWidget(label);
    };
    // For "prime_function" both optionals are empty and the body holds the explanation alone; for
    // "floor" both sections appear, parameters first.
    if (entry->parameters) {
        heading(QStringLiteral("Paramètres"));
        column->addWidget(PlainLabel::create(*entry->parameters, body, QStringLiteral("formulaHelpParameters")));
    }
    if (entry->example) {
        heading(QStringLiteral("Exemple"));
        QLabel* example = PlainLabel::create(*entry->example, body, QStringLiteral("formulaHelpExample"));
        PayrollTextStyles::setMonospace(example);
        // The colour is written into the style sheet as text, so it is the one of the theme
        // current when the dialog is built.
        example->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 6px; padding: 8px; }")
                                   .arg(WidgetTones::css(WidgetTones::surfaceContainerHighest(theme))));
        column->addWidget(example);
    }
    // Absorbs spare height below the last text, which keeps short entries at the top instead of
    // spread over the body.
    column->addStretch(1);
    // Done after the body has its layout, as QScrollArea requires for its widget to be visible.
    // The scroll area owns the body from here on.
    scroll->setWidget(body);
    // The stretch gives extra height to the scroll area, so a long text scrolls while the title
    // and the button stay in view.
    layout->addWidget(scroll, 1);

    auto* ok = new QPushButton(QStringLiteral("Compris"), dialog);
    ok->setObjectName(QStringLiteral("formulaHelpOk"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    dialog->open();
    return dialog;
}

}  // namespace PayrollFormulaHelp
