/*
 * Edits a list's search, filters and sort, all held in m_query. Each change by the user builds a
 * changed copy of it and goes through report, which stores it, rebuilds the controls and tells the
 * owner; setQuery, setConfig and setCounts come from the owner and report nothing back. rebuild
 * throws the chips away and makes them again from m_query and m_config, while the search field and
 * the trailing widgets are kept. A wide toolbar has a chip per filter; a compact one has a single
 * button whose sheet edits a copy and reports once, on "Appliquer". Typed text waits for a pause
 * before it is reported.
 */
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/mnemonics.h"
#include "core/utils/static_text.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A menu action carries a plain string, so "no filter" needs a string of its own; menuChip turns
// it back into no value.
constexpr StaticText kAll = u"\u0001tous";  // the "Tous" entry; no option uses it

// Reads the theme at each call, so chips take the current colours when they are rebuilt.
QString chipStyle(bool highlighted) {
    const AppTheme& t = AppTheme::current();
    return QStringLiteral(
               "QPushButton { border: 1px solid %1; border-radius: 8px; padding: 5px 10px; background: %2; "
               "text-align: left; color: %3; } QPushButton::menu-indicator { subcontrol-position: right center; }")
        .arg(t.outlinedButtonBorder.name(),
             highlighted ? t.secondary.lighter(170).name() : QStringLiteral("transparent"), t.bodyText.name());
}

// The bound as the user types it: the app's French amount ("12,3", "1 500"), read back the same.
QString amountFieldText(const std::optional<MoneyCents>& bound) {
    if (!bound) return QString();
    return bound->format();
}

// A chip's text cut to 220 px with an ellipsis.
QString elided(const QWidget* w, const QString& text) { return w->fontMetrics().elidedText(text, Qt::ElideRight, 220); }

}  // namespace

// Makes the parts that last as long as the toolbar; the chips come from rebuild, which uses all of
// these parts and so is called last.
TreasuryListToolbar::TreasuryListToolbar(TreasuryListToolbarConfig config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("treasuryListToolbar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_row = new QWidget(this);
    m_flow = new FlowLayout(m_row, 8);
    column->addWidget(m_row);
    m_trailingRow = new QWidget(this);
    m_trailingLayout = new QHBoxLayout(m_trailingRow);
    m_trailingLayout->setContentsMargins(0, 0, 0, 0);
    m_trailingLayout->addStretch(1);
    // rebuild decides when this row shows: only in the compact layout, and with something in it.
    m_trailingRow->hide();
    column->addWidget(m_trailingRow);
    auto* summaryRow = new QHBoxLayout;
    m_summary = PlainLabel::create(QString(), this, QStringLiteral("toolbarSummary"));
    m_summary->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1;").arg(AppTheme::current().secondaryText.name()));
    // Room for two lines of text, so a long summary cannot push the list down further.
    m_summary->setMaximumHeight(m_summary->fontMetrics().lineSpacing() * 2 + 4);
    summaryRow->addWidget(m_summary, 1);
    m_reset = new QPushButton(AppIcons::icon(QStringLiteral("restart_alt")), QStringLiteral("Réinitialiser"), this);
    m_reset->setObjectName(QStringLiteral("toolbarReset"));
    m_reset->setFlat(true);
    connect(m_reset, &QPushButton::clicked, this, &TreasuryListToolbar::reset);
    summaryRow->addWidget(m_reset);
    column->addLayout(summaryRow);

    // Not one of m_chips: rebuild puts the same field back in the row, so the text, the cursor and
    // the focus survive a change of filters.
    m_search = new QLineEdit(m_row);
    m_search->setObjectName(QStringLiteral("toolbarSearch"));
    m_search->setPlaceholderText(m_config.searchHint);
    m_search->addAction(AppIcons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    // A child of the field and in no layout; resizeEvent places it at the field's right end.
    m_clear = new QToolButton(m_search);
    m_clear->setObjectName(QStringLiteral("toolbarSearchClear"));
    m_clear->setIcon(AppIcons::icon(QStringLiteral("close")));
    m_clear->setToolTip(QStringLiteral("Effacer"));
    m_clear->setAutoRaise(true);
    // Without this it would take the text cursor of the field under it.
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->hide();
    m_debounce = new QTimer(this);
    // Each key starts the timer again, so only the last one of a burst leads to a report.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchPauseMs);
    connect(m_debounce, &QTimer::timeout, this, [this] {
        // Over the query held now: filters changed during the pause are kept.
        report(m_query.copyWith({.search = m_search->text()}));
    });
    // textEdited comes from the user's typing only; setText and clear in setQuery and reset do not
    // start the pause.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        m_debounce->start();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Stopped first, or a pause already running would report the search a second time.
        m_debounce->stop();
        m_search->clear();
        m_clear->hide();
        report(m_query.copyWith({.search = QString()}));
    });
    rebuild();
}

