/*
 * Lets the user tick items in a searchable list and hands back the chosen ids. m_chosen holds the
 * choice, and the check marks, the select-all box and the confirm button are redrawn from it by
 * refresh(). A tick in the list travels through itemChanged to setChosen(), which updates the set
 * and refreshes. The search takes a separate path: applyFilter() only hides rows and never touches
 * the choice. pick() wraps the dialog's life in one awaitable call.
 */
#include "core/widgets/multi_pick_dialog.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

MultiPickDialog::MultiPickDialog(Options options, QWidget* parent) : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("multiPickDialog"));
    setWindowTitle(m_options.title);
    QSet<QString> seen;
    for (const MultiPickItem& item : m_options.items) {
        // The first item with a given id wins: ids a, empty, b, a leave the items a and b. Counts
        // and select-all work on this reduced list, not on the one in the options.
        if (item.id.isEmpty() || seen.contains(item.id)) continue;
        seen.insert(item.id);
        m_items << item;
        m_chosen.insert(item.id);
    }

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(m_options.title, this);
    // Plain text is set because a QLabel otherwise guesses the format and would render a title
    // that looks like markup.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    column->addWidget(title);
    auto* help = new QLabel(m_options.helpText, this);
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    column->addWidget(help);
    column->addSpacing(16);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("multiPickSearch"));
    m_search->setPlaceholderText(m_options.searchLabel);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });
    column->addWidget(m_search);
    column->addSpacing(8);
    m_selectAll = new QCheckBox(this);
    m_selectAll->setObjectName(QStringLiteral("multiPickSelectAll"));
    // The third state is needed for a partial choice. A click moves the box to its next state
    // first, then toggleAll() ends in refresh(), which sets the state that fits the choice.
    // Listening to clicked matters too: setCheckState() in refresh() does not emit it, so a
    // refresh cannot toggle anything.
    m_selectAll->setTristate(true);
    // The box's own cycling is replaced by the select-all rule.
    connect(m_selectAll, &QCheckBox::clicked, this, [this] { toggleAll(); });
    column->addWidget(m_selectAll);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    m_model = new QStandardItemModel(this);
    // One row per item, in the order of m_items: applyFilter() relies on row r standing for
    // m_items[r]. The id travels in UserRole so that a changed row can be traced back to its item.
    for (const MultiPickItem& item : m_items) {
        auto* row = new QStandardItem(item.subtitle.isEmpty() ? item.label : item.label + u'\n' + item.subtitle);
        row->setData(item.id, Qt::UserRole);
        row->setCheckable(true);
        row->setEditable(false);
        row->setCheckState(Qt::Checked);
        row->setToolTip(item.label.toHtmlEscaped());
        m_model->appendRow(row);
    }
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_updating) return;
        setChosen(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("multiPickList"));
    m_list->setModel(m_model);
    // Rows differ in height, since a subtitle adds a second line and long labels wrap.
    m_list->setUniformItemSizes(false);
    m_list->setWordWrap(true);
    column->addWidget(m_list, 1);
    m_empty = new QLabel(m_options.emptyText, this);
    m_empty->setObjectName(QStringLiteral("multiPickEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    column->addWidget(m_empty, 1);
    // Stays empty until addFooterWidget() fills it, and keeps such widgets between the list and
    // the buttons.
    m_footer = new QVBoxLayout;
    column->addLayout(m_footer);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(m_options.cancelLabel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("multiPickCancel"));
    m_confirm = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("multiPickConfirm"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_chosen.isEmpty()) accept();
    });
    column->addWidget(buttons);

    // The size follows the parent's screen, else the primary one, else an assumed 1280 × 800. With
    // the default options a width of 360 gives 331, while 1280 gives 1177, held to 420.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableSize() : QSize(1280, 800);
    resize(std::clamp(int(area.width() * m_options.widthShare), m_options.minWidth, m_options.maxWidth),
           std::clamp(int(area.height() * m_options.heightShare), m_options.minHeight, m_options.maxHeight));
    // The first pass also writes the select-all and confirm texts, which have not been set until
    // here.
    applyFilter();
    refresh();
}

