/*
 * Builds the page of one configuration record, with a read view and an edit view in the same card,
 * of which refresh() shows one. m_item is the record as last known: the read view is drawn from
 * it, the edit form starts from it, and save() merges the server's answer back into it. m_editing
 * and m_saving are plain flags whose changes reach the screen through refresh(). The association
 * and linked-component panels load after the first show. For a manual-input component, the mass
 * entry page can take the place of the whole detail.
 */
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_record_edit.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "features/payroll/presentation/widgets/payroll_component_manual_agents_panel.h"
#include "features/payroll/presentation/widgets/payroll_component_rules_section.h"
#include "features/payroll/presentation/widgets/payroll_formula_builder.h"
#include "features/payroll/presentation/widgets/payroll_linked_components_card.h"
#include "features/payroll/presentation/widgets/payroll_loads.h"
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/navigation/nested_back_scope.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/first_show.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PayrollWidgetParts::headerButton;
using PayrollWidgetParts::labelled;

using namespace PayrollRecords;

// Indices of the edit form's switches.
enum Switch { taxable = 0, gross, net, assiette, active };

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("divider", true);
    return line;
}

QLabel* smallTitle(const QString& text, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent);
    PayrollTextStyles::setRole(label, AppTheme::TextRole::titleSmall, true);
    return label;
}

// A row of the read view: the label in a 140 px column, dimmed; the value in semi-bold.
QLabel* addRow(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& name,
               QWidget** rowOut = nullptr) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel* key = PlainLabel::create(label, row);
    key->setFixedWidth(140);
    PayrollTextStyles::setTone(key, "secondary");
    layout->addWidget(key, 0, Qt::AlignTop);
    // The value starts empty; the caller sets its text through the returned label.
    QLabel* value = PlainLabel::create(QString(), row, name);
    QFont semi = value->font();
    semi.setWeight(QFont::DemiBold);
    value->setFont(semi);
    // The weight is repeated here because in Qt a font rule from a style sheet wins over
    // setFont().
    value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(value, 1);
    column->addWidget(row);
    // Handed out for a row that has to be hidden as a whole, label and value together, as the
    // formula row is.
    if (rowOut) *rowOut = row;
    return value;
}

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

}  // namespace

// Reads the first entry of the list, so the order of formula_versions matters: save() puts a new
// version in front. A missing list, an empty one, or a first entry that is not an object gives an
// empty string; later entries are not tried.
QString PayrollConfigDetail::currentFormula(const JsonObject& record) {
    const JsonArray* versions = JsonParse::asListOrNull(JsonParse::field(record, "formula_versions"));
    if (!versions || versions->empty()) return {};
    const JsonObject* first = versions->front().if_object();
    return first ? text(*first, "expression") : QString();
}

