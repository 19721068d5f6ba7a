/*
 * Builds the formula editor: palette chips for variables, operators, functions and typed numbers
 * turn clicks into tokens, and a strip lets the user reorder or remove them. m_tokens is the
 * single state behind the strip, the preview and the emitted text. add, removeAt and reorder
 * change it, then call emitFormula, which serialises, validates and signals, then refresh, which
 * repaints from m_tokens and the stored verdict without signalling. The constructor lays out the
 * widgets first and fills them last; the first emission waits until the builder is on screen.
 */
#include "features/payroll/presentation/widgets/payroll_formula_builder.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "features/payroll/presentation/widgets/payroll_formula_help.h"
#include "features/payroll/presentation/widgets/payroll_formula_token_strip.h"

#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/first_show.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Kind = PayrollFormulaTokenKind;

// Mixes each channel of c over base with weight a and returns an opaque colour. With a = 0.24, a
// channel of 0 over a base of 1 gives 0.76, so a small a stays close to the background.
QColor tint(const QColor& c, const QColor& base, double a) {
    return QColor::fromRgbF(float(c.redF() * a + base.redF() * (1 - a)),
                            float(c.greenF() * a + base.greenF() * (1 - a)),
                            float(c.blueF() * a + base.blueF() * (1 - a)));
}

// Replaces whatever is not a letter, a digit or an underscore by an underscore, because
// paletteChip puts the object name into a style sheet selector, where a dot or a space would
// change what the selector matches. "base.jour" gives "base_jour"; the chip's action still uses
// the untouched code.
QString objectSafe(const QString& text) {
    QString out;
    for (const QChar c : text) out += c.isLetterOrNumber() || c == u'_' ? c : QChar(u'_');
    return out;
}

}  // namespace

// A component is recognised by its label ending in its own code between parentheses. For "Prime
// (PRIME_T)" the last parenthesis opens at 6 and the size is 15, so mid(7, 7) yields "PRIME_T",
// which must equal the code. Searching from the end lets the name itself hold parentheses, as in
// "Prime (nuit) (PN)". After the two checks the length passed to mid cannot be negative.
bool PayrollFormulaBuilder::isComponentVariable(const PayrollFormulaVariableOption& option) {
    const QString& label = option.label;
    if (!label.contains(u'(') || !label.endsWith(u')')) return false;
    const qsizetype open = label.lastIndexOf(u'(');
    return label.mid(open + 1, label.size() - open - 2) == option.code;
}

