/*
 * Lets the user decide how much of a destination's unpaid amount to release, as all of it, a
 * percentage or a fixed sum per agent, then confirm it. The constructor builds the widgets, and
 * the mode buttons, the value field, the motif and setDestination() all lead to recompute(), which
 * derives m_figures afresh and writes it to the labels, table and buttons. submit() sends a choice
 * built from those same figures and holds m_busy for as long as the call runs, which locks the
 * inputs. Width is handled apart from this: resizeEvent() calls relayout() when a breakpoint is
 * crossed. Both recompute() and relayout() use the child widgets unconditionally, so they can run
 * only once the constructor has created them.
 */
#include "features/payroll_runs/presentation/widgets/payroll_tranche_confirm_page.h"

#include "features/payroll_runs/domain/payroll_run_values.h"
#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Compared with QString::size(), so it counts UTF-16 units: an emoji outside the basic plane uses
// two of the 500.
constexpr int kMaxMotif = 500;
// Orange marks money still owed after this tranche, in the summary and in the table's last column;
// green marks a line with nothing left, and purple the reserved amount.
constexpr QColor kOrange(0xEF, 0x6C, 0x00);
constexpr QColor kGreen(0x38, 0x8E, 0x3C);
constexpr QColor kPurple(0x7E, 0x57, 0xC2);

// Makes a titled, bordered box and hands back two things: the frame, owned by the parent, and
// through content the layout that already holds the title, so callers append below it. The frame
// is not placed in any layout here.
QFrame* section(const QString& title, QWidget* parent, QVBoxLayout** content) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("trancheSection"));
    // The selector names the object because QLabel and the divider lines are QFrames too; a plain
    // QFrame rule would draw this border around each of them.
    frame->setStyleSheet(QStringLiteral("QFrame#trancheSection { border: 1px solid %1; border-radius: 12px; }")
                             .arg(AppTheme::current().divider.name()));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(14, 12, 14, 12);
    auto* t = PlainLabel::create(title, frame);
    t->setStyleSheet(QStringLiteral("font-weight: 700;"));
    v->addWidget(t);
    *content = v;
    return frame;
}

}  // namespace

