/*
 * Shows the counts of waiting writes and conflicts that SyncCoordinator holds, and hides itself
 * when both are below 1. refresh rebuilds the whole look from those counts and m_sending; it runs
 * at construction, on each changed signal and around a send. syncNow is a coroutine that sets
 * m_sending, awaits the flush and clears the flag again, so the button and spinner follow it.
 * openConflicts pushes the conflicts page on the navigator found for this widget.
 */
#include "core/widgets/sync_status_banner.h"

#include "core/local/sync_coordinator.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/presentation/pages/sync_conflicts_page.h"
#include "core/theme/app_icons.h"
#include "core/widgets/banner_row.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kIconSize = BannerRow::kIconSize;

// The theme names no container tones for errors or a tertiary accent: a light tint of the
// accent over the background, with the accent itself (darkened) for the content.
QColor tint(const QColor& accent, const AppTheme& theme, double amount) {
    // Linear mix per channel: at 0.2, an accent channel of 1.0 over a background of 0.5 gives 0.2
    // + 0.4 = 0.6.
    const QColor b = theme.background;
    return QColor::fromRgbF(float(accent.redF() * amount + b.redF() * (1 - amount)),
                            float(accent.greenF() * amount + b.greenF() * (1 - amount)),
                            float(accent.blueF() * amount + b.blueF() * (1 - amount)));
}

QColor onTint(const QColor& accent, const AppTheme& theme) {
    // Qt's factors are percentages: 150 makes the accent 1.5 times brighter, 170 divides its
    // brightness by 1.7, to set the content off from the tint.
    return theme.isDark ? accent.lighter(150) : accent.darker(170);
}

}  // namespace

QString SyncStatusBanner::summary(int pending, int conflicts) {
    // A count below 1 adds no part, so the separator appears only between two parts.
    QStringList parts;
    if (pending > 0)
        parts << (pending == 1 ? QStringLiteral("1 modification en attente")
                               : QString::number(pending) + QStringLiteral(" modifications en attente"));
    if (conflicts > 0)
        parts << (conflicts == 1 ? QStringLiteral("1 conflit à résoudre")
                                 : QString::number(conflicts) + QStringLiteral(" conflits à résoudre"));
    return parts.join(QStringLiteral(" · "));
}

QColor SyncStatusBanner::stripColour(bool hasConflicts) {
    const AppTheme& theme = AppTheme::current();
    return tint(hasConflicts ? theme.error : theme.secondary, theme, 0.2);
}

SyncStatusBanner::SyncStatusBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("syncStatusBanner"));
    const BannerRow parts = BannerRow::build(this, QStringLiteral("syncStatus"));
    QHBoxLayout* row = parts.row;
    m_icon = parts.icon;
    m_text = parts.text;

    m_resolveButton = new QPushButton(QStringLiteral("Résoudre"), this);
    m_resolveButton->setObjectName(QStringLiteral("syncResolveButton"));
    m_resolveButton->setProperty("variant", "text");
    connect(m_resolveButton, &QPushButton::clicked, this, [this] { openConflicts(); });
    row->addWidget(m_resolveButton, 0, Qt::AlignVCenter);

    m_syncButton = new QPushButton(QStringLiteral("Synchroniser"), this);
    m_syncButton->setObjectName(QStringLiteral("syncNowButton"));
    m_syncButton->setProperty("variant", "text");
    connect(m_syncButton, &QPushButton::clicked, this, [this] { syncNow(); });
    // While sending, a small spinner stands in place of the label.
    auto* spinnerLayout = new QHBoxLayout(m_syncButton);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new CircularSpinner(16, 2, m_syncButton);
    m_spinner->setObjectName(QStringLiteral("syncNowSpinner"));
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    row->addWidget(m_syncButton, 0, Qt::AlignVCenter);

    // With this as context the connection ends with the banner, and the lambda never runs on a
    // destroyed one.
    connect(&SyncCoordinator::instance(), &SyncCoordinator::changed, this, [this] { refresh(); });
    refresh();
}

void SyncStatusBanner::refresh() {
    const SyncCoordinator& coordinator = SyncCoordinator::instance();
    const int pending = coordinator.pendingCount();
    const int conflicts = coordinator.conflictCount();
    if (pending < 1 && conflicts < 1) {
        setVisible(false);
        return;
    }
    const AppTheme& theme = AppTheme::current();
    // Conflicts win over waiting writes: with both, the strip takes the error look and shows both
    // buttons.
    const QColor accent = conflicts > 0 ? theme.error : theme.secondary;
    const QColor background = stripColour(conflicts > 0);
    const QColor foreground = onTint(accent, theme);
    using WidgetTones::css;
    const QString sheet =
        QStringLiteral(
            "#syncStatusBanner { background: %1; }"
            "#syncStatusBanner QLabel { color: %2; }"
            "#syncStatusBanner QPushButton { color: %2; font-weight: 600; padding: 0 8px; min-width: 0; }")
            .arg(css(background), css(foreground));
    // Setting a sheet restyles the banner and its children, so an unchanged one is left alone.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    setProperty("tone", conflicts > 0 ? "error" : "tertiary");
    m_icon->setPixmap(AppIcons::pixmap(conflicts > 0 ? QStringLiteral("warning_amber") : QStringLiteral("cloud_upload"),
                                       kIconSize, foreground));
    m_text->setText(summary(pending, conflicts));
    m_resolveButton->setVisible(conflicts > 0);
    m_syncButton->setVisible(pending > 0);
    m_syncButton->setEnabled(!m_sending);
    m_syncButton->setText(m_sending ? QString() : QStringLiteral("Synchroniser"));
    // The label is empty while sending; its width plus 24 is reserved so the button does not
    // shrink around the spinner. Afterwards 0 lifts the floor.
    m_syncButton->setMinimumWidth(
        m_sending ? m_syncButton->fontMetrics().horizontalAdvance(QStringLiteral("Synchroniser")) + 24 : 0);
    m_spinner->setColourFunction([foreground] { return foreground; });
    m_spinner->setVisible(m_sending);
    setVisible(true);
}

QCoro::Task<> SyncStatusBanner::syncNow() {
    if (m_sending) co_return;
    // The banner can be destroyed while the flush is awaited; this local lives in the coroutine
    // frame, turns null then, and is checked before any member is touched.
    QPointer self(this);
    // Set before refresh, which reads it to disable the button; the check above turns away a
    // second call until the flush ends.
    m_sending = true;
    refresh();
    try {
        const SyncFlushResult result = co_await SyncCoordinator::instance().flushPending(false, true);
        if (!self) co_return;
        SnackBar::show(this, result.describe());
    } catch (...) {
        if (self) {
            m_sending = false;
            refresh();
        }
        // The flag is reset first, or the button would stay disabled; the error then passes to the
        // returned task.
        throw;
    }
    m_sending = false;
    refresh();
}

void SyncStatusBanner::openConflicts() {
    if (Navigator* navigator = Navigator::of(this)) navigator->push(new SyncConflictsPage);
}