// A pause that is still running must not end in a toolbar being taken down: its slot reads the
// field and calls the owner.
TreasuryListToolbar::~TreasuryListToolbar() { m_debounce->stop(); }

// The single way out for the user's changes. The query is stored and the controls rebuilt before
// the owner hears of it, so an owner that answers with setQuery or setCounts finds the toolbar
// already up to date. It often runs inside the slot of a chip that rebuild is discarding, which is
// why chips are deleted later.
void TreasuryListToolbar::report(const TreasuryListQuery& query) {
    m_query = query;
    rebuild();
    if (onChanged) onChanged(query);
}

// Back to a default query: the search, the filters and the sort all go, in one report.
void TreasuryListToolbar::reset() {
    m_debounce->stop();
    m_search->clear();
    m_clear->hide();
    report(TreasuryListQuery());
}

// The owner's side of the exchange: it does not call onChanged, so passing back a query just
// reported cannot loop.
void TreasuryListToolbar::setQuery(const TreasuryListQuery& query) {
    m_query = query;
    // Text being typed (pause pending) is never overwritten.
    if (!m_debounce->isActive() && m_search->text() != query.search) {
        m_search->setText(query.search);
        m_clear->setVisible(!query.search.isEmpty());
    }
    rebuild();
}

// The query is left as it is; only the controls offered for it change.
void TreasuryListToolbar::setConfig(TreasuryListToolbarConfig config) {
    m_config = std::move(config);
    m_search->setPlaceholderText(m_config.searchHint);
    rebuild();
}

// Only the summary depends on the counts, so the chips, and a menu that may be open on one, are
// left alone.
void TreasuryListToolbar::setCounts(int shownCount, int totalCount, std::optional<QString> summaryExtra) {
    m_shown = shownCount;
    m_total = totalCount;
    m_summaryExtra = std::move(summaryExtra);
    refreshSummary();
}

// Every rebuild puts the widget into one of the two rows again and makes it a child of that row,
// so it has to live as long as the toolbar.
void TreasuryListToolbar::addTrailing(QWidget* widget) {
    m_trailing << widget;
    rebuild();
}

QString TreasuryListToolbar::summaryText() const {
    QString text = treasuryListCountText(m_shown, m_total, m_config.itemNoun, m_query.isActive(m_config));
    if (m_summaryExtra) text += QStringLiteral(" · ") + *m_summaryExtra;
    return text;
}

// The reset button shows only while the query is active under this configuration, the same test
// the summary text uses.
void TreasuryListToolbar::refreshSummary() {
    m_summary->setText(summaryText());
    m_reset->setVisible(m_query.isActive(m_config));
}

// Crossing the breakpoint changes which controls exist and needs a rebuild, which also updates
// m_compact; any other resize only adjusts sizes.
void TreasuryListToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < kCompactBreakpoint;
    if (compact != m_compact) rebuild();
    // Leaves 140 px for the filters button beside the field, but never less than 120 px for the
    // field: a compact toolbar of 400 px gives 260, one of 250 gives 120. rebuild uses the same
    // formula, so both must change together.
    if (m_compact) m_search->setFixedWidth(std::max(120, width() - 140));
    // After the field's width is set, because the position is taken from it.
    m_clear->move(m_search->width() - m_clear->sizeHint().width() - 4,
                  (m_search->height() - m_clear->sizeHint().height()) / 2);
}

// A value missing from the options is returned as its own label, so a filter in force stays
// visible on its chip even when the list no longer offers it. No value gives no label.
std::optional<QString> TreasuryListToolbar::optionLabel(const std::optional<QString>& value,
                                                        const QList<TlOption>& options) {
    if (!value) return std::nullopt;
    for (const TlOption& o : options)
        if (o.value == *value) return o.label;
    return value;
}

