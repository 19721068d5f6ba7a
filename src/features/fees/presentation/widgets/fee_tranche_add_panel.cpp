/*
 * Builds a list of draft tranches as rows of widgets and turns the filled ones into
 * FeeTrancheDraft values. The constructor makes the frame without any line; reset() supplies the
 * currencies and the first line. Changes to the set of lines or to the compact form go through
 * relayout(), which renumbers and rearranges the rows and ends in refresh(); typed text, picked
 * days and the busy state need refresh() alone. Title and currency are read from their widgets,
 * whereas the days live in the Line itself because its buttons only show them.
 */
#include "features/fees/presentation/widgets/fee_tranche_add_panel.h"

#include "features/fees/presentation/utils/fee_dates.h"

#include "core/theme/app_icons.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/save_cancel_row.h"

#include <qcoro/qcorotask.h>

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

// As a coroutine it takes title and current by value: the copies live in its frame and outlast the
// caller's temporaries while the picker is open. Without a current day the picker starts on today.
QCoro::Task<std::optional<QDate>> pickDay(QWidget* parent, QString title, std::optional<QDate> current) {
    const QDate initial = current.value_or(QDate::currentDate());
    co_return co_await DatePicker::pick(parent, title, initial, FeeDates::kFirstDay, FeeDates::kLastDay);
}

}  // namespace

FeeTrancheAddPanel::FeeTrancheAddPanel(std::function<void()> onClose, std::function<void()> onSubmit, QWidget* parent)
    : QFrame(parent), m_onSubmit(std::move(onSubmit)) {
    setObjectName(QStringLiteral("trancheAddPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Nouvelles tranches"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    top->addWidget(heading, 1);
    m_addLine = new QToolButton(this);
    m_addLine->setObjectName(QStringLiteral("addDraftLineButton"));
    m_addLine->setIcon(AppIcons::icon(QStringLiteral("add")));
    m_addLine->setToolTip(QStringLiteral("Ajouter une tranche"));
    top->addWidget(m_addLine);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeAddPanelButton"));
    close->setIcon(AppIcons::icon(QStringLiteral("close")));
    close->setToolTip(QStringLiteral("Fermer"));
    top->addWidget(close);
    outer->addLayout(top);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* linesHost = new QWidget(scroll);
    m_linesLayout = new QVBoxLayout(linesHost);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last: relayout() inserts each box at its line index, ahead of it, so a few
    // lines sit at the top instead of spreading over the height.
    m_linesLayout->addStretch(1);
    scroll->setWidget(linesHost);
    outer->addWidget(scroll, 1);

    const SaveCancelRow row = addSaveCancelRow(
        outer, this, {QStringLiteral("cancelDraftsButton"), QStringLiteral("createDraftsButton"), QString()});
    m_cancel = row.cancel;
    m_create = row.save;

    connect(m_addLine, &QToolButton::clicked, this, &FeeTrancheAddPanel::addLine);
    connect(close, &QToolButton::clicked, this, onClose);
    connect(m_cancel, &QPushButton::clicked, this, onClose);
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (!m_busy && m_onSubmit) m_onSubmit();
    });
}

// French keeps the singular below 2: 1 gives "Créer 1 tranche", 2 gives "Créer 2 tranches".
QString FeeTrancheAddPanel::createLabel(int lines) {
    return QStringLiteral("Créer ") + QString::number(lines) + QStringLiteral(" tranche") +
           (lines >= 2 ? QStringLiteral("s") : QString());
}

// Deleting a box also deletes the fields and buttons parented to it, so the list is cleared right
// after, before anything reads those pointers. The currencies are stored first because addLine()
// fills the new combo box from them. The compact form is kept.
void FeeTrancheAddPanel::reset(const QList<CurrencyModel>& currencies) {
    m_currencies = currencies;
    for (Line& line : m_lines) delete line.box;
    m_lines.clear();
    m_busy = false;
    addLine();
}

