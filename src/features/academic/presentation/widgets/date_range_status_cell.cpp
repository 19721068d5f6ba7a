/*
 * Turns two optional date strings into a status once, in the constructor, then builds a row of dot
 * and text from it. label() and colour() are static lookups on the status, so the same wording and
 * colours are available without building a cell. A running range gets the animated BlinkingDot,
 * the other known statuses the private StillDot, and an unknown one gets no dot.
 */
#include "features/academic/presentation/widgets/date_range_status_cell.h"

#include "features/academic/presentation/widgets/blinking_dot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The still dot of the statuses that are not running.
class StillDot : public QWidget {
public:
    // Same 8-pixel square as the BlinkingDot built below, so the text starts at the same place
    // whichever dot precedes it.
    StillDot(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
        setObjectName(QStringLiteral("dateRangeStatusDot"));
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

}  // namespace

QString DateRangeStatusCell::label(DateRangeStatus status) {
    switch (status) {
    case DateRangeStatus::upcoming: return QStringLiteral("À suivre");
    case DateRangeStatus::current: return QStringLiteral("En cours");
    case DateRangeStatus::closed: return QStringLiteral("Clôturé");
    // There is no default branch, which lets the compiler warn when a new status is not handled;
    // unknown leaves the switch and gets the dash.
    case DateRangeStatus::unknown: break;
    }
    return QStringLiteral("—");
}

QColor DateRangeStatusCell::colour(DateRangeStatus status) {
    switch (status) {
    case DateRangeStatus::upcoming: return QColor(0xFF, 0x98, 0x00);  // orange
    case DateRangeStatus::current: return QColor(0x4C, 0xAF, 0x50);   // green
    case DateRangeStatus::closed: return QColor(0x9E, 0x9E, 0x9E);    // grey
    case DateRangeStatus::unknown: break;
    }
    // An invalid colour, not black: check isValid() before painting with it. The constructor
    // avoids the case by skipping all colouring for unknown.
    return QColor();
}

// The status is fixed here against `today`; a cell left open past midnight keeps its old status
// until it is rebuilt.
DateRangeStatusCell::DateRangeStatusCell(const std::optional<QString>& startDate,
                                         const std::optional<QString>& endDate, QWidget* parent, const QDate& today)
    : QWidget(parent), m_status(resolveDateRangeStatus(startDate, endDate, today)) {
    setObjectName(QStringLiteral("dateRangeStatusCell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* text = new QLabel(label(m_status), this);
    text->setObjectName(QStringLiteral("dateRangeStatusText"));
    text->setTextFormat(Qt::PlainText);
    // An unknown status keeps the label's default font and palette, so the dash looks like
    // ordinary text.
    if (m_status != DateRangeStatus::unknown) {
        const QColor c = colour(m_status);
        if (m_status == DateRangeStatus::current)
            row->addWidget(new BlinkingDot(c, 8, this), 0, Qt::AlignVCenter);
        else
            row->addWidget(new StillDot(c, this), 0, Qt::AlignVCenter);
        QFont font = text->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        text->setFont(font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, c);
        text->setPalette(palette);
    }
    // The label is added after the dot because the layout order, not the creation order, places
    // the dot on the left.
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addStretch(0);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}
