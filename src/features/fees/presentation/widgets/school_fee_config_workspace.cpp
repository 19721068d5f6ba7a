/*
 * Shows the tranches of one fee type as tabs and lets the user enter one amount per level and
 * option for the selected tranche. Loads fill member state, then refresh() redraws the widgets
 * from it, so handlers change state first and redraw afterwards. Control runs from bootstrap() to
 * the structure and tranche loads, then to the per-tranche counts and finally to the selection
 * that fills the grid. Because coroutines can overlap, loads of tranches, counts and amounts take
 * a number from a counter and drop their answer when a newer request has started. A QPointer tells
 * them whether the widget still exists after a wait.
 */
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"

#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"
#include "features/fees/presentation/utils/fee_dates.h"
#include "features/fees/presentation/widgets/fee_amounts_model.h"
#include "features/fees/presentation/widgets/fee_tranche_add_panel.h"
#include "features/fees/presentation/widgets/fee_tranche_edit_panel.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "core/navigation/write_in_flight.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/mnemonics.h"
#include "core/utils/responsive_helper.h"
#include "core/utils/signal_wait.h"
#include "core/utils/static_text.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"


#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Shared by the count reads and the selection read. The selection may reuse records fetched for
// the counts, so both must ask for the same relations.
constexpr StaticText kAmountRelations = u"schoolYear,paymentInstallment,degreeSchool,option,level";

// The amount fields commit on every key, so the card's count follows the typing.
class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("amountEditor"));
        editor->setPlaceholderText(QStringLiteral("0"));
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // What is typed stays, marked when it does not read; the save names the cells to correct.
        NumericField::attach(editor, FeeAmountsModel::amountSpec(), NumericField::Typing::keepAsTyped);
        // createEditor() is const while emitting commitData() needs a non-const delegate, hence
        // the cast. textEdited fires for typing but not for setText(), so text written by
        // setEditorData() does not commit itself back.
        auto* self = const_cast<AmountDelegate*>(this);
        QObject::connect(editor, &QLineEdit::textEdited, self, [self, editor] { emit self->commitData(editor); });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // A commit on each key makes the model announce a change, which brings the view back here
        // while the user is still typing. Setting identical text again would send the cursor to
        // the end of the field.
        if (line->text() != text) line->setText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The raw text goes to the model unparsed, so text that does not read as an amount still
        // reaches it and can be counted by invalidCount().
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
};

QToolButton* iconButton(const QString& name, const QString& icon, const QString& tooltip, QWidget* parent,
                        const QColor& colour = QColor()) {
    return HomeIconButton::create(name, icon, tooltip, {}, parent, colour);
}

QLabel* mutedLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text matters because this label also shows error messages, which must not be
    // interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().secondaryText);
    label->setPalette(palette);
    return label;
}

bool sameLevel(const ClassInstallmentModel& record, const LevelModel& level) {
    // Matching goes from the plain foreign key to the embedded level's id, then to its uuid. The
    // uuids count only when both sides have one, so two missing uuids are not a match.
    if (record.levelId == level.id) return true;
    if (!record.level) return false;
    if (record.level->id == level.id) return true;
    return record.level->uuid && level.uuid && *record.level->uuid == *level.uuid;
}

bool sameOption(const ClassInstallmentModel& record, const OptionModel& option) {
    // Same three steps as sameLevel(). For example, a record with optionId 0 and an embedded
    // option of id 7 still matches option 7 through the second test.
    if (record.optionId == option.id) return true;
    if (!record.option) return false;
    if (record.option->id == option.id) return true;
    return record.option->uuid && option.uuid && *record.option->uuid == *option.uuid;
}

}  // namespace