// The arguments are moved into the members, so the body must read m_destination and m_periodName
// rather than the emptied parameters. Signals are connected as the widgets appear, and the state
// is applied once at the very end.
PayrollTrancheConfirmPage::PayrollTrancheConfirmPage(QString periodName, JsonObject destination,
                                                     std::optional<QString> currencySymbol,
                                                     std::function<void()> onCancel, Submit onSubmit, QWidget* parent)
    : QWidget(parent),
      m_periodName(std::move(periodName)),
      m_destination(std::move(destination)),
      m_symbol(std::move(currencySymbol)),
      m_onCancel(std::move(onCancel)),
      m_onSubmit(std::move(onSubmit)) {
    setObjectName(QStringLiteral("payrollTrancheConfirmPage"));
    // Has to be settled first: the value field takes its input rules from this mode, and the radio
    // buttons are ticked from it further down.
    m_mode = PayrollTranche::initialMode(m_destination);
    const AppTheme& theme = AppTheme::current();
    const QString label = JsonParse::asText(m_destination, "label").value_or(QStringLiteral("Destination"));
    // An absent type compares unequal to the text, so a destination without one gets the bank icon
    // and the account wording of the note.
    const bool cash = JsonParse::asText(m_destination, "destination_type") == QStringLiteral("caisse");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(this);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(8, 8, 16, 8);
    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("trancheBack"));
    m_back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    m_back->setToolTip(QStringLiteral("Retour"));
    m_back->setAutoRaise(true);
    hl->addWidget(m_back);
    auto* placeIcon = new QLabel(header);
    placeIcon->setObjectName(QStringLiteral("tranchePlaceIcon"));
    placeIcon->setPixmap(AppIcons::pixmap(cash ? QStringLiteral("point_of_sale") : QStringLiteral("account_balance"), 24));
    hl->addWidget(placeIcon);
    auto* titles = new QVBoxLayout;
    m_title =
        PlainLabel::create(QStringLiteral("Mettre à disposition — ") + label, header, QStringLiteral("trancheTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 13pt;"));
    titles->addWidget(m_title);
    titles->addWidget(
        PlainLabel::create(QStringLiteral("Paie ") + m_periodName, header, QStringLiteral("tranchePeriod")));
    hl->addLayout(titles, 1);
    outer->addWidget(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    outer->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("trancheScroll"));
    // The body follows the viewport's width, which lets the wrapped texts and the two columns
    // adapt; the maximum width below stops it growing past 1500 px.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setMaximumWidth(1500);
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 16, 16, 16);
    bl->setSpacing(12);
    m_columns = new QWidget(body);
    m_columnsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_columns);
    m_columnsLayout->setContentsMargins(0, 0, 0, 0);
    m_columnsLayout->setSpacing(20);

    // Form.
    QVBoxLayout* form = nullptr;
    // Created as a child of m_columns but not yet added to its layout. Order and stretch depend on
    // the width, so relayout() places this box and the summary.
    m_form = section(QStringLiteral("Montant de la tranche"), m_columns, &form);
    auto* modes = new QWidget(m_form);
    auto* modesFlow = new FlowLayout(modes, 8);
    auto* group = new QButtonGroup(this);
    const QList<std::pair<QString, QString>> choices{{QStringLiteral("full"), QStringLiteral("Tout (100 %)")},
                                                     {QStringLiteral("percent"), QStringLiteral("Pourcentage")},
                                                     {QStringLiteral("fixed"), QStringLiteral("Montant fixe / agent")}};
    for (const auto& [value, text] : choices) {
        auto* b = new QRadioButton(text, modes);
        b->setObjectName(QStringLiteral("trancheMode_") + value);
        b->setProperty("mode", value);
        group->addButton(b);
        modesFlow->addWidget(b);
        m_modeButtons << b;
        // clicked() is emitted for a user's click and not by setChecked(), so the ticking done in
        // setMode() cannot call setMode() again. The mode is copied into the lambda because the
        // list it comes from dies with the constructor.
        connect(b, &QRadioButton::clicked, this, [this, mode = value] { setMode(mode); });
    }
    form->addWidget(modes);
    m_valueBox = new QWidget(m_form);
    auto* vb = new QVBoxLayout(m_valueBox);
    vb->setContentsMargins(0, 0, 0, 0);
    m_valueLabel = PlainLabel::create(QString(), m_valueBox, QStringLiteral("trancheValueLabel"));
    vb->addWidget(m_valueLabel);
    m_value = new QLineEdit(m_valueBox);
    m_value->setObjectName(QStringLiteral("trancheValue"));
    NumericField::attach(m_value, PayrollTranche::valueSpec(m_mode));
    vb->addWidget(m_value);
    m_valueError = PlainLabel::create(QString(), m_valueBox, QStringLiteral("trancheValueError"));
    m_valueError->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    vb->addWidget(m_valueError);
    m_valueHelp = PlainLabel::create(QString(), m_valueBox, QStringLiteral("trancheValueHelp"));
    m_valueHelp->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    vb->addWidget(m_valueHelp);
    m_presets = new QWidget(m_valueBox);
    auto* presets = new FlowLayout(m_presets, 6);
    for (int n : {10, 25, 40, 50, 75}) {
        auto* chip = new QPushButton(QStringLiteral("%1 %").arg(n), m_presets);
        chip->setObjectName(QStringLiteral("tranchePreset_%1").arg(n));
        chip->setProperty("variant", "outlined");
        presets->addWidget(chip);
        // Goes through the field instead of calling recompute() directly: the chip for 40 writes
        // "40", textChanged fires and the figures follow exactly as if it had been typed.
        connect(chip, &QPushButton::clicked, this, [this, n] { m_value->setText(QString::number(n)); });
    }
    vb->addWidget(m_presets);
    form->addWidget(m_valueBox);
    connect(m_value, &QLineEdit::textChanged, this, [this] { recompute(); });
    m_motifLabel = PlainLabel::create(QString(), m_form, QStringLiteral("trancheMotifLabel"));
    form->addWidget(m_motifLabel);
    m_motif = new QPlainTextEdit(m_form);
    m_motif->setObjectName(QStringLiteral("trancheMotif"));
    m_motif->setPlaceholderText(QStringLiteral("Ex. Fonds insuffisants ce mois"));
    // Room for three lines of the current font plus 24 px; with a line spacing of 16 px that is 3
    // * 16 + 24 = 72 px.
    m_motif->setFixedHeight(3 * m_motif->fontMetrics().lineSpacing() + 24);
    form->addWidget(m_motif);
    // Enforces the length limit after the fact, as QPlainTextEdit has no maximum length of its
    // own. A paste that makes 510 units is cut to 500; setPlainText() then fires this handler
    // again, and that inner call finds 500, skips the cut and recomputes, so the recursion stops
    // after one level.
    connect(m_motif, &QPlainTextEdit::textChanged, this, [this] {
        if (m_motif->toPlainText().size() > kMaxMotif) {
            QString t = m_motif->toPlainText().left(kMaxMotif);
            m_motif->setPlainText(t);
            // setPlainText() puts the cursor at the start; without this move the next typed letter
            // would land before the text.
            QTextCursor c = m_motif->textCursor();
            c.movePosition(QTextCursor::End);
            m_motif->setTextCursor(c);
        }
        recompute();
    });
    // The wording is fixed, so recompute() only shows or hides this line, whereas the value's
    // error above also receives its text.
    m_motifError = PlainLabel::create(QStringLiteral("Motif obligatoire"), m_form, QStringLiteral("trancheMotifError"));
    m_motifError->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    form->addWidget(m_motifError);
    m_motifHelp =
        PlainLabel::create(QStringLiteral("Obligatoire pour un paiement partiel : il sera indiqué aux agents."), m_form,
                           QStringLiteral("trancheMotifHelp"));
    m_motifHelp->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    form->addWidget(m_motifHelp);
    form->addStretch(1);

    // Summary.
    QVBoxLayout* summary = nullptr;
    m_summary = section(QStringLiteral("Solde et disponibilité"), m_columns, &summary);
    // Returns both the row and its value label because recompute() writes the value and, for some
    // rows, hides the whole row. The value's object name is derived from the row's:
    // "trancheBalance" gives "trancheBalanceValue". Rows appear in the order of the calls.
    auto addRow = [this, summary](const QString& name, const QString& object, bool bold) {
        SummaryRow r;
        r.row = new QWidget(m_summary);
        r.row->setObjectName(object);
        auto* h = new QHBoxLayout(r.row);
        h->setContentsMargins(0, 2, 0, 2);
        auto* l = PlainLabel::create(name, r.row);
        h->addWidget(l, 1);
        r.value = PlainLabel::create(QString(), r.row, object + QStringLiteral("Value"), false);
        r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(r.value);
        if (bold) {
            l->setStyleSheet(QStringLiteral("font-weight: 700;"));
            r.value->setStyleSheet(QStringLiteral("font-weight: 700;"));
        }
        summary->addWidget(r.row);
        return r;
    };
    auto addDivider = [this, summary] {
        auto* line = new QFrame(m_summary);
        line->setFrameShape(QFrame::HLine);
        summary->addWidget(line);
    };
    m_balance = addRow(QStringLiteral("Solde"), QStringLiteral("trancheBalance"), false);
    m_reserved = addRow(QStringLiteral("Réservé (en attente de retrait)"), QStringLiteral("trancheReserved"), false);
    m_available = addRow(QStringLiteral("Disponible"), QStringLiteral("trancheAvailable"), true);
    addDivider();
    m_remaining = addRow(QStringLiteral("Reste à payer"), QStringLiteral("trancheRemaining"), false);
    m_alreadyPaid = addRow(QStringLiteral("Déjà mis à disposition"), QStringLiteral("trancheAlreadyPaid"), false);
    m_tranche = addRow(QStringLiteral("Total de cette tranche"), QStringLiteral("trancheTotal"), true);
    m_agents = addRow(QStringLiteral("Agents concernés"), QStringLiteral("trancheAgents"), false);
    addDivider();
    m_shortfall = addRow(QStringLiteral("Manque"), QStringLiteral("trancheShortfall"), true);
    // A new style sheet replaces the one set by addRow(), so the bold weight is repeated along
    // with the colour.
    m_shortfall.value->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme.error.name()));
    m_availableAfter =
        addRow(QStringLiteral("Disponible après confirmation"), QStringLiteral("trancheAvailableAfter"), false);
    m_remainingAfter =
        addRow(QStringLiteral("Reste à payer après cette tranche"), QStringLiteral("trancheRemainingAfter"), false);
    summary->addStretch(1);
    bl->addWidget(m_columns);

    m_linesHeading = PlainLabel::create(QString(), body, QStringLiteral("trancheLinesHeading"));
    m_linesHeading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    bl->addWidget(m_linesHeading);
    // refreshTable() addresses these columns by position: "Cette tranche" is 3 and "Reste après"
    // is 4. Inserting or moving a column means changing those indexes and the order of the cells
    // in each row.
    m_table = new PcResponsiveTable(
        {PcColumn{QStringLiteral("Agent"), false, false, PcRole::title, 260, false},
         PcColumn{QStringLiteral("Dû"), true, false, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Déjà mis à dispo."), true, false, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Cette tranche"), true, false, PcRole::value, std::nullopt, false},
         PcColumn{QStringLiteral("Reste après"), true, false, PcRole::value, std::nullopt, false}},
        true, 760, 0, body);
    m_table->setObjectName(QStringLiteral("trancheAgentsTable"));
    bl->addWidget(m_table);
    m_noLines = PlainLabel::create(QStringLiteral("Aucun agent avec un reste à payer."), body,
                                   QStringLiteral("trancheNoLines"));
    bl->addWidget(m_noLines);
    // The arg() call belongs to the account text alone, and its single argument fills both places
    // marked %1.
    m_note = PlainLabel::create(
        cash ? QStringLiteral("Les fonds seront mis à disposition (réservés) et les agents notifiés (montant, motif et "
                              "reste). Une sortie caisse « en attente » est créée par agent : l’argent ne sort qu’à la "
                              "validation de son retrait.")
             : QStringLiteral("Les fonds du compte « %1 » seront réservés et les agents notifiés. Une sortie « en "
                              "attente » est créée par agent : le compte « %1 » (pas la caisse) n’est débité qu’à la "
                              "validation de la sortie, une fois le virement effectué.")
                   .arg(label),
        body, QStringLiteral("trancheNote"));
    m_note->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    bl->addWidget(m_note);
    bl->addStretch(1);
    // Done once the body has its layout and contents, as QScrollArea expects; the scroll area owns
    // the body from here on.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Bottom bar.
    m_bottom = new QFrame(this);
    m_bottom->setObjectName(QStringLiteral("trancheBottomBar"));
    m_bottom->setMaximumWidth(1500);
    m_bottomLayout = new QVBoxLayout(m_bottom);
    m_bottomLayout->setContentsMargins(16, 10, 16, 10);
    m_buttonsLine = new QHBoxLayout;
    // Left out of both bottom layouts for now, because relayout() decides whether the totals stand
    // beside the buttons or above them.
    m_totals = new QWidget(m_bottom);
    auto* tl = new QVBoxLayout(m_totals);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(2);
    auto* totalsLabel = PlainLabel::create(QStringLiteral("Total de cette tranche"), m_totals);
    totalsLabel->setStyleSheet(QStringLiteral("font-size: 10pt; color: %1;").arg(theme.secondaryText.name()));
    tl->addWidget(totalsLabel);
    m_bottomTotal = PlainLabel::create(QString(), m_totals, QStringLiteral("trancheBottomTotal"), false);
    m_bottomTotal->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 800;"));
    tl->addWidget(m_bottomTotal);
    m_message = PlainLabel::create(QString(), m_totals, QStringLiteral("trancheMessage"));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    tl->addWidget(m_message);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), m_bottom);
    m_cancel->setObjectName(QStringLiteral("trancheCancel"));
    m_cancel->setProperty("variant", "outlined");
    m_confirm = new QPushButton(m_bottom);
    m_confirm->setObjectName(QStringLiteral("trancheConfirm"));
    m_confirm->setIcon(AppIcons::onFilled(QStringLiteral("check")));
    m_confirmRing = new BusyButtonRing(m_confirm, 18, 2.0);
    m_buttonsLine->addWidget(m_cancel);
    m_buttonsLine->addWidget(m_confirm);
    m_bottomLayout->addLayout(m_buttonsLine);
    // Centred between stretches rather than by an alignment: an aligned widget is given a height
    // for the layout's whole width, and the wrapped message of the narrower bar was cut.
    auto* bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addStretch(1);
    // The factor of 1000 against 1 on either side gives the bar nearly the full width until it
    // reaches its maximum. On a page 2000 px wide it stops at 1500 and the two stretches share the
    // other 500, 250 each.
    bottomRow->addWidget(m_bottom, 1000);
    bottomRow->addStretch(1);
    outer->addLayout(bottomRow);
    m_bottom->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The back arrow and "Annuler" do the same thing. Each checks the callback first, since
    // calling an empty std::function throws.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_onCancel) m_onCancel();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel) m_onCancel();
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] { QCoro::connect(submit(), this, [] {}); });
    NumericField::gate(m_confirm, {m_value});
    // The value's message is the page's own line under it.
    NumericField::showMessagesWith(m_value, [](const QString&) {});

    // Ticks the initial mode without emitting clicked(), so setMode() does not run and does not
    // move the focus into the value field.
    for (QRadioButton* b : m_modeButtons) b->setChecked(b->property("mode").toString() == m_mode);
    recompute();
    // The first placement of the form, the summary and the totals. The width is not yet the one
    // the page will be shown with, so the first resize event lays them out again.
    relayout();
}

