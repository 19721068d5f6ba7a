/*
 * Lets one component's amount be typed for many agents in a table and saves it by having the
 * server recalculate the agents one after the other. boot() reads the profiles and periods, then
 * prefillFromPeriod() writes the amounts of the selected period's runs into the model; apply()
 * sends the filled cells and prefills again. The model owns the cell texts, while m_load,
 * m_prefill and m_applying hold the page's state, which refresh() turns into what is shown and
 * enabled. Editing and saving need the runs of the selected period to be loaded. Request numbers
 * let an overtaken answer be dropped.
 */
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"

#include "features/payroll/domain/payroll_mass_entry.h"
#include "features/payroll/domain/payroll_status.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/widget_tones.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PayrollMassEntry;

// The agents and their cells: column 0 the agent, column 1 the amount. The cells are kept by user
// id in the order they were made, whatever the search shows, until the page goes.
class PayrollMassEntryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rebuilds the agent list with its parallel lists: position i in m_agents, m_labels and m_ids
    // is the same agent. Ids known from an earlier call keep their cell and their place in
    // m_order.
    void setAgents(QList<JsonObject> agents) {
        beginResetModel();
        m_agents = std::move(agents);
        m_labels.clear();
        m_ids.clear();
        for (const JsonObject& a : m_agents) {
            const QString id = JsonParse::asText(a, "user_id").value_or(QString());
            m_ids << id;
            m_labels << agentLabel(a);
            // Only a new id gets an empty cell, so setting the agents again does not wipe what is
            // already there.
            if (!m_cells.contains(id)) {
                m_cells.insert(id, QString());
                m_order << id;
            }
        }
        applyFilter();
        endResetModel();
    }
    // The filter changes which agent each row stands for, so the whole model is reset. The cells
    // are keyed by user id and are not affected.
    void setQuery(const QString& query) {
        beginResetModel();
        m_query = query.trimmed().toLower();
        applyFilter();
        endResetModel();
    }
    void setEditable(bool editable) {
        if (m_editable == editable) return;
        m_editable = editable;
        // Only the amount column depends on the flag. With no row shown there is no last index to
        // name, so nothing is emitted.
        if (!m_shown.isEmpty()) emit dataChanged(index(0, 1), index(int(m_shown.size()) - 1, 1));
    }
    bool isEditable() const { return m_editable; }
    // Every cell emptied (the hidden ones too), then the given amounts written.
    void fill(const QHash<QString, QString>& amounts) {
        // The set is replaced, not extended: it describes the latest fill alone, and
        // collectAllFilled() relies on it to tell an emptied amount from one that was not there.
        m_prefilled.clear();
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) m_prefilled.insert(it.key());
        // A user without an amount gets the empty default. With cells A "50" and B "20", filling
        // {A: "70"} leaves A "70" and B empty.
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) it.value() = amounts.value(it.key());
        if (!m_shown.isEmpty()) emit dataChanged(index(0, 1), index(int(m_shown.size()) - 1, 1));
    }
    QString cell(const QString& userId) const { return m_cells.value(userId); }
    // The cells whose text is refused (does not read, or out of bounds), in creation order.
    QStringList refusedCells() const {
        // Walks m_order rather than the shown rows, so a wrong amount hidden by the search is
        // still reported.
        QStringList out;
        for (const QString& id : m_order)
            if (!cellError(m_cells.value(id)).isEmpty()) out << id;
        return out;
    }
    // The cell was filled from the server's runs (an emptied one then means 0).
    bool wasPrefilled(const QString& userId) const { return m_prefilled.contains(userId); }
    const QStringList& order() const { return m_order; }
    int agentCount() const { return int(m_agents.size()); }
    // Both lookups have a default: a row out of range gives -1, and -1 in turn gives an empty id.
    QString userIdAt(int row) const { return m_ids.value(m_shown.value(row, -1)); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_shown.size()) return {};
        // Rows are positions in m_shown, not in m_agents. If the search leaves agents 0 and 4, row
        // 1 is agent 4.
        const int agent = m_shown[index.row()];
        if (index.column() == 0) return role == Qt::DisplayRole ? QVariant(m_labels[agent]) : QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole) return m_cells.value(m_ids[agent]);
        // An invalid QVariant means no error; the delegate tests just that to choose its colours,
        // and the tooltip then stays empty.
        if (role == NumericField::ErrorRole || role == Qt::ToolTipRole) {
            const QString error = cellError(m_cells.value(m_ids[agent]));
            return error.isEmpty() ? QVariant() : QVariant(error);
        }
        return {};
    }
    // Takes the text as typed, even one that will be refused, so the user can see and correct it.
    // While the model is not editable, a late commit from an editor changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.column() != 1 || role != Qt::EditRole || !m_editable) return false;
        const QString id = m_ids[m_shown[index.row()]];
        const QString text = value.toString();
        // An unchanged text counts as accepted but emits nothing, which spares a recount when an
        // editor is merely opened and closed.
        if (m_cells.value(id) == text) return true;
        m_cells[id] = text;
        emit dataChanged(index, index);
        return true;
    }
    // The delegate reads ItemIsEditable back to paint the field as enabled or not, so this is
    // where both behaviour and look are decided.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        if (index.column() == 0) return Qt::ItemIsEnabled;
        return m_editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
    }