// The order matters: the model exists before buildBody() hands it to the view, the layout exists
// before the build methods add to it through layout(), and bootstrap() comes last because it runs
// at once up to its first wait and already redraws the widgets.
SchoolFeeConfigWorkspace::SchoolFeeConfigWorkspace(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_amountsModel(new FeeAmountsModel(this)) {
    setObjectName(QStringLiteral("schoolFeeConfigWorkspace"));
    m_amountsModel->setReadOnly(m_inputs.readOnly);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildHeader();
    buildBody();
    connect(m_amountsModel, &FeeAmountsModel::amountsChanged, this, &SchoolFeeConfigWorkspace::refreshAmountsCard);
    bootstrap();
}

SchoolFeeConfigWorkspace::~SchoolFeeConfigWorkspace() = default;

void SchoolFeeConfigWorkspace::setInputs(Inputs inputs) {
    // Compared before the move replaces m_inputs. A different fee type restarts all loads; with
    // the same one, the new inputs are only redrawn and the loaded tranches, selection and typed
    // amounts stay.
    const bool other = inputs.feeType.apiRouteId() != m_inputs.feeType.apiRouteId();
    m_inputs = std::move(inputs);
    m_amountsModel->setReadOnly(m_inputs.readOnly);
    if (other)
        bootstrap();
    else
        refresh();
}

QTableView* SchoolFeeConfigWorkspace::createAmountsView(FeeAmountsModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QStringLiteral("amountsView"));
    view->setModel(model);
    // A view does not take ownership of its delegate, so the delegate is parented to the view to
    // be destroyed with it.
    view->setItemDelegateForColumn(FeeAmountsModel::AmountColumn, new AmountDelegate(view));
    // With all triggers on, a single click or a move of the current cell opens the amount editor,
    // without a double click.
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(36);
    view->horizontalHeader()->setSectionResizeMode(FeeAmountsModel::LabelColumn, QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(FeeAmountsModel::AmountColumn, QHeaderView::Fixed);
    view->setColumnWidth(FeeAmountsModel::AmountColumn, 160);
    return view;
}

// The bound is exclusive: 719 is compact, 720 is not.
bool SchoolFeeConfigWorkspace::isCompactWidth(double windowWidth) { return windowWidth < 720; }

bool SchoolFeeConfigWorkspace::isCompactLayout() const {
    return ResponsiveHelper::isMobile(this) || isCompactWidth(ResponsiveHelper::windowWidth(this));
}

QList<PaymentInstallmentModel> SchoolFeeConfigWorkspace::sortedByStart(QList<PaymentInstallmentModel> tranches) {
    const auto day = [](const PaymentInstallmentModel& t) {
        // A start date that is missing or does not parse counts as 1 January 2100, which puts the
        // tranche after those with earlier dates instead of first.
        return FeeDates::parse(t.startDate).value_or(QDate(2100, 1, 1));
    };
    // The stable sort keeps the received order for equal days. Starts of 5 January, unreadable and
    // 3 January come out as 3 January, 5 January, unreadable.
    std::stable_sort(tranches.begin(), tranches.end(),
                     [&day](const auto& a, const auto& b) { return day(a) < day(b); });
    return tranches;
}

// Returns a pointer into records, or null when no record fits both level and option. It is valid
// only while that list lives unchanged. With duplicates the first record in the list wins.
const ClassInstallmentModel* SchoolFeeConfigWorkspace::findExisting(const LevelModel& level, const OptionModel& option,
                                                                    const QList<ClassInstallmentModel>& records) {
    for (const ClassInstallmentModel& record : records)
        if (sameLevel(record, level) && sameOption(record, option)) return &record;
    return nullptr;
}

QList<FeeClassCombination> SchoolFeeConfigWorkspace::combinations() const {
    // Built afresh from the structure members on each call, so it reflects them even before the
    // model has been given the result.
    return FeeClassCombinations::build(m_classCombinations, m_levels, m_options);
}

QHash<QString, double> SchoolFeeConfigWorkspace::amountsFor(const QList<ClassInstallmentModel>& records) const {
    QHash<QString, double> out;
    // Goes through the model's own combinations so that the keys are those of the grid. A
    // combination without a record gets 0.0 rather than being left out.
    for (const FeeClassCombination& c : m_amountsModel->combinations()) {
        const ClassInstallmentModel* found = findExisting(c.level, c.option, records);
        out.insert(c.key, found ? found->amountAsDouble() : 0.0);
    }
    return out;
}

int SchoolFeeConfigWorkspace::configuredFrom(const QList<ClassInstallmentModel>& records) const {
    int n = 0;
    // Counts combinations, not records, so duplicate records or records for classes outside the
    // structure cannot inflate the number. With three combinations, one at 500, one at 0 and one
    // without a record, the result is 1.
    for (const FeeClassCombination& c : combinations()) {
        const ClassInstallmentModel* found = findExisting(c.level, c.option, records);
        n += found && found->amountAsDouble() > 0 ? 1 : 0;
    }
    return n;
}

bool SchoolFeeConfigWorkspace::matchesSelected(const PaymentInstallmentModel& tranche) const {
    // False when nothing is selected. Either identifier is enough, so a freshly read copy of the
    // selected tranche is still recognised after a reload.
    return m_selected && (m_selected->id == tranche.id || m_selected->apiRouteId() == tranche.apiRouteId());
}

QString SchoolFeeConfigWorkspace::degreeSchoolApiId() const {
    return m_inputs.degreeSchool ? m_inputs.degreeSchool->apiRouteId() : QString();
}

// ---- screen -------------------------------------------------------------------------------

void SchoolFeeConfigWorkspace::buildHeader() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("workspaceHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(header);
    m_back = iconButton(QStringLiteral("workspaceBackButton"), QStringLiteral("arrow_back"), QStringLiteral("Retour"),
                        header);
    row->addWidget(m_back);
    auto* texts = new QVBoxLayout;
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("workspaceTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("workspaceSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_edit = iconButton(QStringLiteral("workspaceEditButton"), QStringLiteral("edit"),
                        QStringLiteral("Modifier le type de frais"), header);
    m_delete = iconButton(QStringLiteral("workspaceDeleteButton"), QStringLiteral("delete"),
                          QStringLiteral("Supprimer"), header, AppTheme::current().error);
    row->addWidget(m_edit);
    row->addWidget(m_delete);
    // Relies on the constructor having installed the vertical layout. The header must be added
    // before the body to stand above it.
    layout()->addWidget(header);
    // The callbacks are looked up in m_inputs at click time, so those brought by setInputs() take
    // effect without reconnecting. An empty callback makes the click do nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_inputs.onBack) m_inputs.onBack();
    });
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_inputs.onEdit) m_inputs.onEdit();
    });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_inputs.onDelete) m_inputs.onDelete();
    });
}

