/*
 * Shows the salary deductions of one pay period as a paged grid, with a line per agent and a
 * closing total line, under a toolbar for the period, the page size and the PDF. A new period,
 * page or page size, the refresh and retry buttons and the tab coming on screen lead to reload(),
 * a coroutine that keeps the answer in m_state, passes it to the model and sizes the columns.
 * refresh() then derives what is visible and enabled from m_period, m_load and m_state, so it must
 * run after they change. Requests are numbered through m_load, and an overtaken answer is dropped.
 */
#include "features/payroll_runs/presentation/widgets/payroll_deductions_tab.h"

#include "features/payroll_runs/domain/payroll_run_values.h"
#include "features/payroll_runs/presentation/widgets/payroll_plain_tip.h"

#include "core/media/pdf_preview_actions.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_cents.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QColor kHeaderDark(0x3A, 0x46, 0x52);
// Behind the headings of total columns and, in the footer, the first two cells and the totals. It
// also replaces the colour of a total column that has no valid one.
constexpr QColor kTotalDark(0x2F, 0x3A, 0x44);

// An absent amount and a zero both give an empty string, so the cell stays blank. An amount that
// fromAmount cannot convert falls back to a default MoneyCents.
QString fmt(const std::optional<double>& value, const std::optional<QString>& symbol) {
    if (!value || *value == 0) return {};
    return MoneyCents::fromAmount(*value).value_or(MoneyCents()).inCurrency(symbol);
}