private:
    // Rebuilds m_shown from the query, matched without regard to case against the label or the
    // "matricule" field; an empty query keeps every agent. Callers wrap it in a model reset, as it
    // sends no signal itself.
    void applyFilter() {
        m_shown.clear();
        for (int i = 0; i < m_agents.size(); ++i) {
            if (!m_query.isEmpty() && !m_labels[i].toLower().contains(m_query) &&
                !JsonParse::asText(m_agents[i], "matricule").value_or(QString()).toLower().contains(m_query))
                continue;
            m_shown << i;
        }
    }

    QList<JsonObject> m_agents;
    QStringList m_labels;
    QStringList m_ids;
    // Indexes into m_agents of the agents that pass the search, in ascending order.
    QList<int> m_shown;
    // The typed texts by user id. They are unparsed, so a text that does not read as an amount is
    // kept too.
    QHash<QString, QString> m_cells;
    // The ids that the latest fill() gave an amount for.
    QSet<QString> m_prefilled;
    // A QHash has no stable order, so this list fixes the order in which cells are checked,
    // counted and sent.
    QStringList m_order;
    QString m_query;
    // Off until refresh() finds an editable period whose runs are loaded.
    bool m_editable = false;
};

namespace {

// Called with a count of at least 1; the singular covers whatever is below 2.
QString refusedText(int count) {
    return count >= 2 ? QStringLiteral("%1 montants à corriger").arg(count) : QStringLiteral("1 montant à corriger");
}

// The amount cell: a 120 px field drawn in the row, edited in place; Enter moves to the next row.
class AmountDelegate : public QStyledItemDelegate {
public:
    // The callback receives the row whose editor was closed with Enter, after its text has reached
    // the model.
    AmountDelegate(std::function<void(int row)> onSubmit, QObject* parent)
        : QStyledItemDelegate(parent), m_onSubmit(std::move(onSubmit)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("massEntryCellEditor"));
        NumericField::attach(editor, cellSpec());
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The event filter gets only the widget, not the index, so the row travels with the
        // editor.
        editor->setProperty("massEntryRow", index.row());
        // The view calls this method on a const delegate, while an event filter must be installed
        // through a non-const pointer.
        editor->installEventFilter(const_cast<AmountDelegate*>(this));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    // Passes the raw text on; judging it is left to the model's error role, so a bad amount is
    // marked instead of lost.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
    // Places the editor exactly over the painted field, so the cell does not jump when editing
    // starts.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(fieldRect(option.rect));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::current();
        const bool enabled = index.flags() & Qt::ItemIsEditable;
        // A refused cell keeps its text, outlined and written in the error colour (its message in the tooltip).
        const bool refused = index.data(NumericField::ErrorRole).isValid();
        const QRect field = fieldRect(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the centre of a one-pixel outline on the pixels, which keeps
        // it sharp and inside the field.
        path.addRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->setPen(refused ? QPen(theme.error, 1.5)
                                : QPen(WidgetTones::withOpacity(WidgetTones::outline(theme), enabled ? 0.6 : 0.25), 1));
        painter->setBrush(refused   ? WidgetTones::withOpacity(theme.error, 0.08)
                          : enabled ? theme.surface
                                    : WidgetTones::withOpacity(WidgetTones::outline(theme), 0.08));
        painter->drawPath(path);
        painter->setPen(refused ? theme.error : enabled ? theme.onSurface : theme.secondaryText);
        painter->drawText(field.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {136, 48}; }

    // The field is 120 wide with 8 to its right and 6 above and below. In a cell 136 by 52
    // starting at 0, right() is 135, so it starts at 135 - 120 - 8 + 1 = 8 and is 40 high.
    static QRect fieldRect(const QRect& cell) {
        return QRect(cell.right() - 120 - 8 + 1, cell.top() + 6, 120, cell.height() - 12);
    }

protected:
    // Handles both Enter keys itself and passes everything else to the base class, which keeps Tab
    // and Escape working as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = static_cast<QWidget*>(watched);
                // The row is read before the editor is closed, since closing gives the widget up.
                const int row = editor->property("massEntryRow").toInt();
                // The text must be committed before the close, and the close must come before the
                // callback opens the next editor. NoHint keeps the view from choosing a next cell
                // on its own.
                emit const_cast<AmountDelegate*>(this)->commitData(editor);
                emit const_cast<AmountDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (m_onSubmit) m_onSubmit(row);
                // The key is consumed here; passed on, the base class would commit and close the
                // same editor again.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_onSubmit;
};

}  // namespace

// The grid's view: commits the cell being edited on demand (before a save reads the cells).
class PayrollMassEntryView : public QTableView {
public:
    using QTableView::QTableView;
    // Text being typed lives in the editor until it is committed, so a save that skipped this
    // would miss the last cell. Does nothing when no cell is being edited.
    void commitEditing() {
        if (state() != EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// Builds the whole page once and then starts boot(); later changes go through refresh(), which
// shows and hides these widgets instead of making new ones.
PayrollManualMassEntryPage::PayrollManualMassEntryPage(QString degreeSchoolId, QString componentCode,
                                                       QString componentName, PayrollRemoteDataSource dataSource,
                                                       std::function<void()> onBack,
                                                       std::optional<QString> payrollCurrencyLabel, QWidget* parent)
    : QWidget(parent),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_componentCode(std::move(componentCode)),
      m_componentName(std::move(componentName)),
      m_dataSource(std::move(dataSource)),
      m_onBack(std::move(onBack)),
      m_currencyLabel(std::move(payrollCurrencyLabel)) {
    setObjectName(QStringLiteral("payrollManualMassEntryPage"));
    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header bar.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 8, 16, 8);
    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("massEntryBack"));
    m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(22, 22));
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Copied before the call, because going back may destroy this page and the stored function
        // with it.
        const auto onBack = m_onBack;
        if (onBack) onBack();
    });
    headerRow->addWidget(m_back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    QLabel* small = PlainLabel::create(QStringLiteral("Saisie en masse"), header);
    PayrollTextStyles::setRole(small, AppTheme::TextRole::labelSmall);
    titles->addWidget(small);
    auto* name = new ElidingLabel(m_componentName.isEmpty() ? m_componentCode : m_componentName, header);
    name->setObjectName(QStringLiteral("massEntryTitle"));
    name->setTextFormat(Qt::PlainText);
    PayrollTextStyles::setRole(name, AppTheme::TextRole::titleLarge, true);
    titles->addWidget(name);
    headerRow->addLayout(titles, 1);
    m_filled = PlainLabel::create(QString(), header, QStringLiteral("massEntryFilled"), false);
    headerRow->addWidget(m_filled);
    root->addWidget(header);
    // Its own line: beside the title it would squeeze the component's name on a phone.
    m_refused = PlainLabel::create(QString(), this, QStringLiteral("massEntryRefused"));
    m_refused->setContentsMargins(16, 0, 16, 4);
    PayrollTextStyles::setTone(m_refused, "error");
    m_refused->hide();
    root->addWidget(m_refused);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("massEntryProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(4);
    m_bar->hide();
    root->addWidget(m_bar);
    m_progressLabel = PlainLabel::create(QString(), this, QStringLiteral("massEntryProgress"));
    m_progressLabel->setContentsMargins(16, 4, 16, 4);
    PayrollTextStyles::setRole(m_progressLabel, AppTheme::TextRole::bodySmall);
    m_progressLabel->hide();
    root->addWidget(m_progressLabel);

    // refresh() selects these pages by number, so the order in which they are added matters.
    m_body = new QStackedWidget(this);
    root->addWidget(m_body, 1);
    // 0: loading; 1: the load failed.
    m_errorLabel =
        PayrollWidgetParts::addLoadPages(m_body, QStringLiteral("massEntryError"), QStringLiteral("massEntryRetry"),
                                         [this] { QCoro::connect(boot(), this, [] {}); });
    // 2: the grid.
    auto* grid = new QWidget(m_body);
    auto* gridColumn = new QVBoxLayout(grid);
    gridColumn->setContentsMargins(16, 8, 16, 8);
    m_periodRow = new QWidget(grid);
    auto* periodColumn = new QVBoxLayout(m_periodRow);
    periodColumn->setContentsMargins(0, 0, 0, 0);
    periodColumn->setSpacing(2);
    periodColumn->addWidget(PlainLabel::create(QStringLiteral("Mois de paie"), m_periodRow));
    m_periodCombo = new QComboBox(m_periodRow);
    m_periodCombo->setObjectName(QStringLiteral("massEntryPeriod"));
    m_periodCombo->setFocusPolicy(Qt::ClickFocus);
    // activated is sent for the user's choice only, so the calls in boot() that fill the combo box
    // do not start a prefill.
    connect(m_periodCombo, &QComboBox::activated, this, [this](int index) { choosePeriod(index); });
    periodColumn->addWidget(m_periodCombo);
    gridColumn->addWidget(m_periodRow);
    m_noPeriod = PlainLabel::create(QStringLiteral("Aucun mois de paie. Créez une période d’abord."), grid,
                                    QStringLiteral("massEntryNoPeriod"));
    gridColumn->addWidget(m_noPeriod);
    // The selected period's runs could not be read: nothing is shown as theirs, nothing is saved.
    m_prefillBanner = new QWidget(grid);
    m_prefillBanner->setObjectName(QStringLiteral("massEntryPrefillBanner"));
    auto* bannerRow = new QHBoxLayout(m_prefillBanner);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    m_prefillMessage = PlainLabel::create(QString(), m_prefillBanner, QStringLiteral("massEntryPrefillError"));
    PayrollTextStyles::setTone(m_prefillMessage, "error");
    bannerRow->addWidget(m_prefillMessage, 1);
    auto* prefillRetry = new QPushButton(QStringLiteral("Réessayer"), m_prefillBanner);
    prefillRetry->setObjectName(QStringLiteral("massEntryPrefillRetry"));
    connect(prefillRetry, &QPushButton::clicked, this, [this] { QCoro::connect(prefillFromPeriod(), this, [] {}); });
    bannerRow->addWidget(prefillRetry);
    gridColumn->addWidget(m_prefillBanner);
    m_search = new QLineEdit(grid);
    m_search->setObjectName(QStringLiteral("massEntrySearch"));
    m_search->setPlaceholderText(QStringLiteral("Rechercher un agent…"));
    m_search->addAction(AppIcons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // The model is created further down; the handler needs it only once the text changes, which
    // happens after construction.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setQuery(text);
        refresh();
    });
    gridColumn->addWidget(m_search);
    QString note = QStringLiteral(
        "Agents alignés uniquement (non alignés exclus de la paie). Remplissez puis Enregistrer. Case vide = 0.");
    if (m_currencyLabel && !m_currencyLabel->trimmed().isEmpty())
        note += QStringLiteral(" (%1)").arg(m_currencyLabel->trimmed());
    QLabel* noteLabel = PlainLabel::create(note, grid, QStringLiteral("massEntryNote"));
    PayrollTextStyles::setRole(noteLabel, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(noteLabel, "secondary");
    gridColumn->addWidget(noteLabel);

    // Page 0 is the table and page 1 the message; refresh() relies on this order.
    m_listStack = new QStackedWidget(grid);
    m_model = new PayrollMassEntryModel(this);
    m_view = new PayrollMassEntryView(m_listStack);
    m_view->setObjectName(QStringLiteral("massEntryGrid"));
    m_view->setModel(m_model);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The same width as the delegate's size hint: a field of 120 with 8 on each side.
    m_view->horizontalHeader()->resizeSection(1, 136);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(52);
    m_view->setShowGrid(false);
    m_view->setWordWrap(true);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as a cell becomes current, so amounts can be typed
    // cell after cell without a double click.
    m_view->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("QTableView#massEntryGrid::item { border-bottom: 1px solid %1; }")
                              .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.2))));
    // Enter moves on by row of the filtered list. With 3 rows shown, Enter in row 1 opens row 2,
    // and in row 2 it only closes the editor, as 2 + 1 reaches the row count.
    m_view->setItemDelegateForColumn(1, new AmountDelegate(
                                            [this](int row) {
                                                // The next row of the filtered list, if any.
                                                if (row + 1 >= m_model->rowCount()) return;
                                                const QModelIndex next = m_model->index(row + 1, 1);
                                                m_view->setCurrentIndex(next);
                                                m_view->edit(next);
                                            },
                                            m_view));
    // A cell change needs only the counts and the save button. A model reset sends no dataChanged,
    // so code that resets the model calls for a refresh separately.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { refreshCounts(); });
    m_listStack->addWidget(m_view);
    m_emptyLabel = PlainLabel::create(QString(), m_listStack, QStringLiteral("massEntryEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_emptyLabel);
    gridColumn->addWidget(m_listStack, 1);

    m_save = new QPushButton(AppIcons::icon(QStringLiteral("save"), theme.onPrimary), QString(), grid);
    m_save->setObjectName(QStringLiteral("massEntrySave"));
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::connect(apply(), this, [] {}); });
    gridColumn->addWidget(m_save);
    m_body->addWidget(grid);

    refresh();
    QCoro::connect(boot(), this, [] {});
}