void SchoolFeeConfigWorkspace::buildBody() {
    m_bodyStack = new QStackedWidget(this);
    layout()->addWidget(m_bodyStack);
    // QLayout::addWidget() takes no stretch, so it is set afterwards. The cast holds because the
    // constructor creates a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(m_bodyStack, 1);

    auto* loading = new LoadingIndicator(m_bodyStack);
    loading->setObjectName(QStringLiteral("workspaceLoading"));
    // The order of the addWidget() calls fixes the page numbers refresh() uses: 0 for loading, 1
    // for the error, 2 for the content. A page inserted between them would shift those numbers.
    m_bodyStack->addWidget(loading);

    auto* failed = new QWidget(m_bodyStack);
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->addStretch(1);
    m_errorLabel = mutedLabel(QStringLiteral("workspaceError"), failed);
    failedLayout->addWidget(m_errorLabel);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), failed);
    retry->setObjectName(QStringLiteral("workspaceRetryButton"));
    failedLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failedLayout->addStretch(1);
    m_bodyStack->addWidget(failed);
    // Retrying runs the whole bootstrap, not just the part that failed, and the new boot number
    // makes an older run's failure irrelevant.
    connect(retry, &QPushButton::clicked, this, [this] { bootstrap(); });

    auto* content = new QWidget(m_bodyStack);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    auto* bar = new QHBoxLayout;
    auto* tranchesLabel = new QLabel(QStringLiteral("Tranches"), content);
    QFont bold = tranchesLabel->font();
    bold.setBold(true);
    tranchesLabel->setFont(bold);
    bar->addWidget(tranchesLabel, 1);
    m_addToggle = new QPushButton(content);
    m_addToggle->setObjectName(QStringLiteral("trancheAddToggle"));
    m_addToggle->setFlat(true);
    bar->addWidget(m_addToggle);
    column->addLayout(bar);
    connect(m_addToggle, &QPushButton::clicked, this, [this] {
        if (m_addPanelOpen)
            closeAddPanel();
        else
            openAddPanel();
    });

    m_addPanel = new FeeTrancheAddPanel([this] { closeAddPanel(); }, [this] { submitAddDrafts(); }, content);
    m_addPanel->hide();
    column->addWidget(m_addPanel);
    m_editPanel = new FeeTrancheEditPanel([this] { closeInlineEdit(); }, [this] { saveInlineEdit(); }, content);
    m_editPanel->hide();
    column->addWidget(m_editPanel);

    m_emptyLabel = mutedLabel(QStringLiteral("tranchesEmptyLabel"), content);
    // Overrides the centring from mutedLabel(), because this text stands in the place of the tabs.
    m_emptyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_emptyLabel);
    m_tabs = new QTabBar(content);
    m_tabs->setObjectName(QStringLiteral("trancheTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setUsesScrollButtons(true);
    column->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Rebuilding or moving the tabs in code also emits this signal, so m_syncingTabs keeps
        // those changes from starting loads. The index is -1 once the bar is empty.
        if (m_syncingTabs || index < 0 || index >= m_installments.size()) return;
        const PaymentInstallmentModel& tranche = m_installments[index];
        if (!m_selected || m_selected->id != tranche.id) {
            m_justRead.clear();  // a tab chosen later asks for its amounts as they are now
            selectInstallment(tranche, false);
        }
    });

    // The amounts of the selected tranche.
    m_noSelection = mutedLabel(QStringLiteral("amountsNoSelection"), content);
    // This label, the amounts loader, the no-combination label and the grid each take stretch 1,
    // as refreshAmountsCard() shows exactly one of them at a time and that one fills the space
    // left.
    column->addWidget(m_noSelection, 1);
    m_card = new QFrame(content);
    static_cast<QFrame*>(m_card)->setFrameShape(QFrame::StyledPanel);
    // While its amounts are on the wire the card's actions wait: one save per press, whatever the clicks.
    WriteInFlight::markForm(m_card);
    auto* card = new QVBoxLayout(m_card);
    auto* cardTop = new QHBoxLayout;
    auto* cardTexts = new QVBoxLayout;
    m_cardTitle = new QLabel(m_card);
    m_cardTitle->setObjectName(QStringLiteral("trancheCardTitle"));
    m_cardTitle->setTextFormat(Qt::PlainText);
    m_cardTitle->setFont(bold);
    m_cardInfo = new QLabel(m_card);
    m_cardInfo->setObjectName(QStringLiteral("trancheCardInfo"));
    m_cardInfo->setTextFormat(Qt::PlainText);
    cardTexts->addWidget(m_cardTitle);
    cardTexts->addWidget(m_cardInfo);
    cardTop->addLayout(cardTexts, 1);
    m_cardEdit =
        iconButton(QStringLiteral("trancheEditButton"), QStringLiteral("edit"), QStringLiteral("Modifier"), m_card);
    m_cardDelete = iconButton(QStringLiteral("trancheDeleteButton"), QStringLiteral("delete"),
                              QStringLiteral("Supprimer"), m_card, AppTheme::current().error);
    cardTop->addWidget(m_cardEdit);
    cardTop->addWidget(m_cardDelete);
    card->addLayout(cardTop);
    // The tranche's actions go to a second line on a phone rather than cutting their labels.
    m_cardActions = new QWidget(m_card);
    auto* actions = new FlowLayout(m_cardActions, 6);
    actions->setContentsMargins(0, 0, 0, 0);
    m_fillAll = new QPushButton(QStringLiteral("Remplir tout"), m_cardActions);
    m_fillAll->setObjectName(QStringLiteral("fillAllButton"));
    m_copy = new QPushButton(QStringLiteral("Copier"), m_cardActions);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_save = new QPushButton(QStringLiteral("Enregistrer"), m_cardActions);
    m_save->setObjectName(QStringLiteral("saveAmountsButton"));
    m_save->setDefault(true);
    m_saveRing = new BusyButtonRing(m_save, 18, 2.0);
    actions->addWidget(m_fillAll);
    actions->addWidget(m_copy);
    actions->addWidget(m_save);
    card->addWidget(m_cardActions);
    column->addWidget(m_card);
    connect(m_cardEdit, &QToolButton::clicked, this, [this] {
        if (m_selected) openInlineEdit(*m_selected);
    });
    connect(m_cardDelete, &QToolButton::clicked, this, [this] {
        if (m_selected) deleteInstallment(*m_selected);
    });
    connect(m_fillAll, &QPushButton::clicked, this, [this] { promptFillAll(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { copyFromOtherInstallment(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveAmounts(); });

    auto* amountsLoading = new LoadingIndicator(content);
    amountsLoading->setObjectName(QStringLiteral("amountsLoading"));
    m_amountsLoading = amountsLoading;
    column->addWidget(m_amountsLoading, 1);
    m_noCombination = mutedLabel(QStringLiteral("amountsNoCombination"), content);
    m_noCombination->setText(QStringLiteral("Aucune combinaison niveau × option pour cette section."));
    column->addWidget(m_noCombination, 1);
    m_amountsView = createAmountsView(m_amountsModel, content);
    column->addWidget(m_amountsView, 1);
    connect(m_amountsView, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Only a click on the amount cell of a level's header row offers to fill the whole level.
        // Clicks on ordinary amount cells are left to the cell editor, and a user who cannot write
        // gets no prompt.
        if (!canWrite() || index.column() != FeeAmountsModel::AmountColumn || !m_amountsModel->isHeaderRow(index.row()))
            return;
        const qint64 levelId = index.data(FeeAmountsModel::LevelIdRole).toLongLong();
        // The click lies in the amount column, so the level's name is taken from the label column
        // of the same row.
        promptFillLevel(levelId, m_amountsModel->index(index.row(), FeeAmountsModel::LabelColumn).data().toString());
    });
    m_bodyStack->addWidget(content);
}

void SchoolFeeConfigWorkspace::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = isCompactLayout();
    m_addPanel->setCompact(compact);
    m_editPanel->setCompact(compact);
    // The add panel may use 42% of the window height but is never capped below 160, so the
    // tranches under it keep some room. A window 805 high gives 338; one 300 high would give 126
    // and gets 160.
    if (const QWidget* w = window()) m_addPanel->setMaximumHeight(std::max(160, int(w->height() * 0.42)));
}