PayrollFormulaBuilder::PayrollFormulaBuilder(const QString& initialExpression,
                                             const QList<PayrollFormulaVariableOption>& variables, bool allowEmpty,
                                             QWidget* parent)
    : QWidget(parent), m_variables(variables), m_allowEmpty(allowEmpty) {
    setObjectName(QStringLiteral("payrollFormulaBuilder"));
    const AppTheme& theme = AppTheme::current();

    // Gives the parser a label for each known code. If a code occurs twice, the later label
    // replaces the earlier one.
    QHash<QString, QString> labels;
    for (const PayrollFormulaVariableOption& option : m_variables) labels.insert(option.code, option.label);
    m_tokens = parseFormulaExpression(initialExpression, labels);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QLabel* heading = PlainLabel::create(QStringLiteral("Construire la formule"), this);
    PayrollTextStyles::setRole(heading, AppTheme::TextRole::titleMedium);
    column->addWidget(heading);
    QLabel* hint = PlainLabel::create(
        QStringLiteral("Cliquez sur une carte pour l’ajouter, puis glissez-déposez pour réordonner. Appuyez sur ? pour "
                       "lire l’explication avant d’appliquer."),
        this);
    PayrollTextStyles::setRole(hint, AppTheme::TextRole::bodySmall);
    column->addWidget(hint);

    column->addWidget(sectionTitle(QStringLiteral("Variables profil / période"), QStringLiteral("variables"),
                                   QStringLiteral("formulaContextSection")));
    m_contextChips = new QWidget(this);
    m_contextChips->setObjectName(QStringLiteral("formulaContextChips"));
    // rebuildVariablePalette reaches this layout through m_contextChips->layout(), so it has to be
    // installed before the first rebuild at the end of the constructor. The same holds for
    // m_componentChips.
    new FlowLayout(m_contextChips, 6);
    column->addWidget(m_contextChips);

    column->addWidget(sectionTitle(QStringLiteral("Composants existants"), QStringLiteral("variables"),
                                   QStringLiteral("formulaComponentSection")));
    m_componentChips = new QWidget(this);
    m_componentChips->setObjectName(QStringLiteral("formulaComponentChips"));
    new FlowLayout(m_componentChips, 6);
    column->addWidget(m_componentChips);
    m_noComponents =
        PlainLabel::create(QStringLiteral("Aucun composant actif. Créez des composants pour les réutiliser ici."), this,
                           QStringLiteral("formulaNoComponents"));
    PayrollTextStyles::setRole(m_noComponents, AppTheme::TextRole::bodySmall);
    column->addWidget(m_noComponents);

    const QColor secondaryContainer = tint(theme.secondary, theme.background, 0.24);
    // On a light theme the text is the accent darkened: darker(170) divides the HSV value by 1.7,
    // so 204 becomes 120. rebuildVariablePalette repeats both colour formulas for the component
    // chips; change them together to keep the two groups alike.
    const QColor onSecondaryContainer = theme.isDark ? theme.onSurface : theme.secondary.darker(170);
    column->addWidget(sectionTitle(QStringLiteral("Opérateurs"), QStringLiteral("operators"),
                                   QStringLiteral("formulaOperatorSection")));
    auto* operators = new QWidget(this);
    auto* operatorFlow = new FlowLayout(operators, 6);
    const QList<std::pair<QString, QString>> symbols{{"+", "+"}, {"-", "-"}, {"*", "×"},
                                                     {"/", "÷"}, {"(", "("}, {")", ")"}};
    // Runs parallel to symbols, same order and same length, because the loop reads both with one
    // index. The words stand in for signs that cannot appear in a style sheet selector: "*" gives
    // formulaOp_times.
    const QStringList operatorNames{"plus", "minus", "times", "divide", "open", "close"};
    for (int i = 0; i < symbols.size(); ++i) {
        const auto [value, display] = symbols[i];
        const Kind kind = value == u"(" || value == u")" ? Kind::paren : Kind::operator_;
        // The lambda takes its own copies of the pair, since symbols is gone by the time a chip is
        // clicked. A click on "×" adds a token whose text is "*" and whose label is "×"; the value
        // also serves as the help key.
        operatorFlow->addWidget(paletteChip(secondaryContainer, onSecondaryContainer, value, display,
                                            QStringLiteral("formulaOp_%1").arg(operatorNames[i]),
                                            [this, kind, text = value, label = display] {
                                                add({kind, text, label});
                                            }));
    }
    column->addWidget(operators);

    const QColor errorContainer = WidgetTones::withOpacity(tint(theme.error, theme.background, 0.24), 0.55);
    const QColor onErrorContainer = theme.isDark ? theme.onSurface : theme.error.darker(150);
    column->addWidget(sectionTitle(QStringLiteral("Fonctions"), QStringLiteral("functions"),
                                   QStringLiteral("formulaFunctionSection")));
    auto* functions = new QWidget(this);
    auto* functionFlow = new FlowLayout(functions, 6);
    for (const char* function : {"floor", "ceil", "round", "min", "max"}) {
        const QString name = QLatin1String(function);
        functionFlow->addWidget(paletteChip(errorContainer, onErrorContainer, name, name + QStringLiteral("(…)"),
                                            QStringLiteral("formulaFn_%1").arg(name), [this, name] {
                                                // Three tokens, three emissions: the user then drags the
                                                // arguments between the parentheses.
                                                add({Kind::function, name, std::nullopt});
                                                // Listeners first receive the function name alone,
                                                // then the name with an opening parenthesis; only
                                                // the verdict of the third add covers the complete
                                                // pair. Each token is appended, so a card clicked
                                                // next lands after the closing parenthesis.
                                                add({Kind::paren, QStringLiteral("("), std::nullopt});
                                                add({Kind::paren, QStringLiteral(")"), std::nullopt});
                                            }));
    }
    column->addWidget(functions);

    column->addWidget(
        sectionTitle(QStringLiteral("Nombre"), QStringLiteral("number"), QStringLiteral("formulaNumberSection")));
    auto* numberRow = new QHBoxLayout;
    m_numberInput = new QLineEdit(this);
    m_numberInput->setObjectName(QStringLiteral("formulaNumberInput"));
    m_numberInput->setPlaceholderText(QStringLiteral("ex: 0.25"));
    NumericField::attach(m_numberInput, constantSpec());
    numberRow->addWidget(m_numberInput, 1);
    auto* addNumberButton = new QPushButton(QStringLiteral("Ajouter"), this);
    addNumberButton->setObjectName(QStringLiteral("formulaNumberAdd"));
    connect(addNumberButton, &QPushButton::clicked, this, &PayrollFormulaBuilder::addNumber);
    NumericField::gate(addNumberButton, {m_numberInput});
    // Return calls addNumber directly, without going through the button, which is why addNumber
    // reads and checks the field itself.
    connect(m_numberInput, &QLineEdit::returnPressed, this, &PayrollFormulaBuilder::addNumber);
    numberRow->addWidget(addNumberButton);
    column->addLayout(numberRow);

    QLabel* formulaLabel = PlainLabel::create(QStringLiteral("Formule"), this);
    PayrollTextStyles::setRole(formulaLabel, AppTheme::TextRole::titleSmall);
    column->addWidget(formulaLabel);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("formulaStripFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    // The selector names this frame because QLabel and QScrollArea derive from QFrame: a bare
    // QFrame rule would draw the border around them too.
    frame->setStyleSheet(QStringLiteral("QFrame#formulaStripFrame { border: 1px solid %1; border-radius: 10px; }")
                             .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.25))));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    m_stripStack = new QStackedWidget(frame);
    QLabel* empty = PlainLabel::create(QStringLiteral("Aucune carte. Ajoutez variables et opérateurs ci-dessus."),
                                       m_stripStack, QStringLiteral("formulaStripEmpty"));
    empty->setContentsMargins(8, 8, 8, 8);
    // This label must be page 0 and the scroll area page 1, since refresh selects the page by
    // index.
    m_stripStack->addWidget(empty);
    m_stripScroll = new QScrollArea(m_stripStack);
    m_stripScroll->setObjectName(QStringLiteral("formulaStripScroll"));
    m_stripScroll->setFrameShape(QFrame::NoFrame);
    m_stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent because setWidget makes the scroll area its owner.
    m_strip = new PayrollFormulaTokenStrip;
    m_stripScroll->setWidget(m_strip);
    m_stripStack->addWidget(m_stripScroll);
    frameLayout->addWidget(m_stripStack);
    column->addWidget(frame);
    // The strip reports positions only. removeAt and reorder change m_tokens, and refresh then
    // hands the new list back to the strip, so both signals must carry indexes into the list last
    // given to it.
    connect(m_strip, &PayrollFormulaTokenStrip::removeRequested, this, &PayrollFormulaBuilder::removeAt);
    connect(m_strip, &PayrollFormulaTokenStrip::moveRequested, this, &PayrollFormulaBuilder::reorder);

    m_preview = PlainLabel::create(QString(), this, QStringLiteral("formulaPreview"));
    PayrollTextStyles::setMonospace(m_preview);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_preview);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("formulaValidationBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(10, 8, 10, 8);
    m_bannerIcon = new QLabel(m_banner);
    m_bannerIcon->setTextFormat(Qt::PlainText);
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    m_bannerText = PlainLabel::create(QString(), m_banner, QStringLiteral("formulaValidationText"));
    bannerRow->addWidget(m_bannerText, 1);
    column->addWidget(m_banner);

    auto* clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("Effacer la formule"), this);
    m_clear->setObjectName(QStringLiteral("formulaClear"));
    PayrollTextStyles::setTextButton(m_clear);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_tokens.clear();
        refresh();
        emitFormula();
    });
    clearRow->addWidget(m_clear);
    column->addLayout(clearRow);

    // Both calls need the widgets created above, from the chip rows to the clear button, so new
    // widgets they use must be built before this point. Neither emits a signal.
    rebuildVariablePalette();
    refresh();

    // The holder receives the normalised text and its verdict once, after the first frame, even
    // when the user changes nothing.
    FirstShow::call(this, [this] {
        // The timer has the builder as its context, so Qt drops the call if the builder is
        // destroyed first. A builder hidden again by then sends nothing here. The refresh after
        // the emission repaints the banner with the verdict just computed.
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) return;
            emitFormula();
            refresh();
        });
    });
}