PayrollManualMassEntryPage::~PayrollManualMassEntryPage() = default;

// Null when no period is selected. The pointer leads into m_periods and must not be kept across a
// wait, since boot() can replace that list.
const JsonObject* PayrollManualMassEntryPage::period() const {
    return m_period >= 0 && m_period < m_periods.size() ? &m_periods[m_period] : nullptr;
}

// The namespace is spelled out because the bare name would find this method itself.
bool PayrollManualMassEntryPage::periodEditable() const { return PayrollMassEntry::periodEditable(period()); }

int PayrollManualMassEntryPage::shownAgentCount() const { return m_model->rowCount(); }

QString PayrollManualMassEntryPage::cellText(const QString& userId) const { return m_model->cell(userId); }

// Goes through all cells, hidden ones included. A cell prefilled with "500" and then emptied is
// sent as 0, so that the stored amount is cleared; a cell that was empty from the start is left
// out and its agent is not recalculated.
QList<std::pair<QString, Json>> PayrollManualMassEntryPage::collectAllFilled() const {
    QList<std::pair<QString, Json>> out;
    for (const QString& userId : m_model->order()) {
        const QString text = m_model->cell(userId);
        if (std::optional<Json> amount = cellAmount(text))
            out.append({userId, *amount});
        else if (text.trimmed().isEmpty() && m_model->wasPrefilled(userId))
            out.append({userId, Json(std::int64_t(0))});
    }
    return out;
}