// Redraws everything from the current state and starts no load, so it can be called after any
// change, in any number.
void SchoolFeeConfigWorkspace::refresh() {
    refreshHeader();
    // The loading and error pages appear only while there are no tranches to show. A later reload,
    // or one that fails, leaves the tabs and the grid on screen. Loading is tested first, so a
    // retry hides the former error.
    if (m_loading && m_installments.isEmpty()) {
        m_bodyStack->setCurrentIndex(0);
        return;
    }
    if (m_error && m_installments.isEmpty()) {
        m_errorLabel->setText(*m_error);
        m_bodyStack->setCurrentIndex(1);
        return;
    }
    m_bodyStack->setCurrentIndex(2);
    m_addToggle->setVisible(canWrite());
    m_addToggle->setText(m_addPanelOpen ? QStringLiteral("Fermer") : QStringLiteral("Ajouter"));
    m_addToggle->setIcon(AppIcons::icon(m_addPanelOpen ? QStringLiteral("close") : QStringLiteral("add")));
    m_addPanel->setVisible(canWrite() && m_addPanelOpen);
    // The edit panel has no separate open flag: it counts as open while it holds a tranche.
    m_editPanel->setVisible(canWrite() && m_editPanel->tranche().has_value());
    m_emptyLabel->setVisible(m_installments.isEmpty());
    m_emptyLabel->setText(m_inputs.readOnly ? QStringLiteral("Aucune tranche définie pour ce type de frais.")
                                            : QStringLiteral("Aucune tranche. Appuyez sur « Ajouter » pour en créer."));
    refreshTabs();
    refreshAmountsCard();
}