QString TreasuryListToolbar::shortDate(const QDate& day) { return day.toString(QStringLiteral("dd/MM")); }
QString TreasuryListToolbar::fullDate(const QDate& day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

// Both bounds read "min – max", one alone gets "≥ " or "≤ ". No label means no bound, and rebuild
// uses that to decide on the highlight and the clear button.
std::optional<QString> TreasuryListToolbar::amountLabel(const TreasuryListQuery& q) {
    if (q.minAmount && q.maxAmount) return q.minAmount->format() + QStringLiteral(" – ") + q.maxAmount->format();
    if (q.minAmount) return QStringLiteral("≥ ") + q.minAmount->format();
    if (q.maxAmount) return QStringLiteral("≤ ") + q.maxAmount->format();
    return std::nullopt;
}

// Turns the French form into the one with a point: "12,3" is read as "12.3". An empty field is no
// bound, not zero. pickAmounts calls this only once both fields have passed their check.
std::optional<MoneyCents> TreasuryListToolbar::readAmount(const QString& text) {
    QString t = text;
    t.remove(u' ');
    t.replace(u',', u'.');
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return MoneyCents::fromServerText(t);
}

// One chip with a menu of exclusive choices; select gets the chosen value, or none for "Tous". It
// only builds the chip: the caller's add puts it in the row and registers it for the next rebuild.
QPushButton* TreasuryListToolbar::menuChip(const QString& objectName, const QString& title,
                                           const QList<TlOption>& options, const std::optional<QString>& value,
                                           bool allowAll, std::function<void(std::optional<QString>)> select) {
    const std::optional<QString> current = optionLabel(value, options);
    auto* chip = new QPushButton(m_row);
    chip->setObjectName(objectName);
    chip->setText(elided(chip, current ? title + QStringLiteral(" : ") + *current : title));
    chip->setToolTip(title);
    // A chip without "Tous" always has a value, as the sort does, so a value there does not mean
    // that something is filtered.
    const bool highlighted = allowAll && current;
    chip->setProperty("highlighted", highlighted);
    chip->setStyleSheet(chipStyle(highlighted));
    auto* menu = new QMenu(chip);
    if (allowAll) {
        QAction* all = menu->addAction(QStringLiteral("Tous"));
        all->setData(kAll.toString());
        all->setCheckable(true);
        all->setChecked(!current);
    }
    for (const TlOption& o : options) {
        // Qt takes "&" in an action's text as a shortcut mark; escaping keeps it as a character of
        // the label.
        QAction* a = menu->addAction(Mnemonics::escaped(o.label));
        a->setData(o.value);
        a->setCheckable(true);
        // Labels are compared here because current already holds the label, not the value.
        a->setChecked(current && *current == o.label);
    }
    // select is copied into the connection, since the argument is gone by the time the user opens
    // the menu.
    connect(menu, &QMenu::triggered, this, [select](QAction* a) {
        const QString v = a->data().toString();
        select(v == kAll ? std::nullopt : std::optional<QString>(v));
    });
    chip->setMenu(menu);
    return chip;
}

// Makes the row again from m_query and m_config, and is called after each change of either, of the
// trailing widgets or of the layout's kind. It keeps no state in the chips, so nothing has to be
// carried over.
void TreasuryListToolbar::rebuild() {
    // Taken from the width at each call, so a rebuild for any reason ends in the right layout.
    m_compact = width() < kCompactBreakpoint;
    for (QWidget* chip : m_chips) {
        // Gone at once for lookups by name; deleted once its own signal has returned.
        chip->setObjectName(QString());
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    while (m_flow->count() > 0) delete m_flow->takeAt(0);
    // The loop above deleted the layout's items, not their widgets, so the search field is still
    // there and goes back in first.
    m_flow->addWidget(m_search);
    // For what the controls show now. Their slots read m_query again when clicked, so they build
    // on the filters held at that moment and not on these.
    const TreasuryListQuery q = m_query;
    const TreasuryListToolbarConfig& c = m_config;
    // A control must go through here: one left out of m_chips would stay in the row after the next
    // rebuild.
    const auto add = [this](QWidget* w) {
        m_chips << w;
        m_flow->addWidget(w);
    };
    if (m_compact) {
        m_search->setFixedWidth(std::max(120, width() - 140));
        const int count = q.activeFilterCount(c);
        // Date in descending order is the plain case; any other sort or direction changes the
        // icon, because the compact row has no other sign of it.
        const bool sorted = q.sort != QLatin1String("date") || q.ascending;
        auto* filters =
            new QPushButton(AppIcons::icon(sorted ? QStringLiteral("tune") : QStringLiteral("filter_list")),
                            count > 0 ? QStringLiteral("Filtres (%1)").arg(count) : QStringLiteral("Filtres"), m_row);
        filters->setObjectName(QStringLiteral("toolbarFilters"));
        filters->setProperty("badge", count);
        filters->setProperty("tuned", sorted);
        // The task is dropped on purpose: a QCoro task starts at once and runs on without its
        // handle.
        connect(filters, &QPushButton::clicked, this, [this] { openSheet(); });
        add(filters);
    } else {
        m_search->setFixedWidth(280);
        // A filter without options gets no chip. In the slots a field left out of copyWith keeps
        // its value, and choosing "Tous" sets the named one to none.
        if (!c.statusOptions.isEmpty())
            add(menuChip(
                QStringLiteral("chipStatus"), QStringLiteral("Statut"), c.statusOptions, q.status, true,
                [this](std::optional<QString> v) { report(m_query.copyWith({.status = TlChange<QString>::to(v)})); }));
        if (!c.categoryOptions.isEmpty())
            add(menuChip(QStringLiteral("chipCategory"), c.categoryLabel, c.categoryOptions, q.category, true,
                         [this](std::optional<QString> v) {
                             report(m_query.copyWith({.category = TlChange<QString>::to(v)}));
                         }));
        if (!c.destinationOptions.isEmpty())
            add(menuChip(QStringLiteral("chipDestination"), c.destinationLabel, c.destinationOptions, q.destination,
                         true, [this](std::optional<QString> v) {
                             report(m_query.copyWith({.destination = TlChange<QString>::to(v)}));
                         }));
        if (!c.extraOptions.isEmpty())
            add(menuChip(
                QStringLiteral("chipExtra"), c.extraLabel, c.extraOptions, q.extra, true,
                [this](std::optional<QString> v) { report(m_query.copyWith({.extra = TlChange<QString>::to(v)})); }));
        if (c.showDates) {
            // Day and month only, to keep the chip short; the sheet writes the year too.
            auto* dates = new QPushButton(
                AppIcons::icon(QStringLiteral("calendar_today")),
                q.dateRange ? shortDate(q.dateRange->first) + QStringLiteral(" – ") + shortDate(q.dateRange->second)
                            : QStringLiteral("Dates"),
                m_row);
            dates->setObjectName(QStringLiteral("chipDates"));
            dates->setStyleSheet(chipStyle(q.dateRange.has_value()));
            connect(dates, &QPushButton::clicked, this, [this] {
                QPointer self(this);
                // The toolbar is the context, so the answer is dropped if it is destroyed while
                // the picker is open. No range means the picker was cancelled and nothing is
                // reported. m_query is read again then, which keeps any filter changed meanwhile.
                QCoro::connect(pickDates(m_query.dateRange), this, [this](std::optional<TlDateRange> range) {
                    if (range) report(m_query.copyWith({.dateRange = TlChange<TlDateRange>::set(*range)}));
                });
            });
            add(dates);
            // Cancelling the picker keeps the range, so removing it takes a button of its own,
            // present only when there is a range.
            if (q.dateRange) {
                auto* clear = new QToolButton(m_row);
                clear->setObjectName(QStringLiteral("chipDatesClear"));
                clear->setIcon(AppIcons::icon(QStringLiteral("close")));
                clear->setAutoRaise(true);
                connect(clear, &QToolButton::clicked, this,
                        [this] { report(m_query.copyWith({.dateRange = TlChange<TlDateRange>::clear()})); });
                add(clear);
            }
        }
        if (c.showAmount) {
            const std::optional<QString> label = amountLabel(q);
            auto* amount = new QPushButton(AppIcons::icon(QStringLiteral("payments")),
                                           label.value_or(QStringLiteral("Montant")), m_row);
            amount->setObjectName(QStringLiteral("chipAmount"));
            amount->setStyleSheet(chipStyle(label.has_value()));
            connect(amount, &QPushButton::clicked, this, [this] {
                // No bounds at all is a cancelled dialog; bounds that are both empty are an answer
                // and remove the filter. Both are set in one report, so the owner never sees a new
                // minimum with an old maximum.
                QCoro::connect(pickAmounts(m_query), this, [this](std::optional<AmountBounds> bounds) {
                    if (bounds)
                        report(m_query.copyWith({.minAmount = TlChange<MoneyCents>::to(bounds->min),
                                                 .maxAmount = TlChange<MoneyCents>::to(bounds->max)}));
                });
            });
            add(amount);
            if (label) {
                auto* clear = new QToolButton(m_row);
                clear->setObjectName(QStringLiteral("chipAmountClear"));
                clear->setIcon(AppIcons::icon(QStringLiteral("close")));
                clear->setAutoRaise(true);
                connect(clear, &QToolButton::clicked, this, [this] {
                    report(m_query.copyWith(
                        {.minAmount = TlChange<MoneyCents>::clear(), .maxAmount = TlChange<MoneyCents>::clear()}));
                });
                add(clear);
            }
        }
        if (!c.sortOptions.isEmpty()) {
            // A list always has a sort, so there is no "Tous"; the fallback to "date" is there
            // because select's value is optional.
            QPushButton* sort = menuChip(QStringLiteral("chipSort"), QStringLiteral("Tri"), c.sortOptions, q.sort,
                                         false, [this](std::optional<QString> v) {
                                             report(m_query.copyWith({.sort = v.value_or(QStringLiteral("date"))}));
                                         });
            sort->setIcon(AppIcons::icon(QStringLiteral("sort")));
            add(sort);
            auto* direction = new QToolButton(m_row);
            direction->setObjectName(QStringLiteral("toolbarDirection"));
            direction->setIcon(
                AppIcons::icon(q.ascending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward")));
            direction->setToolTip(q.ascending ? QStringLiteral("Croissant") : QStringLiteral("Décroissant"));
            // Flips the direction held at the click, not the one this icon was made for.
            connect(direction, &QToolButton::clicked, this,
                    [this] { report(m_query.copyWith({.ascending = !m_query.ascending})); });
            add(direction);
        }
    }
    // Trailing controls end the wide row; in the compact layout they wrap on their own line.
    for (QWidget* w : m_trailing) {
        // Adding a widget to a Qt layout moves it out of the one it was in, so repeated rebuilds
        // do not double the trailing widgets, and taking them in list order keeps their order.
        if (m_compact) {
            m_trailingLayout->addWidget(w);
        } else {
            // A change of parent hides a widget, which is why each one is shown again below.
            w->setParent(m_row);
            m_flow->addWidget(w);
        }
        w->show();
    }
    m_trailingRow->setVisible(m_filtersShown && m_compact && !m_trailing.isEmpty());
    refreshSummary();
}

// Hides the filters but not the summary line, which keeps the counts and the reset button in view.
// The trailing row follows the same condition as in rebuild; the two must stay alike, or the next
// rebuild would undo this.
void TreasuryListToolbar::setFiltersShown(bool shown) {
    if (m_filtersShown == shown) return;
    m_filtersShown = shown;
    m_row->setVisible(shown);
    m_trailingRow->setVisible(shown && m_compact && !m_trailing.isEmpty());
}

// The shared date dialog of the chip and the sheet. It changes nothing itself and returns none
// when cancelled; the caller stores the range.
QCoro::Task<std::optional<TlDateRange>> TreasuryListToolbar::pickDates(std::optional<TlDateRange> current) {
    const QDate today = QDate::currentDate();
    // Whole years around today: in 2030 the choice runs from 1 January 2025 to 31 December 2031.
    const QDate first(today.year() - 5, 1, 1);
    const QDate last(today.year() + 1, 12, 31);
    // The picker needs a range to start from, so without one it opens on today alone.
    const DateRange initial = current ? DateRange{current->first, current->second} : DateRange{today, today};
    const QString title = QStringLiteral("Période");
    const QString apply = QStringLiteral("Appliquer");
    const std::optional<DateRange> picked = co_await DatePicker::pickRange(this, title, initial, first, last, apply);
    if (!picked) co_return std::nullopt;
    co_return TlDateRange{picked->start, picked->end};
}

// Three outcomes: none when cancelled, empty bounds after "Effacer", otherwise the two fields as
// read. The query is taken by value because a coroutine keeps its parameters while it waits, and a
// reference could go stale before that.
QCoro::Task<std::optional<TreasuryListToolbar::AmountBounds>> TreasuryListToolbar::pickAmounts(
    TreasuryListQuery query) {
    // The toolbar, and the dialog as its child, can be destroyed during the wait; these two
    // pointers then turn null.
    QPointer self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("amountDialog"));
    dialog->setWindowTitle(QStringLiteral("Montant"));
    auto* column = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    // Both fields get the same number rules, on which the check under "Appliquer" relies.
    const auto field = [&](const QString& name, const std::optional<MoneyCents>& bound) {
        auto* edit = new QLineEdit(amountFieldText(bound), dialog);
        edit->setObjectName(name);
        edit->setFixedWidth(320);
        NumericField::attach(edit, NumericSpec::amount());
        return edit;
    };
    QLineEdit* min = field(QStringLiteral("amountMin"), query.minAmount);
    QLineEdit* max = field(QStringLiteral("amountMax"), query.maxAmount);
    form->addRow(QStringLiteral("Minimum"), min);
    form->addRow(QStringLiteral("Maximum"), max);
    column->addLayout(form);
    // A bound that does not read is said, never taken as no bound.
    QLabel* message = PlainLabel::create(QString(), dialog, QStringLiteral("amountMessage"));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    message->hide();
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Effacer"), dialog);
    clear->setObjectName(QStringLiteral("amountClear"));
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("amountCancel"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    apply->setObjectName(QStringLiteral("amountApply"));
    apply->setDefault(true);
    NumericField::gate(apply, {min, max});
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    // Must differ from QDialog's own results, 0 for rejected and 1 for accepted, so that clearing
    // is told apart from both.
    constexpr int kCleared = 2;
    connect(clear, &QPushButton::clicked, dialog, [dialog] { dialog->done(kCleared); });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Stops at the first field in error, shows its message, puts the focus there and leaves the
    // dialog open; only two readable fields lead to accept.
    connect(apply, &QPushButton::clicked, dialog, [dialog, min, max, message] {
        for (QLineEdit* edit : {min, max}) {
            if (const QString error = NumericField::error(edit); !error.isEmpty()) {
                message->setText(error);
                message->show();
                edit->setFocus();
                return;
            }
        }
        dialog->accept();
    });
    const int result = co_await Dialogs::open(dialog);
    // The fields read below belong to the dialog, so it must still exist, as must the toolbar.
    if (!self || !dialog) co_return std::nullopt;
    // Tested before the next line, which would take this result for a cancel.
    if (result == kCleared) co_return AmountBounds{};
    if (result != QDialog::Accepted) co_return std::nullopt;
    co_return AmountBounds{readAmount(min->text()), readAmount(max->text())};
}

// The compact layout's editor for all the filters and the sort. Each control writes into the
// working copy and has the sections remade from it; the toolbar's own query changes only at the
// end, in one report.
QCoro::Task<> TreasuryListToolbar::openSheet() {
    QPointer self(this);
    // The sheet edits this copy; nothing reaches the owner before "Appliquer".
    auto working = std::make_shared<TreasuryListQuery>(m_query);
    // A copy, so a setConfig while the sheet is open cannot change the options under it.
    const TreasuryListToolbarConfig c = m_config;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("filtersSheet"));
    auto* column = new QVBoxLayout(content);
    auto* title = PlainLabel::create(QStringLiteral("Filtres et tri"), content);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    column->addWidget(title);
    auto* sections = new QWidget;
    auto* sectionsLayout = new QVBoxLayout(sections);
    // Declared before it is filled because the lambda has to refer to itself: its controls
    // schedule the next rebuild.
    std::function<void()> rebuildSections;
    rebuildSections = [this, working, c, sections, sectionsLayout, &rebuildSections]() mutable {
        // The sections are always made from nothing out of the working copy, so what they show
        // cannot drift from it.
        LayoutClearing::deleteLater(sectionsLayout);
        // Waits for the next turn of the event loop, when the click that asked for it has been
        // handled, since the clicked button is among those removed. With sections as context the
        // call is dropped if they are gone.
        auto rebuildLater = [sections, rb = rebuildSections] { QTimer::singleShot(0, sections, rb); };
        // A heading with a row of exclusive chips. The exclusiveness comes from the rebuild: a
        // click on the checked chip unchecks it for a moment, then the sections are made again
        // with the value still checked.
        const auto choices = [&](const QString& heading, const QString& key, const QList<TlOption>& options,
                                 std::optional<QString> value, bool allowAll,
                                 std::function<void(std::optional<QString>)> set) {
            sectionsLayout->addWidget(PlainLabel::create(heading, sections));
            auto* box = new QWidget(sections);
            auto* flow = new FlowLayout(box, 6);
            const auto chip = [&](const QString& label, std::optional<QString> v, bool selected) {
                // Cut first and escaped after, so the cut cannot fall inside an escaped "&".
                auto* b = new QPushButton(Mnemonics::escaped(elided(box, label)), box);
                // Gives for example "sheet_status_tous", or the option's value at the end, so each
                // chip can be found by name.
                b->setObjectName(QStringLiteral("sheet_") + key + u'_' + v.value_or(QStringLiteral("tous")));
                b->setCheckable(true);
                b->setChecked(selected);
                b->setStyleSheet(chipStyle(selected));
                QObject::connect(b, &QPushButton::clicked, box, [set, v, rebuildLater] {
                    set(v);
                    rebuildLater();
                });
                flow->addWidget(b);
            };
            if (allowAll) chip(QStringLiteral("Tous"), std::nullopt, !value);
            // Compared by value; a value that is not among the options leaves every chip
            // unchecked.
            for (const TlOption& o : options) chip(o.label, o.value, value && *value == o.value);
            sectionsLayout->addWidget(box);
        };
        if (!c.statusOptions.isEmpty())
            choices(QStringLiteral("Statut"), QStringLiteral("status"), c.statusOptions, working->status, true,
                    [working](std::optional<QString> v) {
                        *working = working->copyWith({.status = TlChange<QString>::to(v)});
                    });
        if (!c.categoryOptions.isEmpty())
            choices(c.categoryLabel, QStringLiteral("category"), c.categoryOptions, working->category, true,
                    [working](std::optional<QString> v) {
                        *working = working->copyWith({.category = TlChange<QString>::to(v)});
                    });
        if (!c.destinationOptions.isEmpty())
            choices(c.destinationLabel, QStringLiteral("destination"), c.destinationOptions, working->destination, true,
                    [working](std::optional<QString> v) {
                        *working = working->copyWith({.destination = TlChange<QString>::to(v)});
                    });
        if (!c.extraOptions.isEmpty())
            choices(c.extraLabel, QStringLiteral("extra"), c.extraOptions, working->extra, true,
                    [working](std::optional<QString> v) {
                        *working = working->copyWith({.extra = TlChange<QString>::to(v)});
                    });
        if (c.showDates) {
            sectionsLayout->addWidget(PlainLabel::create(QStringLiteral("Dates"), sections));
            auto* row = new QHBoxLayout;
            auto* pick = new QPushButton(
                AppIcons::icon(QStringLiteral("calendar_today")),
                working->dateRange
                    ? fullDate(working->dateRange->first) + QStringLiteral(" – ") + fullDate(working->dateRange->second)
                    : QStringLiteral("Choisir"),
                sections);
            pick->setObjectName(QStringLiteral("sheetDates"));
            QObject::connect(pick, &QPushButton::clicked, sections, [this, working, rebuildLater] {
                // Opens over the sheet and starts from the working range. A picked range goes into
                // the working copy, not to the owner; after a cancel the sections are remade
                // unchanged.
                QCoro::connect(pickDates(working->dateRange), this,
                               [working, rebuildLater](std::optional<TlDateRange> r) {
                                   if (r) *working = working->copyWith({.dateRange = TlChange<TlDateRange>::set(*r)});
                                   rebuildLater();
                               });
            });
            row->addWidget(pick);
            if (working->dateRange) {
                auto* clear = new QPushButton(QStringLiteral("Effacer"), sections);
                clear->setObjectName(QStringLiteral("sheetDatesClear"));
                QObject::connect(clear, &QPushButton::clicked, sections, [working, rebuildLater] {
                    *working = working->copyWith({.dateRange = TlChange<TlDateRange>::clear()});
                    rebuildLater();
                });
                row->addWidget(clear);
            }
            sectionsLayout->addLayout(row);
        }
        if (c.showAmount) {
            sectionsLayout->addWidget(PlainLabel::create(QStringLiteral("Montant"), sections));
            auto* row = new QHBoxLayout;
            auto* pick = new QPushButton(AppIcons::icon(QStringLiteral("payments")),
                                         amountLabel(*working).value_or(QStringLiteral("Choisir")), sections);
            pick->setObjectName(QStringLiteral("sheetAmount"));
            QObject::connect(pick, &QPushButton::clicked, sections, [this, working, rebuildLater] {
                // Both bounds of the answer replace the working ones together; empty bounds clear
                // the filter, a cancel leaves it.
                QCoro::connect(pickAmounts(*working), this, [working, rebuildLater](std::optional<AmountBounds> b) {
                    if (b)
                        *working = working->copyWith({.minAmount = TlChange<MoneyCents>::to(b->min),
                                                      .maxAmount = TlChange<MoneyCents>::to(b->max)});
                    rebuildLater();
                });
            });
            row->addWidget(pick);
            if (working->minAmount || working->maxAmount) {
                auto* clear = new QPushButton(QStringLiteral("Effacer"), sections);
                clear->setObjectName(QStringLiteral("sheetAmountClear"));
                QObject::connect(clear, &QPushButton::clicked, sections, [working, rebuildLater] {
                    *working = working->copyWith(
                        {.minAmount = TlChange<MoneyCents>::clear(), .maxAmount = TlChange<MoneyCents>::clear()});
                    rebuildLater();
                });
                row->addWidget(clear);
            }
            sectionsLayout->addLayout(row);
        }
        if (!c.sortOptions.isEmpty()) {
            choices(QStringLiteral("Trier par"), QStringLiteral("sort"), c.sortOptions, working->sort, false,
                    [working](std::optional<QString> v) {
                        *working = working->copyWith({.sort = v.value_or(QStringLiteral("date"))});
                    });
            auto* row = new QHBoxLayout;
            // Two buttons act as one switch: exactly one matches the working direction, and the
            // rebuild after a click restores that even when the checked one was clicked.
            for (const bool ascending : {false, true}) {
                auto* b = new QPushButton(
                    AppIcons::icon(ascending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward")),
                    ascending ? QStringLiteral("Croissant") : QStringLiteral("Décroissant"), sections);
                b->setObjectName(ascending ? QStringLiteral("sheetAscending") : QStringLiteral("sheetDescending"));
                b->setCheckable(true);
                b->setChecked(working->ascending == ascending);
                QObject::connect(b, &QPushButton::clicked, sections, [working, ascending, rebuildLater] {
                    *working = working->copyWith({.ascending = ascending});
                    rebuildLater();
                });
                row->addWidget(b);
            }
            sectionsLayout->addLayout(row);
        }
        // Keeps the sections at the top when they are shorter than the sheet.
        sectionsLayout->addStretch(1);
    };
    rebuildSections();
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the sections; the buttons added below stay outside it and
    // so remain in view.
    scroll->setWidget(sections);
    column->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* sheetReset = new QPushButton(QStringLiteral("Réinitialiser"), content);
    sheetReset->setObjectName(QStringLiteral("sheetReset"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), content);
    apply->setObjectName(QStringLiteral("sheetApply"));
    buttons->addWidget(sheetReset, 1);
    buttons->addWidget(apply, 1);
    column->addLayout(buttons);
    // The sections rebuild through a copy that outlives this frame's locals.
    auto rebuildHolder = std::make_shared<std::function<void()>>(rebuildSections);
    // Clears the filters and the sort in the working copy only; "Appliquer" is still needed. The
    // search is kept because the sheet has no field for it. The sections can be remade at once
    // here, as this button is not one of them.
    QObject::connect(sheetReset, &QPushButton::clicked, content, [working, rebuildHolder] {
        *working = TreasuryListQuery().copyWith({.search = working->search});
        (*rebuildHolder)();
    });
    QPointer<QDialog> sheet = Dialogs::makeBottomSheet(this, content);
    // The dialog is found from the content when clicked, as the window the content ended up in.
    QObject::connect(apply, &QPushButton::clicked, content, [content] {
        if (auto* d = qobject_cast<QDialog*>(content->window())) d->accept();
    });
    const int result = co_await Dialogs::open(sheet);
    // Closing the sheet any other way drops the working copy. The toolbar may also have been
    // destroyed during the wait, and is then not touched.
    if (!self || result != QDialog::Accepted) co_return;
    // The working copy replaces the whole query, except for the search, which is read from the
    // field so that text still waiting for its pause is not reported with its old value.
    report(working->copyWith({.search = m_search->text()}));
}