// Serialised from the tokens at each call, so it is usable before the first emission and gives the
// same text that changed carries.
QString PayrollFormulaBuilder::expression() const { return serializeFormulaTokens(m_tokens); }

// Tokens already placed stay, with the labels they had, but they are validated again because the
// set of known codes may have changed. changed is emitted even when the text is the same, so a
// directly connected handler that calls this unconditionally would recurse.
void PayrollFormulaBuilder::setVariables(const QList<PayrollFormulaVariableOption>& variables) {
    m_variables = variables;
    rebuildVariablePalette();
    emitFormula();
    refresh();
}

void PayrollFormulaBuilder::setAllowEmpty(bool allowEmpty) {
    m_allowEmpty = allowEmpty;
    refresh();
}

// Unlike paletteChip, adds the "?" button without looking the key up, so a new section needs a key
// that has a help entry.
QWidget* PayrollFormulaBuilder::sectionTitle(const QString& title, const QString& helpKey, const QString& objectName) {
    auto* row = new QWidget(this);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    QLabel* label = PlainLabel::create(title, row, QString(), false);
    PayrollTextStyles::setRole(label, AppTheme::TextRole::labelLarge);
    layout->addWidget(label);
    auto* help = new QToolButton(row);
    help->setObjectName(objectName + QStringLiteral("Help"));
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Aide"));
    help->setAutoRaise(true);
    connect(help, &QToolButton::clicked, this, [this, helpKey] { showHelp(helpKey); });
    layout->addWidget(help);
    layout->addStretch(1);
    return row;
}