void SchoolFeeConfigWorkspace::refreshHeader() {
    m_title->setText(m_inputs.readOnly ? m_inputs.feeType.title
                                       : QStringLiteral("Configurer : ") + m_inputs.feeType.title);
    QStringList parts;
    // The fee type's own school and year come first; those of the inputs only fill in when the fee
    // type carries none.
    const QString school = m_inputs.feeType.degreeSchool
                               ? m_inputs.feeType.degreeSchool->title
                               : (m_inputs.degreeSchool ? m_inputs.degreeSchool->title : QString());
    const QString year = m_inputs.feeType.schoolYear ? m_inputs.feeType.schoolYear->title
                                                     : (m_inputs.schoolYear ? m_inputs.schoolYear->title : QString());
    // Blank titles are skipped before joining, so the separator never stands alone. With neither
    // title the subtitle is hidden.
    if (!school.trimmed().isEmpty()) parts << school;
    if (!year.trimmed().isEmpty()) parts << year;
    m_subtitle->setText(parts.join(QStringLiteral(" · ")));
    m_subtitle->setVisible(!parts.isEmpty());
    m_edit->setVisible(canWrite());
    m_edit->setEnabled(static_cast<bool>(m_inputs.onEdit));
    m_delete->setVisible(canWrite());
}

void SchoolFeeConfigWorkspace::refreshTabs() {
    m_tabs->setVisible(!m_installments.isEmpty());
    const int classes = int(m_amountsModel->combinations().size());
    const AppTheme& theme = AppTheme::current();
    // Bounded by both lists because loadInstallments() redraws with the new tranches before
    // syncTabs() has rebuilt the tabs, and the two lengths can differ in between.
    for (int i = 0; i < m_tabs->count() && i < m_installments.size(); ++i) {
        const int c = m_configuredCounts.value(m_installments[i].id, 0);
        auto* badge = qobject_cast<QLabel*>(m_tabs->tabButton(i, QTabBar::RightSide));
        if (!badge) badge = new QLabel(m_tabs);
        badge->setObjectName(QStringLiteral("trancheBadge_") + QString::number(i));
        // Shows 2/5 when the classes are known, or just 2 while there are none to compare with.
        badge->setText(classes > 0 ? QString::number(c) + u'/' + QString::number(classes) : QString::number(c));
        // The test for at least 1 keeps a count of 0 out of 0 from passing as complete. With 5
        // classes, 5 is complete and 4 is not.
        const bool complete = c >= 1 && c >= classes;
        badge->setProperty("complete", complete);
        QColor fill = complete ? QColor(0x2e, 0x7d, 0x32) : theme.surface;
        if (complete) fill.setAlphaF(0.15);
        // The colour is written with its alpha, since the short form of name() would drop the 15%
        // opacity set above.
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 1px 6px; "
                                            "font-weight: 700; font-size: 11px; }")
                                 .arg(fill.name(QColor::HexArgb)));
        // Given (again) once its text is in: the bar sizes a tab's button when it receives it, and
        // hides the button a tab held before, so the same one is taken back first.
        badge->adjustSize();
        m_tabs->setTabButton(i, QTabBar::RightSide, nullptr);
        m_tabs->setTabButton(i, QTabBar::RightSide, badge);
    }
}