// The line is returned outside m_lines: the caller appends it and runs relayout(), which gives it
// object names, a number and a grid. The signals are connected after the combo box is filled, so
// filling it does not trigger refresh().
FeeTrancheAddPanel::Line FeeTrancheAddPanel::makeLine() {
    Line line;
    line.uuid = UuidHelper::v4();
    line.box = new QWidget(this);
    line.title = new QLineEdit(line.box);
    line.title->setPlaceholderText(QStringLiteral("Titre de la tranche"));
    line.start = new QPushButton(line.box);
    line.end = new QPushButton(line.box);
    line.currency = new QComboBox(line.box);
    line.currency->setPlaceholderText(QStringLiteral("Devise"));
    line.currency->setToolTip(QStringLiteral("Devise"));
    for (const CurrencyModel& c : m_currencies) line.currency->addItem(c.code, QVariant::fromValue(c.id));
    // No currency is preselected: at -1 the placeholder shows, and completeLines() skips the line
    // until the user picks one.
    line.currency->setCurrentIndex(-1);
    line.remove = new QToolButton(line.box);
    line.remove->setIcon(AppIcons::icon(QStringLiteral("close")));
    line.remove->setToolTip(QStringLiteral("Retirer"));
    QWidget* box = line.box;
    connect(line.title, &QLineEdit::textChanged, this, &FeeTrancheAddPanel::refresh);
    connect(line.currency, &QComboBox::currentIndexChanged, this, &FeeTrancheAddPanel::refresh);
    connect(line.start, &QPushButton::clicked, this, [this, box] { pick(box, true); });
    connect(line.end, &QPushButton::clicked, this, [this, box] { pick(box, false); });
    connect(line.remove, &QToolButton::clicked, this, [this, box] {
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].box == box) return removeLine(i);
    });
    return line;
}

void FeeTrancheAddPanel::addLine() {
    m_lines.append(makeLine());
    relayout();
}

void FeeTrancheAddPanel::removeLine(int index) {
    if (m_lines.size() < 2 || index < 0 || index >= m_lines.size()) return;  // a single line stays
    delete m_lines.takeAt(index).box;
    relayout();
}

// Walks the panel's own list, so the order of uuids does not matter: lines A, B, C with uuids C, A
// leave A then C, renumbered #1 and #2. Kept lines retain their widgets, days and UUID.
void FeeTrancheAddPanel::keepOnly(const QStringList& uuids) {
    QList<Line> kept;
    for (Line& line : m_lines) {
        if (uuids.contains(line.uuid))
            kept.append(line);
        else
            delete line.box;
    }
    m_lines = kept;
    // With no match, an empty line with a new UUID takes over, so there is still one to type in.
    if (m_lines.isEmpty()) m_lines.append(makeLine());
    relayout();
}

void FeeTrancheAddPanel::pick(QWidget* box, bool start) {
    // The picker answers later, and the line may be gone by then through reset() or keepOnly();
    // the QPointer turns null when its box is deleted.
    QPointer<QWidget> guard(box);
    const auto current = [this, box, start]() -> std::optional<QDate> {
        for (const Line& line : m_lines)
            if (line.box == box) return start ? line.startDate : line.endDate;
        return std::nullopt;
    };
    const QString title = start ? QStringLiteral("Date début") : QStringLiteral("Date fin");
    QCoro::connect(pickDay(this, title, current()), this, [this, guard, start](std::optional<QDate> day) {
        if (!guard || !day) return;
        // The line is searched again by its box, since m_lines may have changed while the picker
        // was open and a reference taken earlier could dangle.
        for (Line& line : m_lines) {
            if (line.box != guard) continue;
            (start ? line.startDate : line.endDate) = *day;
        }
        refresh();
    });
}