// The chip is returned without a parent; the caller must add it to a layout already installed on a
// widget, which then owns it. objectName is also the style sheet id that keeps the colours to this
// chip, so it must be a valid identifier; the two buttons derive their names from it.
QWidget* PayrollFormulaBuilder::paletteChip(const QColor& background, const QColor& foreground, const QString& helpKey,
                                            const QString& label, const QString& objectName,
                                            std::function<void()> action) {
    auto* chip = new QFrame;
    chip->setObjectName(objectName);
    chip->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }"
                                       "QFrame#%1 QPushButton, QFrame#%1 QToolButton { color: %3; border: none;"
                                       " background: transparent; padding: 4px 6px; }")
                            .arg(objectName, WidgetTones::css(background), WidgetTones::css(foreground)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    auto* button = new QPushButton(label, chip);
    button->setObjectName(objectName + QStringLiteral("Add"));
    PayrollTextStyles::setRole(button, AppTheme::TextRole::labelMedium);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, std::move(action));
    row->addWidget(button);
    // A variable's code is its help key, so a variable without a help entry gets a chip with no
    // "?" button.
    if (!helpKey.isEmpty() && PayrollFormulaHelp::find(helpKey)) {
        auto* help = new QToolButton(chip);
        help->setObjectName(objectName + QStringLiteral("Help"));
        help->setText(QStringLiteral("?"));
        help->setToolTip(QStringLiteral("Aide"));
        connect(help, &QToolButton::clicked, this, [this, helpKey] { showHelp(helpKey); });
        row->addWidget(help);
    }
    return chip;
}