// Runs from refresh() and also directly on amountsChanged, so typing updates the count and the
// save button without rebuilding the tab badges.
void SchoolFeeConfigWorkspace::refreshAmountsCard() {
    const bool selected = m_selected.has_value();
    m_noSelection->setVisible(!selected);
    m_noSelection->setText(m_inputs.readOnly
                               ? QStringLiteral("Sélectionnez une tranche pour voir les montants par classe.")
                               : QStringLiteral("Sélectionnez une tranche pour saisir les montants par classe."));
    m_card->setVisible(selected);
    // A running structure load counts as busy too: until it ends, zero combinations may only mean
    // that they have not arrived, and the no-combination message would be premature.
    const bool busy = m_loadingAmounts || m_loadingStructure;
    const int classes = int(m_amountsModel->combinations().size());
    m_amountsLoading->setVisible(selected && busy);
    m_noCombination->setVisible(selected && !busy && classes == 0);
    m_amountsView->setVisible(selected && !busy && classes > 0);
    if (!selected) return;
    m_cardTitle->setText(m_selected->title);
    QString info = FeeDates::display(m_selected->startDate) + QStringLiteral(" → ") +
                   FeeDates::display(m_selected->endDate) + QStringLiteral(" · ") +
                   QString::number(m_amountsModel->configuredCount()) + u'/' + QString::number(classes) +
                   QStringLiteral(" classes");
    // The unreadable count appears only when there is one, and the plural starts at 2: "1 montant
    // illisible", "2 montants illisibles".
    if (const int unreadable = m_amountsModel->invalidCount(); unreadable > 0)
        info += QStringLiteral(" · ") + QString::number(unreadable) +
                (unreadable >= 2 ? QStringLiteral(" montants illisibles") : QStringLiteral(" montant illisible"));
    m_cardInfo->setText(info);
    m_cardEdit->setVisible(canWrite());
    m_cardDelete->setVisible(canWrite());
    m_cardDelete->setEnabled(!m_deletingIds.contains(m_selected->id));
    m_cardActions->setVisible(canWrite());
    // Copying needs a second tranche as its source. It also waits for pending amounts, which would
    // overwrite the copied values when they arrive; filling waits for the same reason.
    m_copy->setEnabled(m_installments.size() >= 2 && !m_amountsPending);
    m_fillAll->setEnabled(!m_amountsPending);
    // Saving waits for the selected tranche's amounts: what is saved is always what was loaded for it.
    m_saveRing->setBusy(m_savingAmounts);
    // A field that does not read keeps the save off: nothing is sent until it is corrected.
    m_save->setEnabled(!m_savingAmounts && !m_amountsPending && !m_loadingStructure &&
                       m_amountsModel->invalidCount() == 0);
}

// ---- loads --------------------------------------------------------------------------------

QCoro::Task<> SchoolFeeConfigWorkspace::bootstrap() {
    QPointer self(this);
    // Checked after the waits, so that a run overtaken by a retry or by another fee type cannot
    // put its error on the screen.
    const int boot = ++m_bootCounter;
    m_loading = true;
    m_error.reset();
    m_selected.reset();
    m_installments.clear();
    m_configuredCounts.clear();
    // The old state is emptied and drawn before any request starts, so the former fee type's
    // tranches and amounts do not stay visible under the new title.
    m_amountsModel->clearAmounts();
    syncTabs();
    refresh();
    // A QCoro task starts when it is called, so the three loads run side by side. The structure
    // must start before the tranches: the counts then find m_loadingStructure set and wait for
    // that load instead of sending a second one.
    auto currencies = loadCurrencies();
    auto structure = loadStructure();
    auto installments = loadInstallments(false);
    std::exception_ptr failure;
    try {
        co_await std::move(currencies);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block and the other two
        // loads still have to be awaited. Those two handle their own request failures, so what
        // lands here comes from the currencies.
        failure = std::current_exception();
    }
    co_await std::move(structure);
    co_await std::move(installments);
    // The widget is tested first, as the next test reads a member. When the tranches did load, the
    // error is stored but refresh() keeps showing them; with no tranches the error page appears.
    if (!self || boot != m_bootCounter || !failure) co_return;
    m_error = UserFacingError::message(failure);
    m_loading = false;
    refresh();
}

QCoro::Task<> SchoolFeeConfigWorkspace::loadCurrencies() {
    if (!m_inputs.degreeSchool) co_return;
    QPointer self(this);
    const QString degreeSchoolId = degreeSchoolApiId();
    const CurrenciesRemoteDataSource remote;
    // Not caught here: a failure travels to bootstrap(), which awaits this task and turns it into
    // the screen's error.
    QList<CurrencyModel> currencies = co_await remote.getCurrenciesByDegreeSchool(degreeSchoolId);
    if (!self) co_return;
    m_currencies = std::move(currencies);
}

