/*
 * Builds a card as one row: the icon, a column with the value over its label, and a chevron when
 * there is a tap callback. The constructor makes the children and ends with applyTheme(), which a
 * palette change runs again, while resizeEvent() only adjusts the margins, the gap and the
 * chevron. The value is shown either by a FitTextLabel, which fits itself, or by the view handed
 * in, which the card fits through an event filter when it is a QLabel. Mouse and key events go to
 * WholeWidgetTap first and reach QFrame only when it declines them.
 */
#include "core/widgets/home_stats_card.h"

#include "core/widgets/home_text_labels.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"
#include "core/widgets/whole_widget_tap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

HomeStatsCard::HomeStatsCard(QString label, QString value, QWidget* valueView, QString icon, QColor accent,
                             std::function<void()> onTap, QWidget* parent)
    : QFrame(parent),
      m_label(std::move(label)),
      m_value(std::move(value)),
      m_icon(std::move(icon)),
      m_accent(accent),
      m_onTap(std::move(onTap)),
      m_iconBox(new QLabel(this)),
      m_labelLabel(new ElidedLabel(m_label, this)) {
    // Ignored in both directions: the layout around the card decides its size, so a long text
    // cannot push the card wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* row = new QHBoxLayout(this);
    m_row = row;
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(0);

    m_iconBox->setObjectName(QStringLiteral("statsCardIcon"));
    m_iconBox->setFixedSize(32, 32);
    m_iconBox->setAlignment(Qt::AlignCenter);
    row->addWidget(m_iconBox, 0, Qt::AlignVCenter);
    // The gap is a spacer item of its own, not the row's spacing, so that resizeEvent() can change
    // this one width. The layout owns it; m_gap only points to it.
    m_gap = new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(m_gap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // This stretch and the one after the label keep the two texts together at mid height.
    column->addStretch(1);
    if (valueView) {
        valueView->setParent(this);
        column->addWidget(valueView);
        // A label given as the value shrinks to fit like the value text does.
        if (auto* label = qobject_cast<QLabel*>(valueView)) {
            // For any other kind of widget m_valueView stays null, and setValue() then changes
            // only the stored value and the accessible name.
            m_valueView = label;
            label->installEventFilter(this);
        }
    } else {
        m_valueLabel = new FitTextLabel(m_value, this);
        m_valueLabel->setObjectName(QStringLiteral("statsCardValue"));
        QFont f(QString::fromLatin1(AppTheme::kFontFamily));
        f.setPixelSize(18);
        f.setWeight(QFont::Bold);
        m_valueLabel->setFont(f);
        // An amount in several currencies goes onto two lines rather than shrinking out of sight.
        m_valueLabel->setMinimumPixelSize(kValueFloorPixels);
        m_valueLabel->setMaximumLines(2);
        column->addWidget(m_valueLabel);
    }
    m_labelLabel->setObjectName(QStringLiteral("statsCardLabel"));
    m_labelLabel->setFitPixelSizes(11, kLabelFloorPixels);
    column->addWidget(m_labelLabel);
    column->addStretch(1);
    row->addLayout(column, 1);

    // Without a callback there is no chevron, no keyboard focus and no hand cursor; m_chevron
    // stays null, so later code tests it before use.
    if (m_onTap) {
        m_chevron = new QLabel(this);
        m_chevron->setObjectName(QStringLiteral("statsCardChevron"));
        m_chevron->setFixedSize(18, 18);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        WholeWidgetTap::leaveClicksToSurface(this);  // the value given as a rich-text label too
    }
    setAccessibleName(m_label + QStringLiteral(" : ") + m_value);
    applyTheme();
}

void HomeStatsCard::setValue(QString value) {
    // A counter set again to the same text returns here, without a new fit.
    if (value == m_value) return;
    m_value = std::move(value);
    if (m_valueLabel) {
        m_valueLabel->setText(m_value);
    } else if (m_valueView) {
        m_valueView->setText(m_value);
        // shrinkToFit() restyles the label, which can resize it and bring eventFilter() back in
        // the middle of the fit. The flag keeps that nested resize from starting a second fit.
        m_fittingValue = true;
        LabelFit::shrinkToFit(m_valueView, 18, kValueFloorPixels, &LabelFit::fitsItsWidth);
        m_fittingValue = false;
    }
    // The accessible name holds a copy of the value, so it has to be built again with each new
    // one.
    setAccessibleName(m_label + QStringLiteral(" : ") + m_value);
}

QSize HomeStatsCard::sizeHint() const { return {220, 56}; }
// A zero minimum lets a row of cards get as narrow as the screen asks; the texts then shrink or
// are cut.
QSize HomeStatsCard::minimumSizeHint() const { return {0, 0}; }

void HomeStatsCard::applyTheme() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const QColor border = t.isDark ? withOpacity(Qt::white, 0.10) : withOpacity(Qt::black, 0.08);
    // Each arg() call fills the lowest numbers still open, so the order of the calls matters:
    // first %1 and %2, then %3, then %4 to %6.
    const QString sheet =
        QStringLiteral(
            "HomeStatsCard { background: %1; border: 1px solid %2; border-radius: %3px; }"
            "HomeStatsCard:focus { border-color: %4; }"
            "QLabel#statsCardIcon { background: %5; border-radius: 8px; border: none; }"
            "#statsCardValue { font-size: 18px; font-weight: 700; }"
            "QLabel#statsCardLabel { font-size: 11px; font-weight: 500; color: %6; background: transparent; }")
            .arg(css(t.cardColour), css(border))
            .arg(AppTheme::kRadius)
            .arg(css(withOpacity(t.primary, 0.45)), css(withOpacity(m_accent, 0.12)),
                 css(withOpacity(t.onSurface, 0.6)));
    // A new style sheet can itself cause a palette change, which comes back here through
    // changeEvent(). Setting it only when it differs ends that circle.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    m_iconBox->setPixmap(AppIcons::pixmap(m_icon, 16, m_accent));
    if (m_valueLabel) m_valueLabel->setColour(t.headingText);
    if (m_chevron)
        m_chevron->setPixmap(AppIcons::pixmap(QStringLiteral("chevron_right"), 18, withOpacity(t.onSurface, 0.35)));
}

void HomeStatsCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Two cards side by side on a phone leave little room for the text: the chevron goes (the
    // whole card stays tappable) and the gaps tighten before any text is shrunk or cut.
    const bool narrow = width() < kNarrowWidth;
    // Work is done only when the width crosses the limit: 199 pixels is narrow, 200 is not.
    // m_narrow starts false, which matches the wide margins and gap set in the constructor.
    if (narrow == m_narrow) return;
    m_narrow = narrow;
    const int side = narrow ? 8 : 10;
    m_row->setContentsMargins(side, 8, side, 8);
    m_gap->changeSize(narrow ? 8 : 10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (m_chevron) m_chevron->setVisible(!narrow);
    // A spacer's changeSize() does not tell its layout; without this call the row would keep using
    // the old gap.
    m_row->invalidate();
}

bool HomeStatsCard::eventFilter(QObject* watched, QEvent* event) {
    // By the time the resize event arrives the label has its new width, which is what
    // fitsItsWidth() compares with. The event is then passed on, so the label still handles it.
    if (watched == m_valueView && event->type() == QEvent::Resize && !m_fittingValue) {
        m_fittingValue = true;
        LabelFit::shrinkToFit(m_valueView, 18, kValueFloorPixels, &LabelFit::fitsItsWidth);
        m_fittingValue = false;
    }
    return QFrame::eventFilter(watched, event);
}

void HomeStatsCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void HomeStatsCard::mousePressEvent(QMouseEvent* event) {
    // m_pressed is shared by the press and the release, so both handlers must hand over the same
    // flag.
    if (!WholeWidgetTap::press(m_onTap, m_pressed, event)) QFrame::mousePressEvent(event);
}

void HomeStatsCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!WholeWidgetTap::release(m_onTap, m_pressed, this, event)) QFrame::mouseReleaseEvent(event);
}

void HomeStatsCard::keyPressEvent(QKeyEvent* event) {
    if (!WholeWidgetTap::key(m_onTap, event)) QFrame::keyPressEvent(event);
}
