/*
 * Draws the line of period chips and turns a click into a report through onChanged. What is shown
 * comes from m_selection: setSelection stores the holder's period, and refresh repaints the chips
 * and the range text from it. A click leaves m_selection alone, so a new period appears once the
 * holder hands it back through setSelection. The custom chip first waits for the range picker and
 * reports when a range comes back.
 */
#include "features/treasury/presentation/widgets/treasury_period_filter_bar.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

TreasuryPeriodFilterBar::TreasuryPeriodFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("treasuryPeriodFilterBar"));
    // One line: the caption, the chips (scrolling sideways when the window is narrow), then the
    // chosen range; the lists under the page's header keep the height.
    auto* header = new QHBoxLayout(this);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("calendar_today"), 16, AppTheme::current().primary));
    header->addWidget(icon);
    header->addWidget(PlainLabel::create(QStringLiteral("Période"), this, QStringLiteral("periodCaption"), false));
    m_range = PlainLabel::create(QString(), this, QStringLiteral("periodRange"), false);
    m_range->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().primary.name()));

    // Created without a parent; the scroll area takes ownership in setWidget below.
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (TreasuryPeriodGranularity g : TreasuryPeriodSelection::all()) {
        auto* chip = new QPushButton(TreasuryPeriodSelection::label(g), chips);
        chip->setObjectName(QStringLiteral("periodChip_") + TreasuryPeriodSelection::apiValue(g));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // The returned task is dropped: a QCoro task starts at once and runs on by itself, even
        // while it waits for the picker.
        connect(chip, &QPushButton::clicked, this, [this, g] { onGranularityTap(g); });
        row->addWidget(chip);
        m_chips << chip;
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("periodChips"));
    scroll->setWidget(chips);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(chips->sizeHint().height() + 4);
    header->addWidget(scroll, 1);
    header->addWidget(m_range);
    // Comes last because it writes to m_range and to the filled m_chips.
    refresh();
}

// Does not call onChanged, so a holder can call it from its own onChanged handler without starting
// a loop.
void TreasuryPeriodFilterBar::setSelection(const TreasuryPeriodSelection& selection) {
    m_selection = selection;
    refresh();
}

// 5 March to 9 April 2025 gives "05/03/25 — 09/04/25". The range check stands before both dates
// are dereferenced.
QString TreasuryPeriodFilterBar::rangeText(const TreasuryPeriodSelection& s) {
    if (s.granularity != TreasuryPeriodGranularity::custom || !s.hasCustomRange()) return QString();
    return s.customFrom->toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" — ") +
           s.customTo->toString(QStringLiteral("dd/MM/yy"));
}

QCoro::Task<> TreasuryPeriodFilterBar::onGranularityTap(TreasuryPeriodGranularity g) {
    QPointer self(this);
    if (g != TreasuryPeriodGranularity::custom) {
        // Qt has already toggled the clicked chip; this puts the checks back in line with
        // m_selection before the report.
        refresh();
        if (onChanged) onChanged(m_selection.copyWith(g));
        co_return;
    }
    refresh();  // the chip shows the current period until a range is chosen
    const QDate today = QDate::currentDate();
    // A missing bound gets a default: with today at 15 March 2025 and no custom dates, the picker
    // opens on 13 February to 15 March, and the earliest day offered is 1 January 2015.
    const DateRange initial{m_selection.customFrom.value_or(today.addDays(-30)), m_selection.customTo.value_or(today)};
    const QDate first(today.year() - 10, 1, 1);
    const QString title = QStringLiteral("Période");
    const QString apply = QStringLiteral("Appliquer");
    const std::optional<DateRange> range = co_await DatePicker::pickRange(this, title, initial, first, today, apply);
    // The bar may have been destroyed while the picker was open, so self is tested before any
    // member is read.
    if (!self || !range) co_return;
    if (onChanged) onChanged(m_selection.copyWith(TreasuryPeriodGranularity::custom, range->start, range->end));
}

void TreasuryPeriodFilterBar::refresh() {
    const AppTheme& theme = AppTheme::current();
    QColor tint = theme.primary;
    // The translucent tint needs the HexArgb form below; a plain name() would drop the alpha.
    tint.setAlphaF(0.12f);
    QColor faint = theme.divider;
    const QList<TreasuryPeriodGranularity> all = TreasuryPeriodSelection::all();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        // Index i pairs a chip with its granularity because the constructor filled m_chips by
        // walking the same all() list.
        const bool selected = all[i] == m_selection.granularity;
        m_chips[i]->setChecked(selected);
        m_chips[i]->setStyleSheet(
            selected
                ? QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; padding: "
                                 "4px 12px; font-weight: 600; color: %2; }")
                      .arg(tint.name(QColor::HexArgb), theme.primary.name())
                : QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 14px; "
                                 "padding: 4px 12px; font-weight: 500; color: %2; }")
                      .arg(faint.name(), theme.bodyText.name()));
    }
    const QString range = rangeText(m_selection);
    m_range->setText(range);
    m_range->setVisible(!range.isEmpty());
}