QCoro::Task<> SchoolFeeConfigWorkspace::loadStructure() {
    if (!m_inputs.degreeSchool) co_return;
    QPointer self(this);
    const QString degreeSchoolId = degreeSchoolApiId();
    m_loadingStructure = true;
    refresh();
    try {
        const AcademicStructureRemoteDataSource remote;
        const FiltersContextModel context = co_await remote.getFiltersContext(degreeSchoolId);
        if (!self) co_return;
        QList<OptionModel> options = context.options;
        // Merges the options listed directly with those reachable through optionDegreeSchools,
        // without duplicates. Listed 1 and 2 with organised 2 and 3 give 1, 2, 3; entries without
        // an option are skipped.
        QSet<qint64> listed;
        for (const OptionModel& o : options) listed.insert(o.id);
        for (const OptionDegreeSchoolModel& organised : context.optionDegreeSchools) {
            if (!organised.option || listed.contains(organised.option->id)) continue;
            listed.insert(organised.option->id);
            options << *organised.option;
        }
        m_levels = context.levels;
        m_options = options;
        m_classCombinations = context.classCombinations;
        // Must follow the three assignments, because combinations() reads those members.
        m_amountsModel->setCombinations(combinations());
    } catch (...) {
        // A failed read is not reported here and leaves the previous structure in place. The steps
        // below still run, so the waiting callers are released in this case too.
        if (!self) co_return;
    }
    // Cleared before the signal goes out, so that a waiting coroutine resumed by it does not find
    // the load still marked as running.
    m_loadingStructure = false;
    refresh();
    emit structureSettled();
}