// Empties both rows before filling them, so a repeated call replaces the chips instead of adding a
// second set. Each option goes to one row, chosen by isComponentVariable.
void PayrollFormulaBuilder::rebuildVariablePalette() {
    const AppTheme& theme = AppTheme::current();
    LayoutClearing::detachAndDeleteLater(m_contextChips->layout());
    LayoutClearing::detachAndDeleteLater(m_componentChips->layout());
    const QColor primaryContainer = WidgetTones::primaryContainer(theme);
    const QColor onPrimaryContainer = theme.isDark ? theme.onSurface : theme.primary.darker(160);
    const QColor secondaryContainer = tint(theme.secondary, theme.background, 0.24);
    const QColor onSecondaryContainer = theme.isDark ? theme.onSurface : theme.secondary.darker(170);
    int components = 0;
    for (const PayrollFormulaVariableOption& option : m_variables) {
        const bool component = isComponentVariable(option);
        const QString name = QStringLiteral("formulaVar_%1").arg(objectSafe(option.code));
        // Captures a copy of the option: the loop variable refers into m_variables, which
        // setVariables replaces.
        auto addVariable = [this, option] { add({Kind::variable, option.code, option.label}); };
        if (component) {
            ++components;
            m_componentChips->layout()->addWidget(
                paletteChip(secondaryContainer, onSecondaryContainer, option.code, option.label, name, addVariable));
        } else {
            m_contextChips->layout()->addWidget(
                paletteChip(primaryContainer, onPrimaryContainer, option.code, option.label, name, addVariable));
        }
    }
    // The chip row and the "no component" note exclude each other. Context variables do not count,
    // so a list holding only those still shows the note.
    m_componentChips->setVisible(components > 0);
    m_noComponents->setVisible(components == 0);
}

// Stores the verdict in m_validation before any signal, then sends the text first and the verdict
// second, so a handler of changed that depends on validity has to wait for validationChanged.
// There is no comparison with the previous text: moving a card back onto its own place emits
// again.
void PayrollFormulaBuilder::emitFormula() {
    const QString text = serializeFormulaTokens(m_tokens);
    QSet<QString> codes;
    for (const PayrollFormulaVariableOption& option : m_variables) codes.insert(option.code);
    m_validation = validatePayrollFormula(text, m_allowEmpty, codes);
    emit changed(text);
    emit validationChanged(m_validation);
}

// Appends at the end. The emission comes before refresh because the banner is painted from the
// verdict that emitFormula stores.
void PayrollFormulaBuilder::add(const PayrollFormulaToken& token) {
    m_tokens.append(token);
    emitFormula();
    refresh();
}

// Removes that one token only: taking out a function card leaves its parentheses in the formula.
// An index outside the list is ignored.
void PayrollFormulaBuilder::removeAt(int index) {
    if (index < 0 || index >= m_tokens.size()) return;
    m_tokens.removeAt(index);
    emitFormula();
    refresh();
}

// newIndex is a gap in the list as it was before the move, from 0 to its size. Moving A in A B C D
// from 0 to gap 3 gives B C A D: taking A out shifts the later gaps down by one, hence the
// decrement. Moves to the left need no correction.
void PayrollFormulaBuilder::reorder(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= m_tokens.size()) return;
    if (oldIndex < newIndex) --newIndex;
    // Computed before takeAt: size - 1 is the length after removal, thus the last valid insert
    // position. The check on oldIndex guarantees at least one token, which keeps the upper limit
    // of the clamp from falling below 0.
    newIndex = std::clamp(newIndex, 0, int(m_tokens.size()) - 1);
    const PayrollFormulaToken token = m_tokens.takeAt(oldIndex);
    m_tokens.insert(newIndex, token);
    emitFormula();
    refresh();
}