QStringList MultiPickDialog::chosenIds() const {
    QStringList ids;
    // Walks the items rather than the set, because a QSet has no defined order.
    for (const MultiPickItem& item : m_items)
        if (m_chosen.contains(item.id)) ids << item.id;
    return ids;
}

QStringList MultiPickDialog::shownIds() const {
    QStringList ids;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (!m_list->isRowHidden(r)) ids << m_model->item(r)->data(Qt::UserRole).toString();
    return ids;
}

void MultiPickDialog::setQuery(const QString& query) {
    m_query = query;
    // Setting the text emits textChanged, which calls this method again with the same text; the
    // comparison ends the loop there. When the user types, the field already holds the query and
    // is left alone.
    if (m_search->text() != query) m_search->setText(query);
    applyFilter();
    refresh();
}

void MultiPickDialog::setChosen(const QString& id, bool chosen) {
    const bool had = m_chosen.contains(id);
    // An unchanged choice stops here, so choiceChanged is emitted only for a real change.
    if (had == chosen) return;
    if (chosen)
        m_chosen.insert(id);
    else
        m_chosen.remove(id);
    // Refreshed before the signal, so that listeners find the rows and buttons already up to date.
    refresh();
    emit choiceChanged();
}

void MultiPickDialog::toggleAll() {
    // A partial choice is completed first: 2 of 5 becomes 5, and the next call clears to 0.
    if (allChosen()) {
        m_chosen.clear();
    } else {
        for (const MultiPickItem& item : m_items) m_chosen.insert(item.id);
    }
    refresh();
    emit choiceChanged();
}

void MultiPickDialog::addFooterWidget(QWidget* widget) { m_footer->addWidget(widget); }

void MultiPickDialog::applyFilter() {
    // Outer spaces are dropped, so a query of spaces alone shows every row.
    const QString q = m_query.trimmed().toLower();
    int shown = 0;
    for (int r = 0; r < m_items.size(); ++r) {
        const MultiPickItem& item = m_items[r];
        const bool match = q.isEmpty() || item.label.contains(q, Qt::CaseInsensitive) ||
                           item.subtitle.contains(q, Qt::CaseInsensitive) ||
                           item.searchExtra.contains(q, Qt::CaseInsensitive);
        m_list->setRowHidden(r, !match);
        if (match) ++shown;
    }
    // The list and the empty text take turns in the same space, so exactly one of them is left
    // visible.
    m_list->setVisible(shown > 0);
    m_empty->setVisible(shown == 0);
}

void MultiPickDialog::refresh() {
    // Writing a check state emits itemChanged; the flag tells the handler that these changes come
    // from the dialog and not from the user.
    m_updating = true;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStandardItem* item = m_model->item(r);
        const Qt::CheckState state =
            m_chosen.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state) item->setCheckState(state);
    }
    m_updating = false;
    const int chosen = chosenCount();
    const int total = itemCount();
    const bool all = allChosen();
    // With 5 items, 0 chosen is unchecked, 2 partial and 5 checked. An empty list counts as
    // unchecked, since allChosen() is false for it.
    m_selectAll->setCheckState(all ? Qt::Checked : chosen == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    if (m_options.selectAllLabel) m_selectAll->setText(m_options.selectAllLabel(chosen, total, all));
    if (m_options.confirmLabel) m_confirm->setText(m_options.confirmLabel(chosen, total, all));
    m_confirm->setEnabled(chosen > 0);
}

QCoro::Task<std::optional<QStringList>> MultiPickDialog::pick(QWidget* parent, Options options) {
    auto* dialog = new MultiPickDialog(std::move(options), parent);
    // The dialog may be destroyed while the coroutine waits. The guarded pointer then reads null
    // and the result is none, as for a cancel.
    QPointer<MultiPickDialog> guard(dialog);
    const int result = co_await Dialogs::open(dialog);
    if (result != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->chosenIds();
}