// Must run after each change of m_lines or m_compact: object names, "#" numbers and layout
// positions all derive from the index.
void FeeTrancheAddPanel::relayout() {
    for (int i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        const QString n = QString::number(i);
        line.title->setObjectName(QStringLiteral("draftTitle_") + n);
        line.start->setObjectName(QStringLiteral("draftStart_") + n);
        line.end->setObjectName(QStringLiteral("draftEnd_") + n);
        line.currency->setObjectName(QStringLiteral("draftCurrency_") + n);
        line.remove->setObjectName(QStringLiteral("draftRemove_") + n);
        // A widget holds one layout at a time, so the old grid must go before the new one is set.
        // Its widgets survive, as they belong to the box; on a new line this deletes null.
        delete line.box->layout();
        auto* grid = new QGridLayout(line.box);
        grid->setContentsMargins(0, 4, 0, 4);
        // The label is not kept in Line, so it is found by name; creating it anew on each pass
        // would pile up labels in the box.
        auto* number = line.box->findChild<QLabel*>(QStringLiteral("draftNumber"));
        if (!number) {
            number = new QLabel(line.box);
            number->setObjectName(QStringLiteral("draftNumber"));
            QFont bold = number->font();
            bold.setBold(true);
            number->setFont(bold);
        }
        number->setText(QStringLiteral("#") + QString::number(i + 1));
        grid->addWidget(number, 0, 0);
        // Wide form: the title spans columns 1 and 2, above the two day buttons, with the remove
        // button in column 3. Compact form: the title takes column 1, the remove button column 2,
        // and the days and currency stack below across both.
        grid->addWidget(line.title, 0, 1, 1, m_compact ? 1 : 2);
        grid->addWidget(line.remove, 0, m_compact ? 2 : 3);
        if (m_compact) {
            grid->addWidget(line.start, 1, 1, 1, 2);
            grid->addWidget(line.end, 2, 1, 1, 2);
            grid->addWidget(line.currency, 3, 1, 1, 2);
        } else {
            grid->addWidget(line.start, 1, 1);
            grid->addWidget(line.end, 1, 2);
            grid->addWidget(line.currency, 2, 1, 1, 2);
        }
        // A box already in the layout is moved, not added twice.
        m_linesLayout->insertWidget(i, line.box);
    }
    refresh();
}

void FeeTrancheAddPanel::refresh() {
    for (Line& line : m_lines) {
        const QString startLabel = m_compact ? QStringLiteral("Date début") : QStringLiteral("Début");
        const QString endLabel = m_compact ? QStringLiteral("Date fin") : QStringLiteral("Fin");
        line.start->setText(line.startDate ? FeeDates::format(*line.startDate) : startLabel);
        line.end->setText(line.endDate ? FeeDates::format(*line.endDate) : endLabel);
        line.start->setToolTip(startLabel);
        line.end->setToolTip(endLabel);
        // Hidden on a single line, matching the rule in removeLine().
        line.remove->setVisible(m_lines.size() >= 2);
        line.box->setEnabled(!m_busy);
    }
    m_create->setText(createLabel(int(m_lines.size())));
    m_create->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);
    m_addLine->setEnabled(!m_busy);
}

// Incomplete lines are left out without notice, so the result can be shorter than lineCount(),
// which is also the number on the create button. With three lines, one lacking an end day, the
// button says 3 and two drafts come back.
QList<FeeTrancheDraft> FeeTrancheAddPanel::completeLines() const {
    QList<FeeTrancheDraft> out;
    for (const Line& line : m_lines) {
        const QString title = line.title->text().trimmed();
        if (title.isEmpty() || !line.startDate || !line.endDate || line.currency->currentIndex() < 0) continue;
        out.append({title, *line.startDate, *line.endDate, line.currency->currentData().toLongLong(), line.uuid});
    }
    return out;
}

void FeeTrancheAddPanel::setCompact(bool compact) {
    if (m_compact == compact) return;
    m_compact = compact;
    relayout();
}

void FeeTrancheAddPanel::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}