void PayrollFormulaBuilder::showHelp(const QString& key) { PayrollFormulaHelp::show(this, key); }

// The bound is held in cents, hence the division by 100: a bound of 1,000,000 cents would allow
// constants from -10,000 to 10,000.
NumericSpec PayrollFormulaBuilder::constantSpec() {
    // A rate or an amount of a pay formula: either sign, six decimals, within the money type's bound
    // (a larger constant gives no pay line). Letters, an exponent among them, cannot be typed.
    return NumericSpec::decimal(-double(MoneyCents::kMaxAbsCents / 100), double(MoneyCents::kMaxAbsCents / 100), 6);
}

void PayrollFormulaBuilder::addNumber() {
    const NumberRead read = NumericField::read(m_numberInput);
    if (read.empty) return;
    if (!read.ok()) {  // the input keeps its text and says why
        SnackBar::show(this, read.error);
        return;
    }
    // The token keeps the digits as typed rather than the parsed number, so "0,25" becomes "0.25"
    // and "0.250" keeps its zero. A typed "-5" is one number token, sign included, not an operator
    // followed by a number. The text is copied here because the field is cleared before add runs.
    QString text = m_numberInput->text().trimmed();
    text.replace(u',', u'.');
    m_numberInput->clear();
    add({Kind::number, text, std::nullopt});
}

void PayrollFormulaBuilder::refresh() {
    const AppTheme& theme = AppTheme::current();
    const bool hasTokens = !m_tokens.isEmpty();
    // Skips handing over an unchanged list, since refresh also runs when only the variables or the
    // empty rule changed.
    if (m_strip->tokens() != m_tokens) m_strip->setTokens(m_tokens);
    m_stripStack->setCurrentIndex(hasTokens ? 1 : 0);
    // Must follow setTokens, as the hint depends on the cards. The vertical scroll bar is off, so
    // the height has to follow the strip: a part cut off could not be scrolled to.
    m_stripScroll->setFixedHeight(m_strip->sizeHint().height() + 14);
    const QString text = serializeFormulaTokens(m_tokens);
    // The dash exists only in the preview; expression() stays empty when there are no tokens.
    m_preview->setText(QStringLiteral("Aperçu : ") + (text.isEmpty() ? QStringLiteral("—") : text));
    m_clear->setVisible(hasTokens);

    // An empty formula hides the banner only where empty is allowed; where a formula is required,
    // the banner stays visible without any card.
    const bool showBanner = hasTokens || !m_allowEmpty;
    m_banner->setVisible(showBanner);
    if (showBanner) {
        const bool ok = m_validation.isValid;
        const QColor fg = ok ? theme.primary : theme.error;
        const QColor bg = tint(fg, theme.background, 0.10);
        m_banner->setStyleSheet(QStringLiteral("QFrame#formulaValidationBanner { background: %1; border-radius: 8px; }"
                                               "QLabel { color: %2; }")
                                    .arg(WidgetTones::css(bg), WidgetTones::css(fg)));
        // The style sheet colour reaches text but not a pixmap, so the icon is drawn in the same
        // colour explicitly.
        m_bannerIcon->setPixmap(
            AppIcons::pixmap(ok ? QStringLiteral("check_circle") : QStringLiteral("error"), 18, fg));
        // The message is optional; an invalid verdict without one falls back to the general text.
        m_bannerText->setText(ok ? QStringLiteral("Formule valide — prête à être calculée.")
                                 : m_validation.message.value_or(QStringLiteral("Formule invalide")));
    }
}