// Formats with the page's own symbol, so the summary, the table and the bottom bar print amounts
// alike.
QString PayrollTrancheConfirmPage::money(const MoneyCents& amount) const { return amount.inCurrency(m_symbol); }

// Swaps the data while keeping the chosen mode, the typed value and the motif.
void PayrollTrancheConfirmPage::setDestination(JsonObject destination) {
    m_destination = std::move(destination);
    // No list has -1 lines, so the next recompute() rebuilds the table in full. Comparing counts
    // alone would miss a new destination with as many agents as the old one and leave the former
    // names on screen.
    m_shownLines = -1;
    recompute();
}

// Starts the new mode with an empty value, because 50 as a percentage and 50 as an amount per
// agent are different requests. Does nothing while a submission runs.
void PayrollTrancheConfirmPage::setMode(const QString& mode) {
    if (m_busy) return;
    m_mode = mode;
    // An exclusive group refuses to untick its current button, so the false calls have no effect
    // on it; ticking the matching button is what releases the old one.
    for (QRadioButton* b : m_modeButtons) b->setChecked(b->property("mode").toString() == mode);
    // Keeps clear() from triggering recompute() through textChanged while the old input rules are
    // still attached; the explicit call below runs once both text and rules are in place.
    const QSignalBlocker block(m_value);
    m_value->clear();
    NumericField::setSpec(m_value, PayrollTranche::valueSpec(mode));
    recompute();
    // Comes after recompute(), which has just made the field visible; in full mode the field is
    // hidden and gets no focus.
    if (mode != QLatin1String("full")) m_value->setFocus();
}