// Loads the agents and the periods; also run by the retry button of the error page. An error in
// either request shows that page, and the model keeps what it had.
QCoro::Task<> PayrollManualMassEntryPage::boot() {
    QPointer self(this);
    const int request = m_load.begin();
    const PayrollRemoteDataSource source = m_dataSource;
    const QString school = m_degreeSchoolId;
    refresh();
    try {
        // Both requests are started before the first is awaited, so they run side by side.
        auto profilesTask = source.getProfiles(school);
        auto periodsTask = source.getPeriods(school);
        const QList<JsonObject> profiles = co_await std::move(profilesTask);
        const QList<JsonObject> periods = co_await std::move(periodsTask);
        if (!self || !m_load.isCurrent(request)) co_return;
        // m_period is an index into this sorted list. The combo box is filled in the same order,
        // so its index can be used directly in choosePeriod().
        m_periods = sortedPeriods(periods);
        m_period = chosenPeriodIndex(m_periods);
        m_model->setAgents(payrollAgents(profiles));
        m_load.end();
    } catch (const std::exception& e) {
        if (!self || !m_load.isCurrent(request)) co_return;
        // Ends the load with a message, which makes refresh() show the error page.
        m_load.end(UserFacingError::message(e));
        refresh();
        co_return;
    }
    m_periodCombo->clear();
    for (const JsonObject& p : m_periods)
        m_periodCombo->addItem(QStringLiteral("%1 · %2").arg(JsonParse::asText(p, "name").value_or(QString()),
                                                             PayrollStatus::label(JsonParse::asText(p, "status"))),
                               JsonParse::asText(p, "uuid").value_or(QString()));
    // The first item added becomes current by itself, so the chosen period has to be selected
    // explicitly.
    m_periodCombo->setCurrentIndex(m_period);
    if (period()) {
        co_await prefillFromPeriod();
        co_return;
    }
    // With no period there are no runs to read, and the table stays closed to editing.
    m_prefill = Prefill::none;
    refresh();
}