// Agents, then the "TOTAL GÉNÉRAL" row.
class DeductionsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Formats the amounts once per call, because data() is asked again for the visible cells at
    // each repaint and should only look strings up. The model keeps its own copy of the state, so
    // a later change to the tab's m_state shows only after another call.
    void setState(const PayrollDeductions::State& state, const std::optional<QString>& symbol) {
        // Rows, columns, texts and colours change together inside the reset; at its end the view
        // and the header ask for their counts again.
        beginResetModel();
        m_state = state;
        m_symbol = symbol;
        m_text.clear();
        m_text.reserve(state.rows.size() + 1);
        for (const auto& row : state.rows) {
            QStringList cells;
            cells.reserve(row.values.size());
            for (const auto& v : row.values) cells << fmt(v, symbol);
            m_text << cells;
        }
        QStringList footer;
        for (const auto& v : state.footer) footer << fmt(v, symbol);
        // The footer must be added last: data() reads it with m_text.last() and finds agent r at
        // m_text[r].
        m_text << footer;
        const AppTheme& theme = AppTheme::current();
        QColor odd = theme.divider.isValid() ? theme.divider : QColor(0xFFE0E0E0);
        odd.setAlphaF(0.35);
        m_rowBackgrounds = {theme.surface, odd};
        m_cellColours.clear();
        for (const auto& c : state.columns) {
            QList<QColor> perRow;
            for (const QColor& base : m_rowBackgrounds) {
                // The mix of a total column leaves out the row's base colour, so both its entries
                // are equal and it shows no stripes. It is still stored twice, which lets data()
                // index every column the same way.
                if (c.total) {
                    perRow << PayrollDeductions::mix(c.colour.isValid() ? c.colour : kTotalDark, kHeaderDark, 0.15);
                } else {
                    QColor softened = PayrollDeductions::soft(c.colour);
                    perRow << PayrollDeductions::mix(base, softened, 0.14);
                }
            }
            m_cellColours << perRow;
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The extra row is the footer: 25 agents give 26 rows, the footer at index 25. A valid
        // parent is a cell, and the cells of a table have no children.
        return parent.isValid() ? 0 : int(m_state.rows.size()) + 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // Number and name come first, so column c from 2 on is m_state.columns[c - 2]; 7 deduction
        // columns give 9 in all. The headings, the cells and applyGeometry rely on this same
        // offset. Before the first setState only the two fixed columns exist, so no amount is
        // asked for while m_text is empty.
        return parent.isValid() ? 0 : 2 + int(m_state.columns.size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) {
            if (section == 0) return QStringLiteral("No");
            if (section == 1) return QStringLiteral("NOMS ET POSTNOMS");
            const auto& c = m_state.columns[section - 2];
            return (c.label.isEmpty() ? c.code : c.label).toUpper();
        }
        // The header cuts a long label to 110 px, so the tooltip carries the whole of it, without
        // the capitals.
        if (role == Qt::ToolTipRole && section >= 2) {
            const auto& c = m_state.columns[section - 2];
            return PayrollPlainTip::of(c.label.isEmpty() ? c.code : c.label);
        }
        if (role == Qt::BackgroundRole) {
            if (section < 2) return kHeaderDark;
            const auto& c = m_state.columns[section - 2];
            return c.total ? kTotalDark : PayrollDeductions::soft(c.colour);
        }
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const int r = index.row(), c = index.column();
        // The footer has no entry in m_state.rows, so it has to be answered before rows[r] is read
        // below.
        const bool footer = r == m_state.rows.size();
        if (footer) {
            switch (role) {
                case Qt::DisplayRole:
                    if (c == 0) return QString();
                    if (c == 1) return QStringLiteral("TOTAL GÉNÉRAL");
                    // value() gives an empty string when the footer holds fewer amounts than there
                    // are columns; the agent lines below do the same.
                    return m_text.last().value(c - 2);
                case Qt::BackgroundRole:
                    if (c < 2) return kTotalDark;
                    return m_state.columns[c - 2].total
                               ? kTotalDark
                               : PayrollDeductions::mix(m_state.columns[c - 2].colour, kHeaderDark, 0.2);
                case Qt::ForegroundRole:
                    return QColor(Qt::white);
                case Qt::FontRole: {
                    QFont f;
                    f.setBold(true);
                    return f;
                }
                case Qt::TextAlignmentRole:
                    return int((c <= 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                default:
                    return {};
            }
        }
        const auto& row = m_state.rows[r];
        switch (role) {
            case Qt::DisplayRole:
                if (c == 0) return row.no;
                if (c == 1) return row.agentName;
                return m_text[r].value(c - 2);
            case Qt::ToolTipRole:
                if (c == 1) return PayrollPlainTip::of(row.agentName);
                return {};
            case Qt::BackgroundRole:
                if (c < 2) return m_rowBackgrounds[r % 2];
                return m_cellColours[c - 2][r % 2];
            case Qt::ForegroundRole:
                // The test c >= 2 must come first: for the number column, columns[c - 2] would
                // read index -2.
                if (c >= 2 && m_state.columns[c - 2].total) return QColor(Qt::white);
                if (c == 0) return AppTheme::current().secondaryText;
                return AppTheme::current().bodyText;
            case Qt::FontRole: {
                QFont f;
                f.setBold(c <= 1 || (c >= 2 && m_state.columns[c - 2].total));
                return f;
            }
            case Qt::TextAlignmentRole:
                if (c == 0) return int(Qt::AlignCenter);
                if (c == 1) return int(Qt::AlignLeft | Qt::AlignVCenter);
                return int(Qt::AlignRight | Qt::AlignVCenter);
            default:
                return {};
        }
    }

private:
    PayrollDeductions::State m_state;
    std::optional<QString> m_symbol;
    QList<QStringList> m_text;
    QList<QColor> m_rowBackgrounds;
    QList<QList<QColor>> m_cellColours;
};

// Dark heading cells; the amount columns' labels turned to read from bottom to top.
class DeductionsHeader : public QHeaderView {
public:
    explicit DeductionsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setObjectName(QStringLiteral("payrollDeductionsHeader"));
        // The user cannot drag the sections; their widths come from applyGeometry.
        setSectionResizeMode(QHeaderView::Fixed);
    }
    // The height goes with the 110 px given to a rotated label in paintSection: it leaves about 4
    // px below and 4 px above. Change the two together.
    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), 118}; }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        // The base class is not called, so background, font and text are all drawn here from the
        // model's roles. The painter is handed in by the view, so the shift and rotation below
        // have to be undone by restore() before it paints anything else.
        p->save();
        p->fillRect(rect, model()->headerData(section, Qt::Horizontal, Qt::BackgroundRole).value<QColor>());
        p->setPen(Qt::white);
        QFont f = font();
        f.setBold(true);
        const QString label = model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (section < 2) {
            f.setPointSizeF(10.5);
            p->setFont(f);
            p->drawText(rect.adjusted(6, 0, -6, -6),
                        (section == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignBottom, label);
        } else {
            f.setPointSizeF(9.5);
            p->setFont(f);
            const QFontMetrics fm(f);
            // Moves the origin to the bottom of the section, then turns the axes so that x runs
            // upwards and y to the right. For a section 60 px wide and a font 16 px high, the
            // origin lies (60 - 16) / 2 = 22 px from the left edge, which centres the label. The
            // shift must come before the rotation, or it would follow the turned axes.
            p->translate(rect.left() + (rect.width() - fm.height()) / 2, rect.bottom() - 4);
            p->rotate(-90);
            p->drawText(QRect(0, 0, 110, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(label, Qt::ElideRight, 110));
        }
        p->restore();
    }
};

}  // namespace