// Recalculates from scratch on each call, so no figure carries over from an earlier mode or value.
// It must not change the text of m_value or m_motif: their change signals call this method, and it
// would re-enter itself.
void PayrollTrancheConfirmPage::recompute() {
    const QString motif = m_motif->toPlainText();
    m_figures = PayrollTranche::compute(m_destination, m_mode, m_value->text(), motif, m_symbol.value_or(QString()));
    const PayrollTrancheFigures& f = m_figures;
    const bool percent = m_mode == QLatin1String("percent");
    const bool valued = m_mode != QLatin1String("full");
    m_valueBox->setVisible(valued);
    // The presets sit inside m_valueBox, so full mode hides them with it; this line only separates
    // percentage from fixed amount.
    m_presets->setVisible(percent);
    m_valueLabel->setText(percent ? QStringLiteral("Pourcentage du montant dû") : QStringLiteral("Montant par agent"));
    m_valueHelp->setText(
        percent ? QStringLiteral("Appliqué au montant dû d’origine, plafonné au reste (50 % + 50 % = 100 %).")
                : QStringLiteral("Plafonné au reste de chaque agent."));
    m_value->setPlaceholderText(percent ? QStringLiteral("%") : m_symbol.value_or(QString()));
    m_valueError->setVisible(f.valueError.has_value());
    m_valueError->setText(f.valueError.value_or(QString()));
    m_motifLabel->setText(f.partial ? QStringLiteral("Motif *") : QStringLiteral("Motif (facultatif)"));
    m_motifHelp->setVisible(f.partial);
    m_motifError->setVisible(f.motifFieldError);

    const QString unknown = QStringLiteral("—");
    // The balance has a looser test than the two available amounts: it is also printed when has()
    // accepts the destination's "balance", while those need balanceKnown. The page can therefore
    // show a balance with a dash under "Disponible".
    m_balance.value->setText(f.balanceKnown || PayrollRunValues::has(m_destination, "balance") ? money(f.balance)
                                                                                               : unknown);
    // A default MoneyCents serves as zero, so the row disappears when nothing is reserved. The
    // minus sign is only text put before a positive amount.
    m_reserved.row->setVisible(f.reserved > MoneyCents());
    m_reserved.value->setText(QStringLiteral("− ") + money(f.reserved));
    m_reserved.value->setStyleSheet(QStringLiteral("color: %1;").arg(kPurple.name()));
    m_available.value->setText(f.balanceKnown ? money(f.available) : unknown);
    m_remaining.value->setText(money(f.remainingTotal));
    m_alreadyPaid.value->setText(money(f.destinationPaid));
    m_tranche.value->setText(money(f.tranche));
    m_agents.value->setText(QString::number(f.agentsConcerned));
    m_shortfall.row->setVisible(f.shortfall > MoneyCents());
    m_shortfall.value->setText(money(f.shortfall));
    // The exact opposite of the shortfall row's test, so one of the two is shown and never both: a
    // shortfall of 200 shows "Manque", a shortfall of 0 shows what stays available, for example
    // 1000 - 400 = 600.
    m_availableAfter.row->setVisible(f.shortfall <= MoneyCents());
    m_availableAfter.value->setText(f.balanceKnown ? money(f.available - f.tranche) : unknown);
    m_remainingAfter.value->setText(money(f.remainingAfter));
    // The empty sheet is needed to take the orange off again when a later value brings the
    // remainder down to zero.
    m_remainingAfter.value->setStyleSheet(
        f.remainingAfter > MoneyCents() ? QStringLiteral("color: %1;").arg(kOrange.name()) : QString());

    m_linesHeading->setText(QStringLiteral("Détail par agent (%1)").arg(f.lines.size()));
    // Typing a value normally leaves the number of lines unchanged, so only cells are updated; a
    // different count, or the -1 left by setDestination(), causes a rebuild.
    refreshTable(m_shownLines != f.lines.size());
    m_bottomTotal->setText(money(f.tranche));
    m_message->setText(f.message);
    m_message->setVisible(!f.message.isEmpty());
    m_confirm->setText(f.partial ? QStringLiteral("Mettre à disposition") : QStringLiteral("Confirmer"));
    m_confirmRing->setBusy(m_busy);
    // The button needs both conditions, and submit() tests them again before sending. The lines
    // that follow lock the other controls during a submission, so the user cannot edit a choice
    // already on its way.
    m_confirm->setEnabled(!m_busy && f.canConfirm);
    m_cancel->setEnabled(!m_busy);
    m_back->setEnabled(!m_busy);
    for (QRadioButton* b : m_modeButtons) b->setEnabled(!m_busy);
    m_value->setEnabled(!m_busy);
    m_presets->setEnabled(!m_busy);
    m_motif->setEnabled(!m_busy);
}