// Refused during a save, whose amounts belong to the period that was selected when it began.
void PayrollManualMassEntryPage::choosePeriod(int index) {
    if (m_applying || index < 0 || index >= m_periods.size()) return;
    m_period = index;
    QCoro::connect(prefillFromPeriod(), this, [] {});
}

// Reads the runs of the selected period into the cells. After a save the cells keep their amounts
// while the runs are read again, so the table does not flash empty.
QCoro::Task<> PayrollManualMassEntryPage::prefillFromPeriod(bool afterSave) {
    QPointer self(this);
    // If period A is chosen and then B before A has answered, A holds 1 while the counter is at 2,
    // so A's amounts are dropped and not shown under B.
    const int request = ++m_prefillCounter;
    const JsonObject* selected = period();
    // The id is copied out, since the pointer may no longer be valid after the wait.
    const QString uuid = selected ? JsonParse::asText(*selected, "uuid").value_or(QString()) : QString();
    // What the cells held belongs to the previous period: never shown (nor saved) under this one.
    if (!afterSave) m_model->fill({});
    if (uuid.isEmpty()) {
        m_prefill = Prefill::none;
        refresh();
        co_return;
    }
    // Until the runs are there, editing and saving are off, because an empty cell could not be
    // told from an amount not yet read.
    m_prefill = Prefill::loading;
    refresh();
    const PayrollRemoteDataSource source = m_dataSource;
    const QString code = m_componentCode;
    try {
        const QList<JsonObject> runs = co_await source.getRuns(uuid, true);
        if (!self || request != m_prefillCounter) co_return;
        // The cells are filled before the state says loaded, so the refresh() below opens the
        // table for editing with its amounts in place.
        m_model->fill(prefillAmounts(runs, code));
        m_prefill = Prefill::loaded;
    } catch (const std::exception& e) {
        if (!self || request != m_prefillCounter) co_return;
        // Shows the banner with its own retry, which reads only the runs and leaves the agents and
        // periods alone.
        m_prefill = Prefill::failed;
        m_prefillError = UserFacingError::message(e);
    }
    refresh();
}