// Returns no result and can end with the lists still empty, after a failed load or when the
// two-minute wait runs out. Callers must check for themselves what they need.
QCoro::Task<> SchoolFeeConfigWorkspace::ensureStructure() {
    if (!m_levels.isEmpty() && !m_options.isEmpty()) co_return;
    if (m_loadingStructure) {
        // One load of the structure serves every caller that needs it at the same time.
        const std::chrono::milliseconds wait(120'000);
        co_await SignalWait::next(this, &SchoolFeeConfigWorkspace::structureSettled, wait);
        co_return;
    }
    co_await loadStructure();
}

QCoro::Task<> SchoolFeeConfigWorkspace::loadInstallments(bool silent) {
    QPointer self(this);
    // Taken before the first wait. A later call raises the counter, and this one then stops at its
    // next check without touching the list or the loading flag.
    const int request = ++m_installmentsCounter;
    const QString feeTypeId = m_inputs.feeType.apiRouteId();
    // A silent reload leaves the loading flag and any stored error as they are.
    if (!silent) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    try {
        const PaymentInstallmentsRemoteDataSource remote;
        QList<PaymentInstallmentModel> tranches = co_await remote.getPaymentInstallmentsByFeeType(feeTypeId);
        if (!self || request != m_installmentsCounter) co_return;
        m_installments = sortedByStart(std::move(tranches));
        m_loading = false;
        refresh();
        // Awaited before the selection because it fills m_justRead, from which selectInstallment()
        // can take the amounts without another request. The redraw just above already shows the
        // tranches meanwhile.
        co_await refreshConfiguredCounts();
        if (!self || request != m_installmentsCounter) co_return;
        std::optional<PaymentInstallmentModel> pick;
        for (const PaymentInstallmentModel& t : m_installments)
            if (matchesSelected(t)) pick = t;
        if (!pick && !m_installments.isEmpty()) pick = m_installments.first();
        if (!pick) {
            m_selected.reset();
            // Makes an amounts request still under way obsolete. It will then return without
            // clearing its flags, so they are cleared here; otherwise the card would stay busy.
            ++m_amountsCounter;
            m_amountsPending = m_loadingAmounts = false;
            m_amountsModel->clearAmounts();
        }
        // Set before syncTabs(), which finds the current tab by comparing with m_selected.
        m_selected = pick;
        syncTabs();
        refresh();
        if (pick) co_await selectInstallment(*pick, silent);
        // Leftover answers are dropped once the selection is done, so that a later one cannot show
        // amounts read long before.
        if (self) m_justRead.clear();
    } catch (...) {
        if (!self || request != m_installmentsCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
        m_loading = false;
        refresh();
    }
}

void SchoolFeeConfigWorkspace::syncTabs() {
    // Removing, adding and choosing tabs all emit currentChanged, which must not be taken for a
    // user's choice while the bar is being rebuilt.
    m_syncingTabs = true;
    while (m_tabs->count() > 0) {
        // Detached from the tab first and then deleted by hand: a detached badge would otherwise
        // remain a hidden child of the bar, one more at each rebuild.
        QWidget* badge = m_tabs->tabButton(0, QTabBar::RightSide);
        m_tabs->setTabButton(0, QTabBar::RightSide, nullptr);
        delete badge;
        m_tabs->removeTab(0);
    }
    // The first tab is the fallback when no tranche matches the selection.
    int current = 0;
    for (int i = 0; i < m_installments.size(); ++i) {
        // An ampersand in a tab's text would be read as a shortcut mark, so the title is escaped.
        // The tooltip gets the title as it is.
        m_tabs->addTab(Mnemonics::escaped(m_installments[i].title));
        m_tabs->setTabToolTip(i, m_installments[i].title);
        if (matchesSelected(m_installments[i])) current = i;
    }
    if (m_tabs->count() > 0) m_tabs->setCurrentIndex(current);
    m_syncingTabs = false;
    refreshTabs();
}

// The tranche is taken by value because the coroutine outlives its caller, and m_installments may
// be replaced during a wait.
QCoro::Task<> SchoolFeeConfigWorkspace::selectInstallment(PaymentInstallmentModel tranche, bool silent) {
    QPointer self(this);
    const int request = ++m_amountsCounter;
    m_selected = tranche;
    // A silent load keeps the grid in view instead of the loader, while m_amountsPending still
    // blocks saving, copying and filling until the amounts are in.
    m_loadingAmounts = !silent;
    m_amountsPending = true;
    // Emptied at once so that the previous tranche's amounts never stand under the new tranche's
    // title.
    m_amountsModel->clearAmounts();
    m_savedRecords.clear();
    const QString code =
        tranche.currency ? JsonParse::asText(*tranche.currency, "code").value_or(QString()).trimmed() : QString();
    m_amountsModel->setCurrencyCode(code);
    m_syncingTabs = true;
    for (int i = 0; i < m_installments.size() && i < m_tabs->count(); ++i)
        if (m_installments[i].id == tranche.id) m_tabs->setCurrentIndex(i);
    m_syncingTabs = false;
    refresh();
    // The amounts are matched against the combinations, so without the structure amountsFor()
    // would return nothing to show.
    if (m_levels.isEmpty() || m_options.isEmpty()) co_await ensureStructure();
    if (!self || request != m_amountsCounter) co_return;
    try {
        QList<ClassInstallmentModel> records;
        if (const auto kept = m_justRead.constFind(tranche.id); kept != m_justRead.constEnd()) {
            // Copied before the clear, which invalidates the iterator. The answers kept for the
            // other tranches go too, so choosing them later reads them again.
            records = *kept;  // just read by the counts: not asked twice
            m_justRead.clear();
        } else {
            const ClassInstallmentsRemoteDataSource remote;
            const QString trancheId = tranche.apiRouteId();
            const std::optional<QString> relations = kAmountRelations;
            records = co_await remote.getClassInstallmentsByPaymentInstallment(trancheId, relations);
        }
        // A newer selection (a quick tab change) owns the grid now: this answer is another tranche's.
        if (!self || request != m_amountsCounter) co_return;
        m_amountsModel->setAmounts(amountsFor(records));
        m_savedRecords = records;
        // Updates this tab's badge from the grid itself, so the badge and the card agree.
        m_configuredCounts.insert(tranche.id, m_amountsModel->configuredCount());
    } catch (...) {
        // A late failure is dropped like a late answer: the newer selection owns the error and the
        // flags.
        if (!self || request != m_amountsCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    m_loadingAmounts = false;
    m_amountsPending = false;
    refresh();
}

QCoro::Task<> SchoolFeeConfigWorkspace::refreshConfiguredCounts() {
    QPointer self(this);
    const int request = ++m_countsCounter;
    if (m_installments.isEmpty()) {
        m_configuredCounts.clear();
        refresh();
        co_return;
    }
    if (m_levels.isEmpty() || m_options.isEmpty()) co_await ensureStructure();
    if (!self || request != m_countsCounter) co_return;
    // Without combinations there is nothing to count against, so the counts are emptied and no
    // request is sent.
    if (combinations().isEmpty()) {
        m_configuredCounts.clear();
        refresh();
        co_return;
    }
    // A copy, because m_installments can change during the waits while the results below are
    // matched to the tranches by position.
    const QList<PaymentInstallmentModel> tranches = m_installments;
    std::vector<QCoro::Task<QList<ClassInstallmentModel>>> fetches;
    const ClassInstallmentsRemoteDataSource remote;
    // Read with the relations the grid needs, so that the selection can show them as they are.
    const std::optional<QString> relations = kAmountRelations;
    // All requests are started here and awaited afterwards in the same order, so the total wait is
    // close to that of the slowest one rather than their sum.
    for (const PaymentInstallmentModel& t : tranches)
        fetches.push_back(remote.getClassInstallmentsByPaymentInstallment(t.apiRouteId(), relations));
    QHash<qint64, int> counts;
    QList<std::optional<QList<ClassInstallmentModel>>> results;
    for (auto& fetch : fetches) {
        try {
            results.append(co_await std::move(fetch));
        } catch (...) {
            // A failed read takes an empty slot, which keeps the later results aligned with their
            // tranches and lets one failure spare the other counts.
            results.append(std::nullopt);
        }
    }
    if (!self || request != m_countsCounter) co_return;
    m_justRead.clear();
    for (int i = 0; i < tranches.size(); ++i) {
        const qint64 id = tranches[i].id;
        // When its read failed, a tranche keeps its former count: one that showed 4 stays at 4,
        // and one never counted shows 0.
        counts.insert(id, results[i] ? configuredFrom(*results[i]) : m_configuredCounts.value(id, 0));
        // Only successful reads are kept, so selecting a tranche whose read failed asks the server
        // again.
        if (results[i]) m_justRead.insert(id, *results[i]);
    }
    m_configuredCounts = counts;
    refresh();
}