// Draws m_figures.lines in one of two ways: a rebuild replaces all rows, an update touches just
// the cells that depend on the mode and value. Either way, the table gives place to a short
// message when there are no lines.
void PayrollTrancheConfirmPage::refreshTable(bool rebuild) {
    const auto& lines = m_figures.lines;
    m_noLines->setVisible(lines.isEmpty());
    m_table->setVisible(!lines.isEmpty());
    QColor grey = AppTheme::current().divider.isValid() ? AppTheme::current().divider : QColor(0xFFE0E0E0);
    // A faint tint for agents who get nothing from this tranche, weak enough to keep the text
    // readable.
    grey.setAlphaF(0.35);
    auto trancheCell = [this](const PayrollTrancheLine& l) {
        PcCell c = PcCell::of(money(l.amount));
        c.bold = true;
        if (l.amount > MoneyCents()) c.colour = AppTheme::current().primary;
        return c;
    };
    // What stays owed is the agent's remainder less this share: 500 - 200 leaves 300 in orange,
    // 500 - 500 leaves 0 in green.
    auto afterCell = [this](const PayrollTrancheLine& l) {
        const MoneyCents after = l.remaining - l.amount;
        PcCell c = PcCell::of(money(after));
        c.colour = after > MoneyCents() ? kOrange : kGreen;
        return c;
    };
    if (rebuild) {
        QList<QList<PcCell>> rows;
        QList<std::optional<QColor>> colours;
        rows.reserve(lines.size());
        for (const auto& l : lines) {
            rows << QList<PcCell>{PcCell::of(l.agentName), PcCell::of(money(l.due)),
                                  PcCell::of(l.paid > MoneyCents() ? money(l.paid) : QStringLiteral("—")),
                                  trancheCell(l), afterCell(l)};
            // One entry per row, in the same order as the rows; an empty optional stands for a row
            // without tint.
            colours << (l.amount.isZero() ? std::optional<QColor>(grey) : std::nullopt);
        }
        m_table->setRows(rows, colours);
        // Recorded only after a rebuild, so it describes the rows really in the table and tells
        // recompute() when updating cells is enough.
        m_shownLines = int(lines.size());
        return;
    }
    // Only the share of this tranche and what it leaves change with the mode and the value.
    for (int i = 0; i < lines.size(); ++i) {
        // Row i must still be the agent placed there by the last rebuild, so this path relies on
        // the lines keeping their order between calculations.
        m_table->updateCell(i, 3, trancheCell(lines[i]));
        m_table->updateCell(i, 4, afterCell(lines[i]));
        // Renewed with the cells, because a share can go to or from zero as the value is typed.
        m_table->setRowColor(i, lines[i].amount.isZero() ? std::optional<QColor>(grey) : std::nullopt);
    }
}