// Checks the period first, then the cells, and only then sends anything. Each agent is a request
// of its own, so some can fail while the others are saved.
QCoro::Task<> PayrollManualMassEntryPage::apply() {
    QPointer self(this);
    const JsonObject* selected = period();
    const QString periodId = selected ? JsonParse::asText(*selected, "uuid").value_or(QString()) : QString();
    if (periodId.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Choisissez un mois de paie."));
        co_return;
    }
    if (!periodEditable()) {
        SnackBar::show(this, QStringLiteral("Ce mois n’est plus modifiable."));
        co_return;
    }
    // Stops a second save while one is running, as well as a save on amounts that are not loaded.
    if (m_applying || m_prefill != Prefill::loaded) co_return;
    // Must come before the cells are checked and collected, or the amount still in the editor
    // would be left out.
    m_view->commitEditing();
    // A cell that does not read, or cannot be a pay line, is never sent (nor taken as empty).
    if (const QStringList refused = m_model->refusedCells(); !refused.isEmpty()) {
        SnackBar::validation(this, refusedText(int(refused.size())) + QStringLiteral(" : ") +
                                       cellError(m_model->cell(refused.first())));
        co_return;
    }
    // A fixed list for the whole save: the loop does not go back to the cells.
    const QList<std::pair<QString, Json>> filled = collectAllFilled();
    if (filled.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Remplissez au moins une cellule."));
        co_return;
    }
    // Set before the first wait, so that refresh() locks the table, the period choice, the search
    // and the back button while requests are pending.
    m_applying = true;
    m_progress = QStringLiteral("Préparation…");
    m_bar->setRange(0, int(filled.size()));
    m_bar->setValue(0);
    refresh();

    const PayrollRemoteDataSource source = m_dataSource;
    const QString code = m_componentCode;
    const int total = int(filled.size());
    int ok = 0;
    int failedCount = 0;
    QStringList messages;
    const auto fail = [&](const QString& message) {
        ++failedCount;
        if (messages.size() < 3) messages << message;
    };
    // The period's runs, read once and kept up to date from each calculation's answer: an agent's
    // other manual amounts include what this save already sent.
    QHash<QString, QList<JsonObject>> runsByUser;
    std::optional<QString> runsError;
    try {
        const QList<JsonObject> runs = co_await source.getRuns(periodId, true);
        if (!self) co_return;
        for (const JsonObject& run : runs)
            runsByUser[JsonParse::asText(run, "user_id").value_or(QString())].append(run);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Kept instead of returning, so that the loop counts each agent as failed. With 12 filled
        // cells the closing message then reports 0 saved and 12 failed.
        runsError = UserFacingError::message(e);
    }
    for (int i = 0; i < total; ++i) {
        const auto& [userId, typed] = filled[i];
        m_progress = QStringLiteral("Enregistrement %1/%2…").arg(i + 1).arg(total);
        // The bar shows the agents already handled, so it stands at 0 while the first one is being
        // sent.
        m_bar->setValue(i);
        refresh();
        // Without the agent's other manual amounts the server would recalculate without them.
        if (runsError) {
            fail(*runsError);
            continue;
        }
        // Starts from the agent's other amounts, then adds the typed one under this component's
        // code.
        JsonObject inputs = otherInputs(runsByUser.value(userId), userId, code);
        inputs[code.toStdString()] = typed;
        try {
            // Awaited one by one, so each answer is stored before the next agent is sent and the
            // progress text matches the work done.
            const JsonObject run = co_await source.calculateOne(inputs, periodId, userId);
            if (!self) co_return;
            // The answer takes the place of all the runs held for this agent.
            runsByUser[userId] = {run};
            // An answer without an error is not enough: the amount in the returned run is compared
            // with the typed one. If 1500 was typed and 1200 came back, the difference of 300 is
            // reported as a failure; a difference of up to 0.01 is accepted as rounding.
            const double kept = keptAmount(run, code);
            const double wanted = PayrollMassEntry::readNumber(typed).value_or(0);
            if (std::abs(kept - wanted) > 0.01)
                fail(notKeptMessage(kept, typed));
            else
                ++ok;
        } catch (const std::exception& e) {
            if (!self) co_return;
            // One agent's error is counted and the loop goes on with the next.
            fail(UserFacingError::message(e));
        }
    }
    if (failedCount == 0)
        SnackBar::show(this, QStringLiteral("Enregistré : %1 agent(s).").arg(ok));
    else
        SnackBar::show(
            this, QStringLiteral("Terminé : %1 ok, %2 échec(s). %3").arg(ok).arg(failedCount).arg(messages.value(0)));
    // Cleared before refresh(), which would otherwise keep the page locked and the progress
    // visible.
    m_applying = false;
    m_progress.clear();
    // What the server kept, shown at once from its answers; the runs read again then confirm it.
    if (!runsError) {
        // All runs of the period are gathered, not just those of the agents saved, because fill()
        // empties every cell it gets no amount for. An agent whose request failed shows the amount
        // from the runs read at the start.
        QList<JsonObject> answered;
        for (const QList<JsonObject>& runs : std::as_const(runsByUser)) answered << runs;
        m_model->fill(prefillAmounts(answered, code));
    }
    refresh();
    // Passing true keeps the cells as just filled while the runs are read again.
    co_await prefillFromPeriod(true);
}