// Sets the form's state from the record, then builds both views once; refresh() later only
// switches between them. Widgets that a kind does not need are not created, so the other methods
// test isComponent() or the pointer before using them.
PayrollConfigDetail::PayrollConfigDetail(PayrollConfigKind kind, JsonObject item, QString degreeSchoolId,
                                         PayrollRemoteDataSource dataSource, std::function<void()> onBack,
                                         std::function<void()> onSaved,
                                         QList<PayrollFormulaVariableOption> formulaVariables,
                                         std::optional<QString> payrollCurrencyLabel, QList<JsonObject> componentGroups,
                                         QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_item(std::move(item)),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_dataSource(std::move(dataSource)),
      m_onBack(std::move(onBack)),
      m_onSaved(std::move(onSaved)),
      m_formulaVariables(std::move(formulaVariables)),
      m_componentGroups(std::move(componentGroups)) {
    setObjectName(QStringLiteral("payrollConfigDetail"));
    // A label made of blanks counts as none. A label given by the host is final: with
    // m_hostCurrencyLabel set, loadPayrollCurrency() returns without a request.
    if (payrollCurrencyLabel && !payrollCurrencyLabel->trimmed().isEmpty()) {
        m_hostCurrencyLabel = payrollCurrencyLabel->trimmed();
        m_payrollCurrencyLabel = m_hostCurrencyLabel;
    }
    m_type = text(m_item, "type");
    // A record without a type starts as "earning" in the form; the read view reads the record
    // itself, not m_type.
    if (m_type.isEmpty()) m_type = QStringLiteral("earning");
    m_calculationType = calculationModeText(m_item);
    if (const QString category = text(m_item, "category"); !category.isEmpty()) m_category = category;
    m_formula = currentFormula(m_item);
    // Reads a flag with its own default. With whenAbsent true, only an explicit false switches it
    // off, so a missing key, a null or a non-boolean value counts as on. With whenAbsent false,
    // only an explicit true switches it on.
    const auto on = [this](std::string_view key, bool whenAbsent) {
        const Json& v = JsonParse::field(m_item, key);
        if (whenAbsent) return !(v.is_bool() && !v.get_bool());
        return v.is_bool() && v.get_bool();
    };
    // The order must follow the Switch enum, and so must switchTexts further down: index 1, gross,
    // reads counts_toward_gross here and is labelled "Compte dans le brut" there. save() compares
    // the boxes with these values to tell which ones were moved.
    m_initialSwitches = {on("is_taxable", false), on("counts_toward_gross", true), on("counts_toward_net", true),
                         on("is_assiette", false), on("is_active", true)};

    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header bar.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("configDetailHeader"));
    // A plain QWidget does not paint its palette's background unless this is on, so the surface
    // colour below would have no effect.
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, theme.surface);
    header->setPalette(hp);
    auto* headerRow = new QHBoxLayout(header);
    auto* back = headerButton(QStringLiteral("arrow_back"), QStringLiteral("Retour"),
                              QStringLiteral("configDetailBack"), header);
    connect(back, &QToolButton::clicked, this, [this] {
        // The callback may delete this page and m_onBack with it, so a local copy is called, which
        // lives until the call returns.
        const auto onBack = m_onBack;
        if (onBack) onBack();
    });
    headerRow->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    static const QStringList kindLabels{QStringLiteral("Grade"), QStringLiteral("Fonction"),
                                        QStringLiteral("Catégorie"), QStringLiteral("Composant de salaire")};
    // The label is picked by the numeric value of the kind, so the list must keep the enum's
    // order; a new kind needs its own entry.
    QLabel* kindLabel = PlainLabel::create(kindLabels[int(m_kind)], header, QStringLiteral("configDetailKind"));
    PayrollTextStyles::setRole(kindLabel, AppTheme::TextRole::labelSmall);
    titles->addWidget(kindLabel);
    auto* titleLabel = new ElidingLabel(QString(), header);
    titleLabel->setObjectName(QStringLiteral("configDetailTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    PayrollTextStyles::setRole(titleLabel, AppTheme::TextRole::titleLarge, true);
    m_title = titleLabel;
    titles->addWidget(titleLabel);
    headerRow->addLayout(titles, 1);
    m_edit =
        headerButton(QStringLiteral("edit"), QStringLiteral("Modifier"), QStringLiteral("configDetailEdit"), header);
    connect(m_edit, &QToolButton::clicked, this, [this] { setEditing(true); });
    headerRow->addWidget(m_edit);
    m_close = headerButton(QStringLiteral("close"), QStringLiteral("Fermer l’édition"),
                           QStringLiteral("configDetailCancel"), header);
    connect(m_close, &QToolButton::clicked, this, [this] { setEditing(false); });
    headerRow->addWidget(m_close);
    m_save =
        headerButton(QStringLiteral("save"), QStringLiteral("Enregistrer"), QStringLiteral("configDetailSave"), header);
    m_saveRing = new BusyButtonRing(m_save, 20, 2);
    connect(m_save, &QToolButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    headerRow->addWidget(m_save);
    root->addWidget(header);
    // Kept, like m_scroll, so that setShowMassEntry() can hide and restore everything the page
    // normally shows.
    m_header = header;

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("configDetailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("configDetailCard"));
    // The selector names this object, because labels are QFrames too: a bare QFrame rule would
    // draw the border around each label inside the card.
    card->setStyleSheet(QStringLiteral("QFrame#configDetailCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.2))));
    auto* cardColumn = new QVBoxLayout(card);

    // Read view.
    m_readView = new QWidget(card);
    auto* read = new QVBoxLayout(m_readView);
    read->setContentsMargins(0, 0, 0, 0);
    read->addWidget(smallTitle(QStringLiteral("Description"), m_readView));
    m_description = PlainLabel::create(QString(), m_readView, QStringLiteral("configDetailDescription"));
    read->addWidget(m_description);
    read->addWidget(divider(m_readView));
    m_codeValue = addRow(read, m_readView, QStringLiteral("Code"), QStringLiteral("configDetailCode"));
    m_nameValue = addRow(read, m_readView, QStringLiteral("Nom"), QStringLiteral("configDetailName"));
    if (m_kind == PayrollConfigKind::grade || m_kind == PayrollConfigKind::function)
        read->addWidget(PlainLabel::create(
            m_kind == PayrollConfigKind::grade
                ? QStringLiteral("Référentiel grade — personnalisez les composants liés ci-dessous.")
                : QStringLiteral("Référentiel fonction — personnalisez les composants liés ci-dessous."),
            m_readView));
    if (isComponent()) {
        m_typeValue = addRow(read, m_readView, QStringLiteral("Type"), QStringLiteral("configDetailType"));
        m_calcValue = addRow(read, m_readView, QStringLiteral("Calcul"), QStringLiteral("configDetailCalc"));
        m_taxableValue = addRow(read, m_readView, QStringLiteral("Imposable"), QStringLiteral("configDetailTaxable"));
        m_categoryValue = addRow(read, m_readView, QStringLiteral("Catégorie"), QStringLiteral("configDetailCategory"));
        // This text is the same for every component, so no member keeps the label and
        // refreshReadView() does not touch it.
        addRow(read, m_readView, QStringLiteral("Applicable"), QStringLiteral("configDetailApplicable"))
            ->setText(QStringLiteral("Tous les agents"));
        m_formulaValue =
            addRow(read, m_readView, QStringLiteral("Formule"), QStringLiteral("configDetailFormula"), &m_formulaRow);
        PayrollTextStyles::setMonospace(m_formulaValue);
        read->addWidget(divider(m_readView));
        // What the stored record is, not what the edit form shows, decides the companion.
        if (calculationModeOf(m_item) == CalculationMode::input) {
            QLabel* note =
                PlainLabel::create(QStringLiteral("Pas d’association grade/fonction pour ce type. Saisissez les "
                                                  "montants agent par agent ci-dessous."),
                                   m_readView, QStringLiteral("configDetailInputNote"));
            PayrollTextStyles::setRole(note, AppTheme::TextRole::bodySmall);
            read->addWidget(note);
        } else {
            m_rules = new PayrollComponentRulesSection(m_item, m_dataSource, m_readView);
            // The label may still be unknown here; applyCurrencyLabel() passes it on again once it
            // has been loaded.
            m_rules->setPayrollCurrencyLabel(m_payrollCurrencyLabel);
            read->addWidget(m_rules);
        }
    }
    m_activeValue = addRow(read, m_readView, QStringLiteral("Actif"), QStringLiteral("configDetailActive"));
    cardColumn->addWidget(m_readView);

    // Edit view.
    m_editView = new QWidget(card);
    auto* edit = new QVBoxLayout(m_editView);
    edit->setContentsMargins(0, 0, 0, 0);
    m_nameEdit = new QLineEdit(m_editView);
    m_nameEdit->setObjectName(QStringLiteral("configDetailNameEdit"));
    m_nameEdit->setText(text(m_item, "name"));
    edit->addWidget(labelled(m_editView, QStringLiteral("Nom *"), m_nameEdit));
    m_descEdit = PayrollWidgetParts::noteEdit(m_editView, QStringLiteral("configDetailDescriptionEdit"),
                                              text(m_item, "description"), 4);
    m_descEdit->setPlaceholderText(QStringLiteral("Expliquez à quoi sert cet élément pour l’école…"));
    edit->addWidget(labelled(m_editView, QStringLiteral("Description"), m_descEdit));
    if (m_kind == PayrollConfigKind::grade || m_kind == PayrollConfigKind::function) {
        m_referenceEdit = PlainLabel::create(QString(), m_editView, QStringLiteral("configDetailReference"));
        edit->addWidget(m_referenceEdit);
    }
    const QList<std::pair<QString, QString>> switchTexts{
        {QStringLiteral("Imposable"), QStringLiteral("configDetailTaxableSwitch")},
        {QStringLiteral("Compte dans le brut"), QStringLiteral("configDetailGrossSwitch")},
        {QStringLiteral("Compte dans le net"), QStringLiteral("configDetailNetSwitch")},
        {QStringLiteral("Assiette (hors brut)"), QStringLiteral("configDetailAssietteSwitch")},
        {QStringLiteral("Actif"), QStringLiteral("configDetailActiveSwitch")},
    };
    // All five boxes are made for every kind, so that an index of the Switch enum is valid in
    // m_switches everywhere. They are placed in the layout further down, in an order that differs
    // from the enum's.
    for (int i = 0; i < switchTexts.size(); ++i) {
        auto* box = new QCheckBox(switchTexts[i].first, m_editView);
        box->setObjectName(switchTexts[i].second);
        box->setChecked(m_initialSwitches[i]);
        m_switches << box;
    }
    if (isComponent()) {
        m_typeCombo = new QComboBox(m_editView);
        // A wheel turned over the field scrolls the form; it never changes the value.
        m_typeCombo->setFocusPolicy(Qt::StrongFocus);
        m_typeCombo->setObjectName(QStringLiteral("configDetailTypeCombo"));
        for (const auto& [label, value] : QList<std::pair<QString, QString>>{
                 {QStringLiteral("Gain"), QStringLiteral("earning")},
                 {QStringLiteral("Retenue"), QStringLiteral("deduction")},
                 {QStringLiteral("Charge employeur"), QStringLiteral("employer_contribution")}})
            m_typeCombo->addItem(label, value);
        // A stored type outside the three shows nothing and is sent back as stored.
        m_typeCombo->setCurrentIndex(m_typeCombo->findData(m_type));
        // activated is emitted for a choice by the user and not for setCurrentIndex(), so building
        // the form cannot overwrite m_type.
        connect(m_typeCombo, &QComboBox::activated, this, [this](int index) {
            const QString chosen = m_typeCombo->itemData(index).toString();
            if (chosen.isEmpty()) return;
            m_type = chosen;
            refresh();
        });
        edit->addWidget(labelled(m_editView, QStringLiteral("Type"), m_typeCombo));
        m_modeCombo = new QComboBox(m_editView);
        // A wheel turned over the field scrolls the form; it never changes the value.
        m_modeCombo->setFocusPolicy(Qt::StrongFocus);
        m_modeCombo->setObjectName(QStringLiteral("configDetailModeCombo"));
        for (const auto& [label, value] :
             QList<std::pair<QString, QString>>{{QStringLiteral("Montant fixe"), QStringLiteral("fixed")},
                                                {QStringLiteral("Formule"), QStringLiteral("formula")},
                                                {QStringLiteral("Saisie manuelle"), QStringLiteral("input")}})
            m_modeCombo->addItem(label, value);
        // findData() gives -1 for a value outside the three, which leaves the combo blank while
        // m_calculationType keeps its value until a mode is chosen.
        m_modeCombo->setCurrentIndex(m_modeCombo->findData(m_calculationType));
        connect(m_modeCombo, &QComboBox::activated, this, [this](int index) {
            const QString chosen = m_modeCombo->itemData(index).toString();
            if (chosen.isEmpty()) return;
            m_calculationType = chosen;
            // The chosen mode decides whether the formula box shows, and refresh() also creates
            // the builder the first time it is needed.
            refresh();
        });
        edit->addWidget(labelled(m_editView, QStringLiteral("Mode de calcul"), m_modeCombo));
        edit->addWidget(m_switches[taxable]);
        m_categoryCombo =
            PayrollWidgetParts::groupCombo(m_editView, QStringLiteral("configDetailCategoryCombo"), m_componentGroups,
                                           m_category, [this](std::optional<QString> group) {
                                               m_category = std::move(group);
                                               refresh();
                                           });
        edit->addWidget(labelled(m_editView, QStringLiteral("Catégorie de regroupement"), m_categoryCombo));
        edit->addWidget(m_switches[gross]);
        edit->addWidget(m_switches[net]);
        edit->addWidget(m_switches[assiette]);
        // Stays an empty container until refresh() puts the formula builder into it.
        m_formulaBox = new QWidget(m_editView);
        auto* formulaLayout = new QVBoxLayout(m_formulaBox);
        formulaLayout->setContentsMargins(0, 0, 0, 0);
        edit->addWidget(m_formulaBox);
    } else {
        // Indices 0 to 3, taxable to assiette, concern components only. These boxes are in no
        // layout for the other kinds, so without hide() they would appear on top of each other in
        // the corner of the edit view.
        for (int i = taxable; i < active; ++i) m_switches[i]->hide();
    }
    edit->addWidget(m_switches[active]);
    cardColumn->addWidget(m_editView);
    column->addWidget(card);

    // Companion of a manual-input component: the way to the mass entry of its amounts.
    if (isComponent() && calculationModeOf(m_item) == CalculationMode::input) {
        // Built or left out once, from the stored record: choosing another mode in the form
        // neither adds nor removes this card while the page lives.
        auto* panelCard = new QFrame(body);
        panelCard->setObjectName(QStringLiteral("configDetailManualCard"));
        panelCard->setStyleSheet(
            QStringLiteral("QFrame#configDetailManualCard { border: 1px solid %1; border-radius: 12px; }")
                .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.2))));
        auto* panelColumn = new QVBoxLayout(panelCard);
        panelColumn->addWidget(new PayrollComponentManualAgentsPanel(
            text(m_item, "name"), [this] { setShowMassEntry(true); }, panelCard));
        column->addWidget(panelCard);
    }

    // Companion of a grade or a function.
    if (m_kind == PayrollConfigKind::grade || m_kind == PayrollConfigKind::function) {
        m_linked = new PayrollLinkedComponentsCard(
            m_kind, m_item, m_degreeSchoolId, m_dataSource,
            [this] {
                // Copied before the call for the same reason as the back callback: the host may
                // replace this page in answer to it.
                const auto onSaved = m_onSaved;
                if (onSaved) onSaved();
            },
            body);
        m_linked->setPayrollCurrencyLabel(m_payrollCurrencyLabel);
        column->addWidget(m_linked);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    m_scroll = scroll;
    // While the mass entry stands in place of the detail, the back action returns to the detail
    // (not while a save of the grid runs).
    m_massEntryBack = new NestedBackScope(this, [this] {
        if (m_massEntry && !m_massEntry->isApplying()) setShowMassEntry(false);
        return true;
    });

    // These calls come after the whole widget tree is built, as they write to labels and buttons
    // of both views without testing the common ones for null.
    refreshReadView();
    applyCurrencyLabel();
    refresh();

    FirstShow::call(this, [this] {
        // The zero timer starts the requests on a later pass of the event loop instead of inside
        // the call that reports the first show. The three run side by side and none waits for
        // another.
        QTimer::singleShot(0, this, [this] {
            if (m_rules) QCoro::connect(m_rules->load(), this, [] {});
            if (m_linked) QCoro::connect(m_linked->load(), this, [] {});
            QCoro::connect(loadPayrollCurrency(), this, [] {});
        });
    });
}

PayrollConfigDetail::~PayrollConfigDetail() = default;

void PayrollConfigDetail::setShowMassEntry(bool show) {
    // m_massEntry doubles as the state: non-null means the grid is open. A second call with the
    // same value does nothing, so no second page is created and no null pointer is deleted.
    if (show == (m_massEntry != nullptr)) return;
    if (show) {
        // Judged by the stored record, not by the mode chosen in the form, so an unsaved switch to
        // manual input does not open the grid.
        if (!isComponent() || calculationModeOf(m_item) != CalculationMode::input) return;
        // The close callback goes through a zero timer, so the page is not taken down while its
        // own code is still running. The currency label passed is the host's, else the loaded one,
        // which may still be unknown.
        m_massEntry = new PayrollManualMassEntryPage(
            m_degreeSchoolId, text(m_item, "code"), text(m_item, "name"), m_dataSource,
            [this] { QTimer::singleShot(0, this, [this] { setShowMassEntry(false); }); },
            m_hostCurrencyLabel ? m_hostCurrencyLabel : m_payrollCurrencyLabel, this);
        // The grid joins the root layout, which the constructor creates as a QVBoxLayout, hence
        // the cast. The header and the scroll area are hidden and not destroyed, so input in the
        // edit form is still there on return.
        static_cast<QVBoxLayout*>(layout())->addWidget(m_massEntry, 1);
        m_header->hide();
        m_scroll->hide();
    } else {
        // Deletion waits for the event loop, while the pointer is cleared at once, so the page
        // counts as closed for any call made in between.
        m_massEntry->deleteLater();
        m_massEntry = nullptr;
        m_header->show();
        m_scroll->show();
    }
    // The back scope works only while the grid is open; left enabled, it would keep catching the
    // back action on the plain detail.
    m_massEntryBack->setEnabled(show);
}

std::optional<QString> PayrollConfigDetail::recordId() const { return idOf(m_item); }

QString PayrollConfigDetail::title() const {
    const QString code = text(m_item, "code");
    const QString name = text(m_item, "name");
    // With code "A1" and name "Prime" the title is "A1 — Prime"; with one of them it is that one
    // alone, and with neither it is empty. Both go in through a single arg() call, so a "%2"
    // inside the code is not replaced by the name.
    if (!code.isEmpty() && !name.isEmpty()) return QStringLiteral("%1 — %2").arg(code, name);
    return name.isEmpty() ? code : name;
}

void PayrollConfigDetail::setEditing(bool editing) {
    // While a save runs the view cannot be switched: save() decides which one follows, the read
    // view on success and the form on failure.
    if (m_saving) return;
    m_editing = editing;
    refresh();
}

// Draws from m_item and not from the edit controls, so unsaved input never shows here. It has to
// run after each change to m_item, as save() does.
void PayrollConfigDetail::refreshReadView() {
    // The cast holds because the constructor stores an ElidingLabel in m_title.
    static_cast<ElidingLabel*>(m_title)->setFullText(title());
    const QString description = text(m_item, "description");
    m_description->setText(description.isEmpty() ? QStringLiteral("Aucune description. Modifiez pour en ajouter une.")
                                                 : description);
    m_codeValue->setText(orDash(text(m_item, "code")));
    m_nameValue->setText(orDash(text(m_item, "name")));
    if (isComponent()) {
        // In words: the stored codes ("earning", "input") are the server's, not the user's.
        m_typeValue->setText(orDash(typeLabel(text(m_item, "type"))));
        m_calcValue->setText(orDash(calcLabel(text(m_item, "calculation_type"))));
        m_taxableValue->setText(isTaxable(m_item) ? QStringLiteral("Oui") : QStringLiteral("Non"));
        const QString category = text(m_item, "category");
        m_categoryValue->setText(category.isEmpty() ? QStringLiteral("—") : componentCategoryLabel(category, m_componentGroups));
        // The row is hidden for a manual-input component only; a fixed one keeps it, with a dash
        // when it has no formula.
        m_formulaRow->setVisible(calculationModeOf(m_item) != CalculationMode::input);
        m_formulaValue->setText(orDash(currentFormula(m_item)));
    }
    m_activeValue->setText(isActive(m_item) ? QStringLiteral("Oui") : QStringLiteral("Non"));
}

void PayrollConfigDetail::applyCurrencyLabel() {
    // The line is rebuilt in full because this method runs at construction and again when the
    // label arrives: it ends in "ci-dessous." without a currency and in "ci-dessous (en X)." with
    // a label X.
    if (m_referenceEdit) {
        QString line =
            m_kind == PayrollConfigKind::grade
                ? QStringLiteral("Référentiel grade. Les montants des composants liés se personnalisent ci-dessous")
                : QStringLiteral("Référentiel fonction. Les montants des composants liés se personnalisent ci-dessous");
        if (m_payrollCurrencyLabel) line += QStringLiteral(" (en %1)").arg(*m_payrollCurrencyLabel);
        m_referenceEdit->setText(line + u'.');
    }
    if (m_rules) m_rules->setPayrollCurrencyLabel(m_payrollCurrencyLabel);
    if (m_linked) m_linked->setPayrollCurrencyLabel(m_payrollCurrencyLabel);
}

// Brings the widgets in line with m_editing, m_saving and m_calculationType. Apart from creating
// the builder once, it only reads state, so it can be called after any change and as often as
// needed.
void PayrollConfigDetail::refresh() {
    m_readView->setVisible(!m_editing);
    m_editView->setVisible(m_editing);
    m_edit->setVisible(!m_editing);
    m_close->setVisible(m_editing);
    m_save->setVisible(m_editing);
    // setEditing() ignores a click during a save, so the button is disabled to show it. A second
    // save is stopped at the top of save().
    m_close->setEnabled(!m_saving);
    m_saveRing->setBusy(m_saving);
    if (isComponent()) {
        const bool formula = m_calculationType == u"formula";
        m_formulaBox->setVisible(m_editing && formula);
        // The builder is created on first need and then kept, so a switch to another mode and back
        // keeps its content. It starts from m_formula and reports each change back there, so
        // save() reads m_formula even when the builder is hidden or was never created.
        if (m_editing && formula && !m_builder) {
            // An empty formula counts as invalid here; saving one still sends no version.
            m_builder = new PayrollFormulaBuilder(m_formula, m_formulaVariables, false, m_formulaBox);
            connect(m_builder, &PayrollFormulaBuilder::changed, this, [this](const QString& t) { m_formula = t; });
            connect(m_builder, &PayrollFormulaBuilder::validationChanged, this,
                    [this](const PayrollFormulaValidation& v) { m_formulaValid = v.isValid; });
            m_formulaBox->layout()->addWidget(m_builder);
        }
    }
}

QCoro::Task<> PayrollConfigDetail::loadPayrollCurrency() {
    if (m_hostCurrencyLabel) co_return;
    QPointer self(this);
    std::optional<QString> label = co_await PayrollLoads::payrollCurrencyLabel(m_dataSource, m_degreeSchoolId);
    // The page may be gone after the wait, so self is tested before a member is touched. Without a
    // label the texts stay as they are, with no currency.
    if (!self || !label) co_return;
    m_payrollCurrencyLabel = std::move(label);
    applyCurrencyLabel();
}

// Checks the formula, marks the page busy, sends the fields, adds a formula version if the formula
// changed, and only then updates m_item. An exit after m_saving is set must clear it and call
// refresh(), unless the page is gone; otherwise the form stays locked.
QCoro::Task<> PayrollConfigDetail::save() {
    if (m_saving) co_return;
    const std::optional<QString> id = recordId();
    if (!id) co_return;
    // An emptied formula is neither checked nor sent: the tests below require a non-empty text, so
    // clearing the field adds no version and leaves the stored one in place.
    const QString formula = m_formula.trimmed();
    // Compared in their written-back form, so a difference of spacing alone adds no version.
    const QString before = serializeFormulaTokens(parseFormulaExpression(currentFormula(m_item).trimmed()));
    // With "A*2" stored, typing "A * 2" gives the same written-back form and no version, while "A
    // * 3" differs and gives one. A component without a stored formula gets a version from the
    // first one typed.
    const bool newVersion =
        isComponent() && !formula.isEmpty() && serializeFormulaTokens(parseFormulaExpression(formula)) != before;
    // A changed formula becomes a version whatever the mode, so an invalid one is refused in
    // every mode, not only while the formula mode is chosen.
    if (isComponent() && !formula.isEmpty() && !m_formulaValid && (m_calculationType == u"formula" || newVersion)) {
        SnackBar::show(this, QStringLiteral("Corrigez la formule avant d’enregistrer."));
        co_return;
    }
    QPointer self(this);
    // Set before the first wait, so a click that arrives while the request runs finds it and
    // returns.
    m_saving = true;
    refresh();

    // A copy of the record the form is compared with; m_item itself stays untouched until the
    // server has accepted everything.
    const JsonObject stored = m_item;
    const auto flag = [&](int index, std::string_view key) {
        return flagToSend(stored, key, m_switches[index]->isChecked(), m_initialSwitches[index]);
    };
    JsonObject fields;
    // A field the record lacks and the person left as the form showed it is not sent: its default
    // was never theirs to write.
    const auto put = [&](std::string_view key, Json value, bool touched) {
        // For a record without is_taxable, an untouched box gives null and touched false, so the
        // key is left out; a ticked box is touched and goes. A field the record does hold is put
        // in either way.
        if (touched || !JsonParse::field(stored, key).is_null()) fields[key] = std::move(value);
    };
    const auto putFlag = [&](int index, std::string_view key) {
        put(key, flag(index, key), m_switches[index]->isChecked() != m_initialSwitches[index]);
    };
    fields["name"] = JsonValue::fromQString(m_nameEdit->text().trimmed());
    const QString description = m_descEdit->toPlainText().trimmed();
    // A description the person emptied still goes when the record has one, because put() finds the
    // stored value. With none stored and none typed, nothing is added.
    put("description", JsonValue::fromQString(description), !description.isEmpty());
    if (isComponent()) {
        // Links to grades, functions and staff categories (amount_source, applies_*) are not
        // edited here and not sent: the server keeps them.
        fields["type"] = JsonValue::fromQString(m_type);
        // The mode goes when the person chose another: a stored one read as the same stays as it is.
        if (m_calculationType != calculationModeText(stored))
            fields["calculation_type"] = JsonValue::fromQString(calculationTypeToSend(stored, m_calculationType));
        // No group is written as an explicit null and not left out, so that removing a group
        // differs from not mentioning it.
        fields["category"] = m_category ? Json(JsonValue::fromQString(*m_category)) : Json(nullptr);
        putFlag(active, "is_active");
        putFlag(taxable, "is_taxable");
        putFlag(gross, "counts_toward_gross");
        putFlag(net, "counts_toward_net");
        putFlag(assiette, "is_assiette");
    } else {
        putFlag(active, "is_active");
    }

    // Copied, like the key, the kind and the school below, so that the steps after a wait do not
    // read them from a page that may be gone.
    const PayrollRemoteDataSource remote = m_dataSource;
    const PayrollConfigKind kind = m_kind;
    const QString recordKey = *id;
    JsonObject answer;
    try {
        // Only what the person changed goes, checked against the record as the server holds it now.
        using F = PayrollRecordEdit::Family;
        // Component is the starting value and each other kind replaces it; a kind added later
        // needs its own line here, or its records are saved as components.
        F family = F::component;
        if (kind == PayrollConfigKind::grade) family = F::grade;
        if (kind == PayrollConfigKind::function) family = F::function;
        if (kind == PayrollConfigKind::category) family = F::staffCategory;
        const QString school = m_degreeSchoolId;
        const std::optional<JsonObject> saved =
            co_await PayrollRecordEdit::save(this, remote, family, school, recordKey, stored, fields);
        if (!self) co_return;
        // No record came back, yet nothing was thrown: the form stays open with its input, m_item
        // is not changed and no message is shown from here.
        if (!saved) {
            m_saving = false;
            refresh();
            co_return;
        }
        answer = *saved;
        // The version is sent only after the record was accepted, so a refused edit does not leave
        // a new formula behind.
        if (newVersion) {
            co_await remote.createFormulaVersion(recordKey, formula);
            // The answer dates from before the version was created, so the new entry is put in
            // front by hand, where currentFormula() looks. An answer listing [v1] becomes [new,
            // v1]; one without a list gets the new entry alone.
            JsonArray versions;
            JsonObject fresh;
            fresh["expression"] = JsonValue::fromQString(formula);
            fresh["version"] = "new";
            versions.push_back(fresh);
            if (const JsonArray* own = JsonParse::asListOrNull(JsonParse::field(answer, "formula_versions")))
                for (const Json& v : *own) versions.push_back(v);
            answer["formula_versions"] = versions;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // m_editing stays true, so after an error the form remains open with what was typed and
        // the person can try again.
        m_saving = false;
        refresh();
        if (isVisible()) SnackBar::error(this, UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    // Merged key by key: a field the answer does not carry keeps its value, whereas replacing
    // m_item by the answer would drop it.
    for (const auto& entry : answer) m_item[entry.key()] = entry.value();
    m_editing = false;
    m_saving = false;
    // The form's formula follows the merged record; when that has none, the text in m_formula
    // stays as it is.
    if (const QString merged = currentFormula(m_item); !merged.isEmpty()) m_formula = merged;
    refreshReadView();
    refresh();
    // The host may delete this page in the callback. It therefore runs from a copy and after the
    // last write to a member, and self is tested again before the message.
    const auto onSaved = m_onSaved;
    if (onSaved) onSaved();
    if (self && isVisible()) SnackBar::show(this, QStringLiteral("Enregistré"));
}