// Rearranges existing widgets for the current width and can be called repeatedly. Taking a widget
// out of a layout leaves its parent alone, so nothing is destroyed or recreated and typed text
// survives.
void PayrollTrancheConfirmPage::relayout() {
    const int w = width();
    m_columnsLayout->setDirection(w >= 900 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side: the form takes 5 parts, the summary 4; stacked: the summary first.
    m_columnsLayout->removeWidget(m_form);
    // Both boxes come out before either goes back, because addWidget() appends: this is what sets
    // their order and drops the stretch of the previous arrangement.
    m_columnsLayout->removeWidget(m_summary);
    if (w >= 900) {
        // At 900 px, less 32 px of body margins and 20 px of spacing, 848 px remain: about 471 for
        // the form and 377 for the summary, if no scroll bar takes room.
        m_columnsLayout->addWidget(m_form, 5);
        m_columnsLayout->addWidget(m_summary, 4);
    } else {
        m_columnsLayout->addWidget(m_summary);
        m_columnsLayout->addWidget(m_form);
    }
    // From 520 px one line: totals, "Annuler", the confirm button; narrower the totals above a line
    // where "Annuler" takes one third and the confirm button two thirds.
    m_bottomLayout->removeWidget(m_totals);
    // The totals may be in either layout, or in none on the first call, so they are removed from
    // both; removing a widget that a layout does not hold has no effect.
    m_buttonsLine->removeWidget(m_totals);
    if (w >= 520) {
        // The totals absorb the spare width, while the buttons, with a factor of 0, stay near
        // their natural size.
        m_buttonsLine->insertWidget(0, m_totals, 1);
        m_buttonsLine->setStretchFactor(m_cancel, 0);
        m_buttonsLine->setStretchFactor(m_confirm, 0);
    } else {
        m_bottomLayout->insertWidget(0, m_totals);
        m_buttonsLine->setStretchFactor(m_cancel, 1);
        m_buttonsLine->setStretchFactor(m_confirm, 2);
    }
}

// Lays out again only when a breakpoint is crossed: 880 to 920 px passes 900 and does, 920 to 1000
// does not. The limits 900 and 520 must match those in relayout().
void PayrollTrancheConfirmPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wideBefore = event->oldSize().width() >= 900, wideNow = event->size().width() >= 900;
    const bool barBefore = event->oldSize().width() >= 520, barNow = event->size().width() >= 520;
    // The first resize event carries an old width of -1, which counts as narrow. A page first
    // shown at 500 px would cross no limit, so the negative width is tested separately to replace
    // the constructor's provisional layout.
    if (wideBefore != wideNow || barBefore != barNow || event->oldSize().width() < 0) relayout();
}