// Updates the counts and the save button from the cells. It runs on each cell change and must not
// alter the model, as that would call it again.
void PayrollManualMassEntryPage::refreshCounts() {
    const int filled = int(collectAllFilled().size());
    const int refused = int(m_model->refusedCells().size());
    m_filled->setText(QStringLiteral("%1 rempli(s)").arg(filled));
    m_refused->setText(refused > 0 ? refusedText(refused) : QString());
    m_refused->setVisible(refused > 0);
    // A cell that does not read keeps the save off: nothing is sent until it is corrected.
    m_save->setEnabled(periodEditable() && !m_applying && !m_periods.isEmpty() && m_prefill == Prefill::loaded &&
                       refused == 0);
    // During a save the button itself carries the progress text; otherwise it shows how many
    // amounts would be sent.
    if (m_applying)
        m_save->setText(m_progress.isEmpty() ? QStringLiteral("Enregistrement…") : m_progress);
    else
        m_save->setText(QStringLiteral("Enregistrer (%1)").arg(filled));
}

// Brings all widgets in line with the page's state and can be called at any time, so each change
// of state is followed by one call.
void PayrollManualMassEntryPage::refresh() {
    m_back->setEnabled(!m_applying);
    m_bar->setVisible(m_applying);
    m_progressLabel->setVisible(!m_progress.isEmpty());
    m_progressLabel->setText(m_progress);
    // Loading wins over an error, and the table page is shown only when neither applies.
    if (m_load.loading)
        m_body->setCurrentIndex(0);
    else if (m_load.error) {
        m_errorLabel->setText(*m_load.error);
        m_body->setCurrentIndex(1);
    } else
        m_body->setCurrentIndex(2);
    m_periodRow->setVisible(!m_periods.isEmpty());
    m_noPeriod->setVisible(m_periods.isEmpty());
    m_periodCombo->setEnabled(!m_applying);
    m_prefillBanner->setVisible(m_prefill == Prefill::failed);
    m_prefillMessage->setText(m_prefillError);
    m_search->setEnabled(!m_applying);
    // A change here makes the model emit dataChanged, which repaints the cells and recounts them.
    m_model->setEditable(periodEditable() && !m_applying && m_prefill == Prefill::loaded);
    // The number of agents is tested before the number of rows, to tell a payroll without agents
    // from a search that finds none.
    if (m_model->agentCount() == 0) {
        m_emptyLabel->setText(QStringLiteral("Aucun agent inclus dans la paie."));
        m_listStack->setCurrentIndex(1);
    } else if (m_model->rowCount() == 0) {
        m_emptyLabel->setText(QStringLiteral("Aucun résultat."));
        m_listStack->setCurrentIndex(1);
    } else {
        m_listStack->setCurrentIndex(0);
    }
    m_save->setIcon(AppIcons::icon(m_applying ? QStringLiteral("hourglass_top") : QStringLiteral("save"),
                                   AppTheme::current().onPrimary));
    // Called directly because setEditable() emits nothing when its flag is unchanged, while the
    // save button may still need updating.
    refreshCounts();
}