// Widgets that are read or changed later are kept in members, the others are locals; Qt's parent
// links own them all. No request starts here: the closing refresh() only sets the first message,
// and loading begins with setPeriods, a button or the tab being shown.
PayrollDeductionsTab::PayrollDeductionsTab(PayrollRemoteDataSource dataSource, QWidget* parent)
    : QWidget(parent), m_ds(std::move(dataSource)) {
    setObjectName(QStringLiteral("payrollDeductionsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    auto* toolbar = new QWidget(this);
    auto* flow = new FlowLayout(toolbar, 10);
    auto* periodBox = new QWidget(toolbar);
    auto* pb = new QVBoxLayout(periodBox);
    pb->setContentsMargins(0, 0, 0, 0);
    pb->addWidget(PlainLabel::create(QStringLiteral("Période de paie"), periodBox));
    m_periodCombo = new QComboBox(periodBox);
    m_periodCombo->setObjectName(QStringLiteral("deductionsPeriod"));
    m_periodCombo->setFixedWidth(280);
    pb->addWidget(m_periodCombo);
    flow->addWidget(periodBox);
    m_refresh = new QPushButton(QStringLiteral("Actualiser"), toolbar);
    m_refresh->setObjectName(QStringLiteral("deductionsRefresh"));
    m_refresh->setProperty("variant", "outlined");
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    flow->addWidget(m_refresh);
    m_pdf = new QPushButton(QStringLiteral("PDF"), toolbar);
    m_pdf->setObjectName(QStringLiteral("deductionsPdf"));
    m_pdf->setProperty("variant", "outlined");
    m_pdf->setIcon(AppIcons::icon(QStringLiteral("picture_as_pdf")));
    flow->addWidget(m_pdf);
    auto* sizeBox = new QWidget(toolbar);
    auto* sb = new QVBoxLayout(sizeBox);
    sb->setContentsMargins(0, 0, 0, 0);
    sb->addWidget(PlainLabel::create(QStringLiteral("Par page"), sizeBox));
    m_perPageCombo = new QComboBox(sizeBox);
    m_perPageCombo->setObjectName(QStringLiteral("deductionsPerPage"));
    m_perPageCombo->setFixedWidth(120);
    for (int n : {10, 25, 50, 100}) m_perPageCombo->addItem(QString::number(n), n);
    // Index 1 is 25. The combo does not write m_perPage here, so the starting value of that member
    // has to be 25 too.
    m_perPageCombo->setCurrentIndex(1);
    sb->addWidget(m_perPageCombo);
    flow->addWidget(sizeBox);
    m_range = PlainLabel::create(QString(), toolbar, QStringLiteral("deductionsRange"), false);
    flow->addWidget(m_range);
    layout->addWidget(toolbar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    // One page of the stack shows at a time. refresh() selects it by widget, not by index, so the
    // order in which they are added is free.
    m_body = new QStackedWidget(this);
    m_message = PlainLabel::create(QString(), m_body, QStringLiteral("deductionsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_message);
    m_spinner = LoadStatePages::loading(m_body);
    m_body->addWidget(m_spinner);
    m_errorBox = new QWidget(m_body);
    auto* eb = new QVBoxLayout(m_errorBox);
    eb->addStretch(1);
    m_errorText = PlainLabel::create(QString(), m_errorBox, QStringLiteral("deductionsError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    eb->addWidget(m_errorText);
    eb->addSpacing(12);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_errorBox);
    retry->setObjectName(QStringLiteral("deductionsRetry"));
    eb->addWidget(retry, 0, Qt::AlignCenter);
    eb->addStretch(1);
    m_body->addWidget(m_errorBox);
    m_grid = new QTableView(m_body);
    m_grid->setObjectName(QStringLiteral("deductionsGrid"));
    // reload() and setPeriods() cast m_model to DeductionsModel without a check, so it must not be
    // given a model of another type.
    m_model = new DeductionsModel(m_grid);
    m_grid->setHorizontalHeader(new DeductionsHeader(m_grid));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    // The vertical header is hidden but still decides the row height, 34 px for agents and footer
    // alike.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(34);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setWordWrap(false);
    m_body->addWidget(m_grid);
    layout->addWidget(m_body, 1);

    m_pager = new QFrame(this);
    m_pager->setObjectName(QStringLiteral("deductionsPager"));
    auto* pager = new QHBoxLayout(m_pager);
    m_pageLabel = PlainLabel::create(QString(), m_pager, QStringLiteral("deductionsPageLabel"), false);
    pager->addWidget(m_pageLabel);
    pager->addStretch(1);
    // Appends each button to the pager's layout after the stretch, so the order of the calls is
    // the order on screen, at the right end.
    auto makeButton = [this, pager](const QString& name, const QString& icon, const QString& tip) {
        auto* b = new QToolButton(m_pager);
        b->setObjectName(name);
        b->setIcon(AppIcons::icon(icon));
        b->setToolTip(tip);
        pager->addWidget(b);
        return b;
    };
    m_first = makeButton(QStringLiteral("deductionsFirst"), QStringLiteral("first_page"), QStringLiteral("Première"));
    m_previous =
        makeButton(QStringLiteral("deductionsPrevious"), QStringLiteral("chevron_left"), QStringLiteral("Précédente"));
    m_next = makeButton(QStringLiteral("deductionsNext"), QStringLiteral("chevron_right"), QStringLiteral("Suivante"));
    m_last = makeButton(QStringLiteral("deductionsLast"), QStringLiteral("last_page"), QStringLiteral("Dernière"));
    layout->addWidget(m_pager);

    // reload() catches the failures of its request and shows them itself, so the handler for its
    // end is empty.
    connect(m_refresh, &QPushButton::clicked, this, [this] { QCoro::connect(reload(), this, [] {}); });
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(reload(), this, [] {}); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { QCoro::connect(downloadPdf(), this, [] {}); });
    connect(m_perPageCombo, &QComboBox::activated, this, [this](int index) {
        m_perPage = m_perPageCombo->itemData(index).toInt();
        // A page number means other rows once the size changes: page 4 starts at row 76 with 25
        // per page but at row 301 with 100.
        m_page = 1;
        QCoro::connect(reload(), this, [] {});
    });
    // Qt emits activated for a choice by the user, not for changes from code, so setPeriods can
    // refill the combo without calling onSelectPeriod. m_period is left alone here: the choice
    // takes effect when setPeriods brings it back.
    connect(m_periodCombo, &QComboBox::activated, this, [this](int index) {
        const QString uuid = m_periodCombo->itemData(index).toString();
        for (const JsonObject& p : m_periods)
            if (JsonParse::asText(p, "uuid").value_or(QString()) == uuid) {
                if (onSelectPeriod) onSelectPeriod(p);
                // The loop must end here: a handler that calls setPeriods replaces m_periods, the
                // very list being walked.
                break;
            }
    });
    connect(m_first, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] {
        if (m_state) goToPage(m_state->lastPage);
    });
    refresh();
}

PayrollDeductionsTab::~PayrollDeductionsTab() = default;

QString PayrollDeductionsTab::periodUuid() const {
    // Empty without a period and also for a period that has no uuid; reload(), downloadPdf() and
    // refresh() treat both as no period.
    return m_period ? JsonParse::asText(*m_period, "uuid").value_or(QString()) : QString();
}

void PayrollDeductionsTab::setPeriods(const QList<JsonObject>& periods, const std::optional<JsonObject>& period,
                                      const std::optional<QString>& currencySymbol) {
    // Both values are taken before m_period is overwritten, as the test for a change further down
    // compares against them.
    const QString before = periodUuid();
    const bool hadPeriod = m_period.has_value();
    m_periods = periods;
    m_period = period;
    const bool symbolChanged = currencySymbol != m_symbol;
    m_symbol = currencySymbol;
    m_periodCombo->clear();
    for (const JsonObject& p : periods)
        m_periodCombo->addItem(JsonParse::asText(p, "name").value_or(QStringLiteral("—")),
                               JsonParse::asText(p, "uuid").value_or(QString()));
    const int index = m_periodCombo->findData(periodUuid());
    // findData gives -1 for a period that is not in the list, which leaves the combo without a
    // selection.
    m_periodCombo->setCurrentIndex(index);
    // The uuid alone would miss a change from no period to one without a uuid, since both read as
    // empty. Other differences, such as a new name, load nothing and end in refresh().
    if (periodUuid() != before || hadPeriod != period.has_value()) {
        m_page = 1;
        QCoro::connect(reload(), this, [] {});
        return;
    }
    // A new currency alters only the texts, so the amounts already loaded are formatted again
    // without a request. When the period changed as well, reload() passes the new symbol itself.
    if (symbolChanged && m_state) static_cast<DeductionsModel*>(m_model)->setState(*m_state, m_symbol);
    refresh();
}

QCoro::Task<> PayrollDeductionsTab::reload() {
    // The tab can be destroyed while the coroutine waits. After each co_await self is tested
    // first, before m_load, which is itself a member of the tab.
    QPointer self(this);
    // Taken before the test for an empty uuid, so that clearing the period also overtakes a
    // request still under way, whose answer would otherwise fill the grid again.
    const int request = m_load.begin();
    const QString uuid = periodUuid();
    if (uuid.isEmpty()) {
        m_state.reset();
        m_load.end();
        refresh();
        co_return;
    }
    refresh();
    // The request works on local copies, so a change of page size or period during the wait does
    // not mix into it.
    const PayrollRemoteDataSource remote = m_ds;
    int page = m_page;
    const int perPage = m_perPage;
    try {
        JsonObject answer = co_await remote.getDeductionsState(uuid, page, perPage);
        // Returns without end(), because the loading state now belongs to the newer request.
        if (!self || !m_load.isCurrent(request)) co_return;
        PayrollDeductions::State state = PayrollDeductions::read(answer, page);
        // Past the end (rows removed meanwhile): the last page is asked once, so the grid shows rows.
        if (state.lastPage > 0 && state.lastPage < page) {
            // If page 9 was asked and 7 are left, page 7 is read instead. m_page follows, so the
            // previous button then leads to 6. A lastPage of 0 starts no second request.
            page = state.lastPage;
            m_page = page;
            answer = co_await remote.getDeductionsState(uuid, page, perPage);
            if (!self || !m_load.isCurrent(request)) co_return;
            state = PayrollDeductions::read(answer, page);
        }
        // The order counts: applyGeometry takes the number of columns from m_state and resizes
        // header sections that exist only once the model has been reset.
        m_state = state;
        static_cast<DeductionsModel*>(m_model)->setState(*m_state, m_symbol);
        m_load.end();
        applyGeometry();
    } catch (const std::exception& e) {
        // The failure of an overtaken request is dropped like its answer, so it cannot put an
        // error over a newer load.
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(UserFacingError::message(e));
    }
    refresh();
}

void PayrollDeductionsTab::goToPage(int page) {
    // Going back from page 1 gives 0 and is ignored, as is the page already asked for. There is no
    // upper limit here: refresh() disables the next button on the last page, and reload() falls
    // back when the page is past the end.
    if (page <= 0 || page == m_page) return;
    m_page = page;
    QCoro::connect(reload(), this, [] {});
}

QCoro::Task<> PayrollDeductionsTab::downloadPdf() {
    const QString uuid = periodUuid();
    if (uuid.isEmpty()) co_return;
    QPointer self(this);
    // The uuid was not empty, so m_period holds a value. The name is read before the wait, during
    // which the period may change; it ends up in the file name, "Mars" giving
    // "Retenus-salaire-Mars.pdf".
    const QString name = JsonParse::asText(*m_period, "name").value_or(uuid);
    const PayrollRemoteDataSource remote = m_ds;
    QByteArray bytes;
    try {
        // Only the period is sent, not the page or page size of the grid.
        bytes = co_await remote.downloadDeductionsStatePdf(uuid);
    } catch (const std::exception& e) {
        if (self) SnackBar::error(this, UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    co_await PdfPreviewActions::downloadPdf(this, QStringLiteral("Télécharger retenus sur salaire"),
                                            QStringLiteral("Retenus-salaire-") + name + QStringLiteral(".pdf"), bytes);
}

void PayrollDeductionsTab::refresh() {
    const bool hasPeriod = !periodUuid().isEmpty();
    m_refresh->setEnabled(!m_load.loading);
    m_pdf->setEnabled(hasPeriod && !m_load.loading);
    m_perPageCombo->setEnabled(!m_load.loading);
    m_range->setVisible(m_state.has_value());
    if (m_state) m_range->setText(m_state->rangeLabel);
    // The order of the branches decides. Without a period nothing else counts, and *m_period may
    // be read only after this test. The spinner and the error page need an absent m_state, so rows
    // already loaded stay on screen while another page is fetched.
    if (!hasPeriod) {
        m_message->setText(QStringLiteral("Sélectionnez ou créez une période de paie."));
        m_body->setCurrentWidget(m_message);
    } else if (m_load.loading && !m_state) {
        m_body->setCurrentWidget(m_spinner);
    } else if (m_load.error && !m_state) {
        m_errorText->setText(*m_load.error);
        m_body->setCurrentWidget(m_errorBox);
    } else if (!m_state || m_state->rows.isEmpty()) {
        m_message->setText(QStringLiteral("Aucune paie calculée pour « %1 ».\nCalculez d’abord les bulletins dans "
                                          "l’onglet Bulletins / Calcul.")
                               .arg(JsonParse::asText(*m_period, "name").value_or(QString())));
        m_body->setCurrentWidget(m_message);
    } else {
        m_body->setCurrentWidget(m_grid);
    }
    const bool pager = m_state && m_state->lastPage > 1;
    m_pager->setVisible(pager);
    if (m_state) {
        // The page named in the answer is shown, or m_page when the answer gives none. On "1 / 5"
        // only next and last are enabled, on "3 / 5" all four, and none while a load runs.
        const int current = m_state->currentPage > 0 ? m_state->currentPage : m_page;
        m_pageLabel->setText(QStringLiteral("Page %1 / %2").arg(current).arg(m_state->lastPage));
        m_first->setEnabled(!m_load.loading && current > 1);
        m_previous->setEnabled(!m_load.loading && current > 1);
        m_next->setEnabled(!m_load.loading && current < m_state->lastPage);
        m_last->setEnabled(!m_load.loading && current < m_state->lastPage);
    }
}

void PayrollDeductionsTab::applyGeometry() {
    if (!m_state) return;
    const int n = int(m_state->columns.size());
    // Before the first layout the body may have no width yet, so the tab's own width is used. The
    // amount columns all get the same width, cut to whole pixels.
    m_geometry = PayrollDeductions::geometry(m_body->width() > 0 ? m_body->width() : width(), n);
    QHeaderView* header = m_grid->horizontalHeader();
    header->resizeSection(0, int(PayrollDeductions::Geometry::kNoWidth));
    header->resizeSection(1, int(m_geometry.nameWidth));
    for (int c = 0; c < n; ++c) header->resizeSection(2 + c, int(m_geometry.amountWidth));
}

// Each time the tab comes on screen it reads the month again: payslips calculated or validated
// since its last load (from "Bulletins / Calcul") are counted, never an old "Aucune paie calculée".
void PayrollDeductionsTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as a minimised window being restored,
    // and does not reload. Neither does a tab whose load is already running, for instance one just
    // started by setPeriods.
    if (!event->spontaneous() && !m_load.loading && !periodUuid().isEmpty()) QCoro::connect(reload(), this, [] {});
}

void PayrollDeductionsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Column widths depend on the width of the body, so they are worked out again at each resize;
    // before the first answer this does nothing.
    applyGeometry();
}