// Sends the current choice and waits for the result, with the page locked meanwhile. Returns at
// once if a submission is running, the figures do not allow confirming, or there is no callback.
QCoro::Task<> PayrollTrancheConfirmPage::submit() {
    if (m_busy || !m_figures.canConfirm || !m_onSubmit) co_return;
    // The page may be deleted while the coroutine is suspended. This guarded pointer lives in the
    // coroutine's own frame, so it can still be tested afterwards, when the members may be gone.
    QPointer self(this);
    const PayrollTrancheChoice choice = PayrollTranche::choice(m_mode, m_figures, m_motif->toPlainText());
    // Set before the first suspension, so a second click during the wait finds it true and
    // returns.
    m_busy = true;
    recompute();
    // A copy held by the coroutine keeps the callable and its captures alive during the wait, even
    // if the page and m_onSubmit are destroyed.
    const Submit submitter = m_onSubmit;
    try {
        co_await submitter(choice);
    } catch (...) {
        // Unlocks the page if it still exists, so the user can try again with the same inputs,
        // then passes the exception on to whoever holds the task.
        if (self) {
            m_busy = false;
            recompute();
        }
        throw;
    }
    if (!self) co_return;
    // Success unlocks the page but neither closes it nor clears the inputs. The figures are
    // recalculated from m_destination as it now stands, including any replacement made through
    // setDestination() during the wait.
    m_busy = false;
    recompute();
}
