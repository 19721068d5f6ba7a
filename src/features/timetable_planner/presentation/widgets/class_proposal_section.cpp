/*
 * Shows one class's weekly proposal as a card: a header with action buttons, a warning banner, a
 * course-hours panel, a hint line and a grid of hours by days. setInput drives everything: it
 * stores the input, refreshes the header parts, resolves each slot into a Cell, and hands the
 * cells to the model, which signals what changed so that the delegate repaints it. The view turns
 * presses into taps, double taps and long-press drags, reading the cells from the model and the
 * callbacks from the section's stored input. A drag travels as encoded bytes and is checked by
 * acceptsDrop while hovering and again on the drop, before the owner's callback runs. The grid
 * changes no placement itself: the owner is told and answers with a new input.
 */
#include "features/timetable_planner/presentation/widgets/class_proposal_section.h"

#include "features/timetable/presentation/widgets/schedule_course_cell_label.h"
#include "features/timetable/presentation/widgets/schedule_table.h"
#include "features/timetable_planner/domain/schedule_proposal_engine.h"
#include "features/timetable_planner/presentation/widgets/class_courses_hours_panel.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/time_format.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/conditional_horizontal_scroll.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_tones.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kAmber(0xE6, 0xA8, 0x17);
const QColor kTeal(0x00, 0x89, 0x7B);
const QColor kSavedTick(0x2E, 0x7D, 0x32);
// Opacity of the tint behind a marked cell; the border and the chip above it use the same colour
// at full strength.
constexpr double kFaint = 0.12;
constexpr double kGhostOpacity = 0.35;
constexpr int kChipMargin = 4;
constexpr int kChipRadius = 10;

// The one key under which a drag is written and recognised; encoding, decoding and the format test
// have to agree on it.
QString mimeType() { return QString::fromLatin1(ClassProposalSection::kMimeType); }

// The header's buttons: they ask for one row beside the title, and wrap only when the card is too
// narrow for it (a flow layout alone asks for its widest button, so the row stood as a column).
class HeaderButtons : public QWidget {
public:
    // Handed to the FlowLayout as its spacing and counted again in sizeHint; if the two differed,
    // the hint would no longer match the width of one row.
    static constexpr int kGap = 6;
    using QWidget::QWidget;
    // Adds up the items as if they stood on one line. Buttons 100, 120 and 90 wide give 100 + (120
    // + 6) + (90 + 6) = 322, and the height is that of the tallest. Without a layout the size
    // stays invalid, which Qt reads as no preference.
    QSize sizeHint() const override {
        QSize row;
        const QLayout* flow = layout();
        for (int i = 0; flow && i < flow->count(); ++i) {
            const QSize hint = flow->itemAt(i)->sizeHint();
            row.rwidth() += hint.width() + (i > 0 ? kGap : 0);
            row.setHeight(std::max(row.height(), hint.height()));
        }
        return row;
    }
};

// What one day cell shows, computed once per input so that painting reads no lookup.
struct Cell {
    // Set when some placement falls on the slot, even if its course cannot be looked up.
    std::optional<ScheduleProposalPlacement> placement;
    // True only when the placement's course was found. A placement without a found course draws no
    // chip and cannot be dragged, yet a double tap can still clear it.
    bool hasCourse = false;
    QString title;
    QString subtitle;
    // True when an editable set was given and this course is not in it. Such a cell can be neither
    // dragged nor cleared, but a tinted one still answers a tap.
    bool readOnly = false;
    bool isBreak = false;
    SlotTint tint = SlotTint::none;
    // Comes from the course, not from the slot, and outranks each tint except unavailable in both
    // the chip and the cell behind it.
    std::optional<QColor> commonCore;
    bool operator==(const Cell&) const = default;
};

struct ChipColours {
    QColor background;
    QColor text;
};

// The first match wins, so the order is the priority: unavailable, then the common core colour,
// then the two other tints, then muted, then the drag image. A read-only course in an unavailable
// slot is therefore drawn in the error colour, not greyed.
ChipColours chipColours(SlotTint tint, const std::optional<QColor>& commonCore, bool muted, bool feedback) {
    const AppTheme& theme = AppTheme::current();
    if (tint == SlotTint::unavailable) return {theme.error, theme.onError};
    if (commonCore) return {*commonCore, Qt::white};
    if (tint == SlotTint::troncSolo) return {kAmber, Qt::black};
    if (tint == SlotTint::troncCommun) return {kTeal, Qt::white};
    if (muted) return {WidgetTones::surfaceContainerHighest(theme), WidgetTones::onSurfaceVariant(theme)};
    if (feedback) return {theme.primary, theme.onPrimary};
    return {WidgetTones::primaryContainer(theme), theme.onSurface};
}

// Centres the title and the optional second line as one block inside the box. The caller restores
// the painter, since the render hint, pen, brush and font are left changed here.
void paintChip(QPainter* p, const QRectF& box, const QString& title, const QString& subtitle, const ChipColours& c,
               bool muted, const QFont& base) {
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(c.background);
    p->drawRoundedRect(box, kChipRadius, kChipRadius);

    QFont titleFont = ScheduleCourseCellLabel::titleFont(base);
    titleFont.setWeight(muted ? QFont::Medium : QFont::DemiBold);
    const QFont subFont = ScheduleCourseCellLabel::subtitleFont(base);
    const QRectF inner = box.adjusted(6, 4, -6, -4);
    const QFontMetricsF tm(titleFont), sm(subFont);
    const std::optional<QString> paren = ScheduleCourseCellLabel::paren(subtitle);
    // Each text is measured wrapped and then capped at two lines, so that a long name cannot push
    // the other text out of the chip. Without a second line the height is 0 and the title is
    // centred alone.
    const double subHeight = paren ? std::min(2 * sm.height(), sm.boundingRect(inner, Qt::TextWordWrap, *paren).height())
                                   : 0.0;
    const double titleHeight =
        std::min(2 * tm.height(), tm.boundingRect(inner, Qt::TextWordWrap, title).height());
    // With 60 of inner height, a title of 20 and a second line of 30, the block starts (60 - 20 -
    // 30) / 2 = 5 below the top. When the texts are taller than the box, the max keeps the start
    // at the top edge instead of above it.
    const double top = inner.top() + std::max(0.0, (inner.height() - titleHeight - subHeight) / 2);
    p->setPen(c.text);
    p->setFont(titleFont);
    p->drawText(QRectF(inner.left(), top, inner.width(), titleHeight), Qt::AlignHCenter | Qt::TextWordWrap, title);
    if (paren) {
        p->setFont(subFont);
        p->drawText(QRectF(inner.left(), top + titleHeight, inner.width(), subHeight),
                    Qt::AlignHCenter | Qt::TextWordWrap, *paren);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Payload

QByteArray ClassProposalDragPayload::encode() const {
    // The order of the fields is the whole format: no names or tags are written, so a change here
    // needs the same change in decode.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << classRoomId << courseId << placement.courseId << placement.studyDayId << placement.studyHourId;
    return bytes;
}

// Gives nothing for null data, another format or bytes that end too early, so the drag handlers
// can use the result as their test for a drag of this kind.
std::optional<ClassProposalDragPayload> ClassProposalDragPayload::decode(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(mimeType())) return std::nullopt;
    QDataStream in(mime->data(mimeType()));
    ClassProposalDragPayload payload;
    in >> payload.classRoomId >> payload.courseId >> payload.placement.courseId >> payload.placement.studyDayId >>
        payload.placement.studyHourId;
    // Reading past the end only sets the status; without this test a truncated payload would pass
    // with default values in its last fields.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return payload;
}

// ---------------------------------------------------------------------------------------------
// Model: column 0 is the hour, columns 1..N the days.

class ClassProposalSection::GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // A valid parent means a child of a cell, and a table has none, hence the 0 here and in
    // columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_hours.size()); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_days.size()) + 1;
    }

    // Serves text and tooltips only; the delegate paints from the Cell and the hour records
    // directly.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (index.column() == 0) {
            const StudyHourModel& h = m_hours[index.row()];
            if (role == Qt::DisplayRole) return h.abbreviation.value_or(h.title);
            if (role == Qt::ToolTipRole) return hourRange(h);
            return {};
        }
        const Cell& c = cell(index.row(), index.column() - 1);
        if (role == Qt::DisplayRole) return c.hasCourse ? c.title : QString();
        // Titles and names are escaped because the line break makes the tooltip rich text, where a
        // raw "<" in a name would be read as markup.
        if (role == Qt::ToolTipRole && c.hasCourse)
            return c.subtitle.isEmpty() ? c.title.toHtmlEscaped()
                                        : c.title.toHtmlEscaped() + QStringLiteral("<br>") + c.subtitle.toHtmlEscaped();
        return {};
    }

    // Section 0 stands above the hours, so day i is section i + 1. An empty abbreviation counts as
    // none and falls back to the title.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == 0) return QStringLiteral("HEURE");
        if (section - 1 >= m_days.size()) return {};
        const StudyDayModel& d = m_days[section - 1];
        const QString text = d.abbreviation && !d.abbreviation->isEmpty() ? *d.abbreviation : d.title;
        return text.toUpper();
    }

    // Cells are enabled but neither selectable, editable nor drag-enabled for Qt, because the view
    // runs its own press, tap and drag handling.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    static QString hourRange(const StudyHourModel& h) { return ScheduleTable::hourRange(h); }

    // Replaces the cells; only the cells that differ are signalled unless the axes changed.
    void setCells(const QList<StudyDayModel>& days, const QList<StudyHourModel>& hours, QList<Cell> cells) {
        // Compares ids, order and length. Equal axes also mean that old and new cells line up one
        // to one, which the loop below relies on. A reset, on the other hand, invalidates the
        // view's persistent indexes, so a hold, tap or hover from the old grid ends at their
        // validity checks.
        if (!sameAxis(days, m_days) || !sameAxis(hours, m_hours)) {
            beginResetModel();
            m_days = days;
            m_hours = hours;
            m_cells = std::move(cells);
            endResetModel();
            return;
        }
        // Same ids; titles or times may still differ.
        const bool headerChanged = days != m_days;
        // Compared before the assignments below, which would make both sides equal.
        const bool hoursChanged = hours != m_hours;
        m_days = days;
        m_hours = hours;
        const int n = int(m_days.size());
        for (int i = 0; i < m_cells.size(); ++i) {
            if (m_cells[i] == cells[i]) continue;
            m_cells[i] = std::move(cells[i]);
            // Turns the flat position back into a cell: with 5 days, i = 7 gives row 1 and column
            // 7 % 5 + 1 = 3. With no days there are no cells, so the loop body never divides by
            // zero.
            const QModelIndex at = index(i / n, i % n + 1);
            emit dataChanged(at, at);
        }
        if (headerChanged) emit headerDataChanged(Qt::Horizontal, 0, n);
        // The hour column is not part of the cells, so a changed title or time has to be signalled
        // separately. The guard avoids building an index for row -1.
        if (hoursChanged && !m_hours.isEmpty()) emit dataChanged(index(0, 0), index(int(m_hours.size()) - 1, 0));
    }

    // Takes a day index, not a column: callers subtract 1 for the hour column. With 5 days, row 2
    // and day 3 read entry 13. The arguments are not checked, so both must lie within the axes.
    const Cell& cell(int row, int dayIndex) const { return m_cells[row * m_days.size() + dayIndex]; }
    const QList<StudyDayModel>& days() const { return m_days; }
    const QList<StudyHourModel>& hours() const { return m_hours; }
    // (row, column) of a slot, or an invalid index.
    QModelIndex indexOf(qint64 dayId, qint64 hourId) const {
        // Both ids must be found; a slot whose day or hour is not displayed gives the invalid
        // index, which cellRect and acceptsDrop test for.
        int c = -1, r = -1;
        for (int i = 0; i < m_days.size(); ++i)
            if (m_days[i].id == dayId) c = i + 1;
        for (int i = 0; i < m_hours.size(); ++i)
            if (m_hours[i].id == hourId) r = i;
        return r < 0 || c < 0 ? QModelIndex() : index(r, c);
    }

private:
    template <typename T>
    static bool sameAxis(const QList<T>& a, const QList<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T& x, const T& y) { return x.id == y.id; });
    }

    QList<StudyDayModel> m_days;
    QList<StudyHourModel> m_hours;
    // Holds exactly hours times days entries, in the order in which setInput builds them.
    QList<Cell> m_cells;  // row-major, days across
};

// ---------------------------------------------------------------------------------------------
// View: the long press, the drag source and the drop target.

class ClassProposalSection::Grid : public QTableView {
public:
    // Sets up a table that neither selects, edits, takes focus nor scrolls by itself. The section
    // must already own the model, since it is attached here.
    Grid(ClassProposalSection* section, GridModel* model) : QTableView(section), m_section(section), m_model(model) {
        setObjectName(QStringLiteral("classProposalGrid"));
        setModel(model);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(false);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        // Qt's own drag start stays off; a drag begins only when the long-press timer fires, so a
        // quick swipe over a chip does not pick it up.
        setDragDropMode(QAbstractItemView::DropOnly);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setDropIndicatorShown(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
        setWordWrap(true);
        setShowGrid(true);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(kRowHeight);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The header wraps long day names when its alignment carries the word-wrap flag.
        horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment::fromInt(Qt::TextWordWrap));
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionsClickable(false);
        const QColor border = WidgetTones::withOpacity(WidgetTones::outline(AppTheme::current()), 0.2);
        setStyleSheet(QStringLiteral("QTableView#classProposalGrid { border: 1px solid %1; gridline-color: %1; }")
                          .arg(WidgetTones::css(border)));

        m_longPress.setSingleShot(true);
        m_longPress.setInterval(kLongPressMs);
        // A coarse timer may fire up to 5 % early; the hold is half a second, not less.
        m_longPress.setTimerType(Qt::PreciseTimer);
        connect(&m_longPress, &QTimer::timeout, this, [this] { beginDrag(); });
        m_tap.setSingleShot(true);
        connect(&m_tap, &QTimer::timeout, this, [this] { fireTap(m_tapIndex); });
    }

    int paintCount = 0;
    // These two are persistent so that a model reset during a drag turns them invalid instead of
    // leaving them pointing at a cell of the old grid. The delegate compares them with each index
    // it paints.
    QPersistentModelIndex hover;       // a chip hovers here during a drag
    QPersistentModelIndex dragSource;  // the dragged chip's cell (drawn as a ghost)

    // The grid never scrolls vertically: its hint is every row's height, which also sizes the
    // sideways scroll that may wrap it (a fixed height would be lost when it unwraps).
    void fixHeight() {
        // Header, rows and both frame edges: with a header of 30, 6 rows and a frame of 1 this is
        // 30 + 6 * kRowHeight + 2. It reads the model's row count, so it must run after setCells.
        m_height = horizontalHeader()->sizeHint().height() + kRowHeight * m_model->rowCount() + 2 * frameWidth();
        updateGeometry();
    }
    // The width is the sum of the current column widths, so it follows applyColumnWidths.
    QSize sizeHint() const override {
        return {horizontalHeader()->length() + 2 * frameWidth(), m_height};
    }
    // The same height as the hint keeps a layout from squeezing the rows, which could not be
    // reached because the vertical scroll bar is off.
    QSize minimumSizeHint() const override { return {QTableView::minimumSizeHint().width(), m_height}; }

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paintCount;
        QTableView::paintEvent(event);
    }

    // Starts every gesture afresh: any running hold is dropped and the cell is remembered. Only a
    // left press on a draggable chip arms the timer. The base class is not called, so its own
    // selection and press handling stays out.
    void mousePressEvent(QMouseEvent* event) override {
        m_longPress.stop();
        m_dragged = false;
        m_pressIndex = indexAt(event->position().toPoint());
        m_pressPos = event->position().toPoint();
        if (event->button() == Qt::LeftButton && isDraggable(m_pressIndex)) m_longPress.start();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // Small jitter is tolerated; once the pointer has moved by the platform's drag distance,
        // the press no longer counts as a hold and no drag will start from it.
        if (m_longPress.isActive() &&
            (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_longPress.stop();
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        m_longPress.stop();
        event->accept();
        const QModelIndex at = indexAt(event->position().toPoint());
        // A tap needs the left button and a release on the cell that was pressed. A release that
        // ends a drag is swallowed, and the flag is cleared for the next gesture.
        if (event->button() != Qt::LeftButton || at != m_pressIndex || m_dragged) {
            m_dragged = false;
            return;
        }
        if (!hasTap(at)) return;
        // A cell that a double click empties waits to see whether a second click follows.
        if (hasDoubleTap(at)) {
            // The index is kept as persistent because the cell may change or vanish while the
            // timer runs. With a double-click interval of 400 ms, the tap is reported 400 ms after
            // the release; a read-only cell skips the wait, as it cannot be emptied.
            m_tapIndex = at;
            m_tap.start(QApplication::doubleClickInterval());
        } else {
            fireTap(at);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_longPress.stop();
        // Drops the tap that the first click left waiting, so that emptying the cell does not also
        // report its anomaly.
        m_tap.stop();
        event->accept();
        const QModelIndex at = indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || !hasDoubleTap(at)) return;
        const Cell& c = cellAt(at);
        const auto& input = m_section->m_input;
        // The key is built from the placement's own day and hour, in the same form as the one
        // setInput uses to find it.
        if (input.onClear) input.onClear(ScheduleProposalEngine::slotKey(c.placement->studyDayId, c.placement->studyHourId));
    }

    // Only a payload that decodes is let in; everything else is ignored and brings no hover.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (ClassProposalDragPayload::decode(event->mimeData())) {
            updateHover(event->position().toPoint(), event);
            // Entering over a refused cell must still let the moves that follow be judged.
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

    void dragMoveEvent(QDragMoveEvent* event) override { updateHover(event->position().toPoint(), event); }

    void dragLeaveEvent(QDragLeaveEvent* event) override {
        setHover({});
        event->accept();
    }

    void dropEvent(QDropEvent* event) override {
        // A drop is not followed by a leave event, so the highlight has to be removed here.
        setHover({});
        const auto payload = ClassProposalDragPayload::decode(event->mimeData());
        const QModelIndex at = indexAt(event->position().toPoint());
        // Column 0 holds the hour labels and is no slot; it must be ruled out before the day
        // lookup below, which would otherwise read index -1.
        if (!payload || !at.isValid() || at.column() == 0) {
            event->ignore();
            return;
        }
        const qint64 day = m_model->days()[at.column() - 1].id;
        const qint64 hour = m_model->hours()[at.row()].id;
        // Accept before delivering: the owner may replace this card's input synchronously.
        QPointer<ClassProposalSection> section(m_section);
        if (!m_section->acceptsDrop(*payload, day, hour)) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // dropPayload checks the slot once more and calls the owner, after which neither this view
        // nor the section may be assumed to be unchanged.
        if (section) section->dropPayload(*payload, day, hour);
    }

private:
    // Needs a day cell: column 0 would ask the model for day -1, so each predicate tests isDay
    // first.
    const Cell& cellAt(const QModelIndex& index) const { return m_model->cell(index.row(), index.column() - 1); }
    bool isDay(const QModelIndex& index) const { return index.isValid() && index.column() > 0; }
    // The strictest of the three tests: the chip must be visible, that is its course found, and
    // editable.
    bool isDraggable(const QModelIndex& index) const {
        if (!isDay(index)) return false;
        const Cell& c = cellAt(index);
        return c.placement && c.hasCourse && !c.readOnly;
    }
    // Does not ask for a found course, so a placement that shows no chip can still be emptied.
    bool hasDoubleTap(const QModelIndex& index) const {
        if (!isDay(index)) return false;
        const Cell& c = cellAt(index);
        return c.placement && !c.readOnly;
    }
    // Only a tinted slot has an anomaly to report. Read-only is no obstacle, since a tap changes
    // nothing here.
    bool hasTap(const QModelIndex& index) const {
        if (!isDay(index)) return false;
        const Cell& c = cellAt(index);
        return c.placement && c.tint != SlotTint::none;
    }

    // Tests the index again because the timer may have let time pass: after a reset it is invalid,
    // and after a cell update the placement or the tint may be gone.
    void fireTap(const QPersistentModelIndex& index) {
        if (!index.isValid() || !hasTap(index)) return;
        const Cell& c = cellAt(index);
        const auto& input = m_section->m_input;
        const qint64 day = m_model->days()[index.column() - 1].id;
        const qint64 hour = m_model->hours()[index.row()].id;
        if (input.onSlotAnomaly) input.onSlotAnomaly(*c.placement, day, hour);
    }

    // Repaints the cell that loses the highlight and the one that gains it, and nothing when the
    // pointer stays within the same cell, which is the usual case during a drag.
    void setHover(const QModelIndex& index) {
        if (QModelIndex(hover) == index) return;
        const QModelIndex old = hover;
        hover = index;
        if (old.isValid()) update(old);
        if (index.isValid()) update(index);
    }

    // Shared by enter and move. The rectangle passed along tells Qt that the answer holds for the
    // whole cell, so moves inside it need not be judged again. Off the grid the rectangle is empty
    // and the next move is asked about afresh.
    void updateHover(const QPoint& pos, QDragMoveEvent* event) {
        const auto payload = ClassProposalDragPayload::decode(event->mimeData());
        const QModelIndex at = indexAt(pos);
        if (!payload || !isDay(at) ||
            !m_section->acceptsDrop(*payload, m_model->days()[at.column() - 1].id, m_model->hours()[at.row()].id)) {
            setHover({});
            event->ignore(at.isValid() ? visualRect(at) : QRect());
            return;
        }
        setHover(at);
        event->acceptProposedAction();
        event->accept(visualRect(at));
    }

    void beginDrag() {
        // Half a second has passed since the press, and a new input may have emptied or locked the
        // cell in the meantime.
        if (!isDraggable(m_pressIndex)) return;
        const Cell& c = cellAt(m_pressIndex);
        // Copies the placement as it is now. The cell may be replaced while the drag runs, but the
        // drop still names the slot the chip came from.
        ClassProposalDragPayload payload{m_section->classRoomId(), c.placement->courseId, *c.placement};
        auto* mime = new QMimeData;
        mime->setData(mimeType(), payload.encode());
        // exec runs its own event loop, in which the owner may delete this card; the pointer then
        // turns null and nothing of the view is touched afterwards.
        QPointer<Grid> self(this);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const QPixmap image = ClassProposalSection::dragFeedback(c.title, c.subtitle, font());
        drag->setPixmap(image);
        // The hot spot is in logical pixels while the image's size is in device pixels: an image
        // 300 wide at a ratio of 2 gives 300 / 4 = 75, the middle of its 150 logical pixels.
        drag->setHotSpot(QPoint(image.width() / (2 * image.devicePixelRatio()),
                                image.height() / (2 * image.devicePixelRatio())));
        // Set before exec, so that the chip is drawn as a ghost for as long as the drag lasts.
        dragSource = m_pressIndex;
        m_dragged = true;
        update(m_pressIndex);
        emit m_section->dragStarted(payload);
        drag->exec(Qt::MoveAction, Qt::MoveAction);
        if (!self) return;
        // Copied before it is cleared, because the cell still has to be repainted once it is no
        // longer the source. After a reset the copy is invalid and the repaint is skipped.
        const QModelIndex source = dragSource;
        dragSource = QPersistentModelIndex();
        setHover({});
        if (source.isValid()) update(source);
    }

    ClassProposalSection* m_section;
    GridModel* m_model;
    QTimer m_longPress;
    QTimer m_tap;
    QPersistentModelIndex m_pressIndex;
    QPersistentModelIndex m_tapIndex;
    QPoint m_pressPos;
    // Set when a drag starts, so that a release arriving afterwards is not taken for a tap;
    // cleared by the next press or by that release.
    bool m_dragged = false;
    int m_height = 0;
};

// ---------------------------------------------------------------------------------------------
// Delegate: hour labels, cell backgrounds and borders, chips, the hover tint and the ghost.

class ClassProposalSection::ChipDelegate : public QStyledItemDelegate {
public:
    ChipDelegate(Grid* view, GridModel* model) : QStyledItemDelegate(view), m_view(view), m_model(model) {}

    // Draws the cell completely and does not call the base class. The painter is saved and
    // restored because the helpers change its pen, brush, font and opacity, which would otherwise
    // leak into the next cell.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const QRect r = option.rect;
        if (index.column() == 0)
            paintHour(p, r, m_model->hours()[index.row()], option.font);
        else
            paintCell(p, r, m_model->cell(index.row(), index.column() - 1), index, option.font);
        p->restore();
    }

private:
    static void paintHour(QPainter* p, const QRect& r, const StudyHourModel& h, const QFont& base) {
        const AppTheme& theme = AppTheme::current();
        QFont bold = base;
        bold.setBold(true);
        QFont small = base;
        // Two points smaller, but never under 7: a base of 8 gives 7, not 6. A font sized in
        // pixels reports -1 and also ends at 7.
        small.setPointSizeF(std::max(7.0, base.pointSizeF() - 2));
        const QString label = h.abbreviation && !h.abbreviation->isEmpty() ? *h.abbreviation : h.title;
        const QString range = GridModel::hourRange(h);
        const QRect inner = r.adjusted(4, 4, -4, -4);
        // Without a time range the label may use two lines; with one it gets a single line and the
        // range gets two. With a bold height of 16, a small one of 12 and 60 inside, the block is
        // 16 + 24 = 40 high and starts 10 below the top.
        const int labelH = QFontMetrics(bold).height() * (range.isEmpty() ? 2 : 1);
        const int rangeH = range.isEmpty() ? 0 : QFontMetrics(small).height() * 2;
        const int top = inner.top() + std::max(0, (inner.height() - labelH - rangeH) / 2);
        p->setPen(theme.onSurface);
        p->setFont(bold);
        p->drawText(QRect(inner.left(), top, inner.width(), labelH), Qt::AlignHCenter | Qt::TextWordWrap, label);
        if (!range.isEmpty()) {
            p->setPen(WidgetTones::onSurfaceVariant(theme));
            p->setFont(small);
            p->drawText(QRect(inner.left(), top + labelH, inner.width(), rangeH), Qt::AlignHCenter | Qt::TextWordWrap,
                        range);
        }
    }

    void paintCell(QPainter* p, const QRect& r, const Cell& c, const QModelIndex& index, const QFont& base) const {
        const AppTheme& theme = AppTheme::current();
        // The stored indexes are invalid when no drag is running, so neither comparison matches a
        // painted cell then.
        const bool hovered = QModelIndex(m_view->hover) == index;
        const bool ghost = QModelIndex(m_view->dragSource) == index;
        // The hover tint replaces any other background, while the border below still shows the
        // slot's own mark. The rest follows the order of chipColours, and a plain editable cell
        // keeps the invalid colour and is not filled.
        QColor background;
        if (hovered)
            background = WidgetTones::withOpacity(WidgetTones::primaryContainer(theme), 0.5);
        else if (c.tint == SlotTint::unavailable)
            background = WidgetTones::withOpacity(theme.error, kFaint);
        else if (c.commonCore)
            background = WidgetTones::withOpacity(*c.commonCore, kFaint);
        else if (c.tint == SlotTint::troncSolo)
            background = WidgetTones::withOpacity(kAmber, kFaint);
        else if (c.tint == SlotTint::troncCommun)
            background = WidgetTones::withOpacity(kTeal, kFaint);
        else if (c.isBreak || (c.readOnly && c.hasCourse))
            background = WidgetTones::surfaceContainerHighest(theme);
        if (background.isValid()) p->fillRect(r, background);

        QColor border;
        if (c.tint == SlotTint::unavailable)
            border = theme.error;
        else if (c.commonCore)
            border = *c.commonCore;
        else if (c.tint == SlotTint::troncSolo)
            border = kAmber;
        else if (c.tint == SlotTint::troncCommun)
            border = kTeal;
        if (border.isValid()) {
            p->setPen(QPen(border, 1.5));
            p->setBrush(Qt::NoBrush);
            // Half of the 1.5 wide pen falls on each side of the line; moving it in by 0.75 keeps
            // the whole stroke inside the cell, where a repaint of this cell alone covers it.
            p->drawRect(QRectF(r).adjusted(0.75, 0.75, -0.75, -0.75));
        }
        // An empty slot, or one whose course was not found, ends here with background and border
        // only.
        if (!c.hasCourse) return;

        const QRectF box = QRectF(r).adjusted(kChipMargin, kChipMargin, -kChipMargin, -kChipMargin);
        if (ghost) {
            // The dragged chip stays behind, faint, without its mark.
            p->setOpacity(kGhostOpacity);
            paintChip(p, box, c.title, c.subtitle, chipColours(SlotTint::none, std::nullopt, false, false), false, base);
            p->setOpacity(1.0);
            return;
        }
        // A tint outranks the greying: a read-only course in a tinted slot keeps the tint's colour
        // and the heavier title, so the problem stays visible.
        const bool muted = c.readOnly && c.tint == SlotTint::none;
        paintChip(p, box, c.title, c.subtitle, chipColours(c.tint, c.commonCore, muted, false), muted, base);
    }

    Grid* m_view;
    GridModel* m_model;
};

// ---------------------------------------------------------------------------------------------
// The card

ClassProposalSection::ClassProposalSection(ClassProposalSectionInput input, QWidget* parent)
    : QWidget(parent), m_input(std::move(input)) {
    setObjectName(QStringLiteral("classProposalSection"));
    // Lets the card be found by its class; setInput writes it again, since the same card may be
    // given another class.
    setProperty("classRoomId", m_input.classRoom.id);
    const AppTheme& theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    // Header: icon, title (and filter), tick; the buttons wrap at the right.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("class"), 20, theme.primary));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QHBoxLayout;
    titles->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("classProposalTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    m_filterTeacher = new QLabel(this);
    m_filterTeacher->setObjectName(QStringLiteral("classProposalFilterTeacher"));
    m_filterTeacher->setTextFormat(Qt::PlainText);
    m_filterTeacher->setWordWrap(true);
    QPalette primaryText = m_filterTeacher->palette();
    primaryText.setColor(QPalette::WindowText, theme.primary);
    m_filterTeacher->setPalette(primaryText);
    titles->addWidget(m_filterTeacher);
    titles->addStretch(1);
    header->addLayout(titles, 1);
    m_savedTick = new QLabel(this);
    m_savedTick->setObjectName(QStringLiteral("classProposalSavedTick"));
    m_savedTick->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 18, kSavedTick));
    m_savedTick->setToolTip(QStringLiteral("Enregistré"));
    header->addWidget(m_savedTick, 0, Qt::AlignTop);

    auto* buttons = new HeaderButtons(this);
    auto* flow = new FlowLayout(buttons, HeaderButtons::kGap);
    flow->setContentsMargins(0, 0, 0, 0);
    m_shuffle = new QPushButton(AppIcons::icon(QStringLiteral("shuffle"), theme.primary),
                                QStringLiteral("Cette classe"), buttons);
    m_shuffle->setObjectName(QStringLiteral("classProposalShuffleButton"));
    m_shuffle->setToolTip(QStringLiteral("Autre proposition pour cette classe uniquement"));
    flow->addWidget(m_shuffle);
    m_resolve = new QPushButton(AppIcons::icon(QStringLiteral("auto_fix_high"), theme.primary),
                                QStringLiteral("Résoudre"), buttons);
    m_resolve->setObjectName(QStringLiteral("classProposalResolveButton"));
    flow->addWidget(m_resolve);
    m_save = new QPushButton(buttons);
    m_save->setObjectName(QStringLiteral("classProposalSaveButton"));
    // Draws on the save button while a save runs; refreshHeader switches it and then sets the
    // button's icon and label again.
    m_saveRing = new BusyButtonRing(m_save, 16, 2.0);
    flow->addWidget(m_save);
    header->addWidget(buttons, 0, Qt::AlignTop);
    column->addLayout(header);
    connect(m_shuffle, &QPushButton::clicked, this, [this] {
        if (m_input.onShuffle) m_input.onShuffle();
    });
    connect(m_resolve, &QPushButton::clicked, this, [this] {
        if (m_input.onResolve) m_input.onResolve();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The callbacks are read at the moment of the click, so the connections made here stay
        // right after each setInput. The saving test keeps a second save from starting while one
        // is running.
        if (m_input.onSave && !m_input.saving) m_input.onSave();
    });

    // Banner
    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("classProposalBanner"));
    const QColor errorContainer = WidgetTones::withOpacity(theme.error, 0.12);
    banner->setStyleSheet(QStringLiteral("QFrame#classProposalBanner { background: %1; border-radius: 8px; }")
                              .arg(WidgetTones::css(errorContainer)));
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(10, 8, 10, 8);
    auto* warn = new QLabel(banner);
    warn->setPixmap(AppIcons::pixmap(QStringLiteral("warning"), 18, theme.error));
    bannerRow->addWidget(warn, 0, Qt::AlignTop);
    m_bannerText = new QLabel(banner);
    m_bannerText->setObjectName(QStringLiteral("classProposalBannerText"));
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerResolve = new QPushButton(QStringLiteral("Résoudre"), banner);
    m_bannerResolve->setObjectName(QStringLiteral("classProposalBannerResolveButton"));
    m_bannerResolve->setFlat(true);
    bannerRow->addWidget(m_bannerResolve, 0, Qt::AlignVCenter);
    connect(m_bannerResolve, &QPushButton::clicked, this, [this] {
        if (m_input.onResolve) m_input.onResolve();
    });
    m_banner = banner;
    column->addWidget(banner);

    // Starts empty and gets its content from setInput at the end of the constructor.
    m_panel = new ClassCoursesHoursPanel({}, this);
    column->addWidget(m_panel);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("classProposalHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    QFont small = m_hint->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    m_hint->setFont(small);
    column->addWidget(m_hint);

    // The order matters: the view attaches the model in its constructor, the delegate keeps both,
    // and the scroll wraps the finished view.
    m_model = new GridModel(this);
    m_view = new Grid(this, m_model);
    m_delegate = new ChipDelegate(m_view, m_model);
    m_view->setItemDelegate(m_delegate);
    // A first threshold with room for the hour column and 112 more; applyColumnWidths replaces it
    // with the real width of the columns.
    m_scroll = new ConditionalHorizontalScroll(kHourColumnWidth + 112.0, m_view, this);
    column->addWidget(m_scroll);

    // Comes last because it touches each of the widgets above. The argument is a copy, so that
    // moving it back into m_input does not move the member onto itself.
    setInput(m_input);
}

ClassProposalSection::~ClassProposalSection() = default;

// Takes over a complete new state; nothing from the former input is merged. It can be called at
// any time after construction, and the grid repaints only the cells that differ as long as its
// days and hours keep their ids.
void ClassProposalSection::setInput(ClassProposalSectionInput input) {
    // Has to be read before setCells, while the model still holds the old axes. Only the counts
    // matter, because they alone decide the height and the column widths; the extra 1 is the hour
    // column.
    const bool axesChanged = m_model->columnCount() != input.days.size() + 1 || m_model->rowCount() != input.hours.size();
    m_input = std::move(input);
    setProperty("classRoomId", m_input.classRoom.id);
    refreshHeader();
    refreshBanner();
    refreshHint();
    // The panel gets the reconciled counts of placedCounts, not the engine's raw ones, and the
    // same resolve callback as the header and the banner.
    m_panel->setInput({m_input.courses, placedCounts(), m_input.state.result.requiredSlotsByCourse,
                       m_input.filteredTeacherName, m_input.editableCourseIds, m_input.onResolve});

    // Later placements win a shared slot, as the engine's grid rule says.
    QHash<QString, ScheduleProposalPlacement> bySlot;
    bySlot.reserve(m_input.placements.size());
    for (const auto& p : std::as_const(m_input.placements))
        bySlot.insert(ScheduleProposalEngine::slotKey(p.studyDayId, p.studyHourId), p);
    // One lookup per course, not per lesson: a course record is large to copy.
    struct CourseText {
        bool found = false;
        QString title, teacher;
        std::optional<QColor> commonCore;
    };
    QHash<qint64, CourseText> texts;
    // The returned reference points into the hash and is good only until the next insertion, so it
    // must be used up before the next call. A course that is not found is stored too, which keeps
    // a missing id from being looked up for each of its lessons.
    auto textOf = [this, &texts](qint64 courseId) -> const CourseText& {
        auto it = texts.find(courseId);
        if (it != texts.end()) return *it;
        CourseText t;
        // Without a lookup callback no course counts as found, and the grid shows its slots
        // without chips.
        if (const auto course = m_input.courseLookup ? m_input.courseLookup(courseId) : std::nullopt) {
            t.found = true;
            t.title = course->title;
            t.teacher = m_input.teacherNameLookup ? m_input.teacherNameLookup(courseId) : QString();
            const auto cc = m_input.commonCoreColors.constFind(courseId);
            if (cc != m_input.commonCoreColors.constEnd()) t.commonCore = *cc;
        }
        return *texts.insert(courseId, std::move(t));
    };
    QList<Cell> cells;
    cells.reserve(m_input.hours.size() * m_input.days.size());
    // Hours outside and days inside: this is the row order in which the model reads the cells
    // back, so swapping the loops would put lessons in the wrong slots.
    for (const auto& hour : std::as_const(m_input.hours)) {
        for (const auto& day : std::as_const(m_input.days)) {
            Cell c;
            const QString key = ScheduleProposalEngine::slotKey(day.id, hour.id);
            c.isBreak = hour.isBreak();
            c.tint = m_input.slotTints.value(key, SlotTint::none);
            const auto it = bySlot.constFind(key);
            if (it != bySlot.constEnd()) {
                c.placement = *it;
                const qint64 courseId = it->courseId;
                const CourseText& text = textOf(courseId);
                c.hasCourse = text.found;
                c.title = text.title;
                c.subtitle = text.teacher;
                c.commonCore = text.commonCore;
                // No set means that everything is editable; an empty set means that nothing is.
                c.readOnly = m_input.editableCourseIds && !m_input.editableCourseIds->contains(courseId);
            }
            cells.append(std::move(c));
        }
    }
    m_model->setCells(m_input.days, m_input.hours, std::move(cells));
    // After setCells, because the height is computed from the model's new row count. With
    // unchanged counts the widths stay as the last resize left them.
    if (axesChanged) {
        m_view->fixHeight();
        applyColumnWidths();
    }
}

// In the coordinates of the grid's viewport, not of the card; empty when the day or hour is not
// shown.
QRect ClassProposalSection::cellRect(qint64 dayId, qint64 hourId) const {
    const QModelIndex at = m_model->indexOf(dayId, hourId);
    return at.isValid() ? m_view->visualRect(at) : QRect();
}

QTableView* ClassProposalSection::gridView() const { return m_view; }

int ClassProposalSection::gridPaintCount() const { return m_view->paintCount; }

// Changes nothing, so it can be asked on each move of a drag. Besides a foreign class it refuses
// the chip's own slot, where a drop would move nothing, a slot that is not displayed, and a break.
bool ClassProposalSection::acceptsDrop(const ClassProposalDragPayload& payload, qint64 dayId, qint64 hourId) const {
    // A chip of another class would carry its lesson into this one and leave its own behind.
    if (payload.classRoomId != m_input.classRoom.id) return false;
    if (payload.placement.studyDayId == dayId && payload.placement.studyHourId == hourId) return false;
    const QModelIndex at = m_model->indexOf(dayId, hourId);
    if (!at.isValid()) return false;
    return !m_model->hours()[at.row()].isBreak();
}

// Checks again by itself, so a caller need not have asked acceptsDrop first. True means that the
// owner was called, not that the move was kept.
bool ClassProposalSection::dropPayload(const ClassProposalDragPayload& payload, qint64 dayId, qint64 hourId) {
    if (!acceptsDrop(payload, dayId, hourId) || !m_input.onDrop) return false;
    const auto onDrop = m_input.onDrop;  // the call may replace this card's input
    // The last argument is the placement as it stood when the drag began, which tells the owner
    // the slot to move from.
    onDrop(payload.courseId, dayId, hourId, payload.placement);
    return true;
}

QPixmap ClassProposalSection::dragFeedback(const QString& title, const QString& subtitle, const QFont& font) {
    constexpr int shadow = 4;
    const int height = kRowHeight - 2 * kChipMargin;
    // Falls back to 1 when no application object exists. At a ratio of 2 the pixmap has twice the
    // pixels each way, and setting the ratio on it lets the drawing below go on in logical units.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap image(QSize(kFeedbackWidth + 2 * shadow, height + 2 * shadow) * dpr);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Stacks four very faint shapes from the largest inwards, so the overlap darkens towards the
    // chip. For i = 4 the shape starts at (1, 2) and is 6 wider than the chip; for i = 1 it starts
    // at (4, 5) with the chip's own size, one pixel lower.
    for (int i = shadow; i > 0; --i) {  // a soft raised edge
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(QRectF(shadow - i + 1, shadow - i + 2, kFeedbackWidth + 2 * i - 2, height + 2 * i - 2),
                          kChipRadius + i, kChipRadius + i);
    }
    paintChip(&p, QRectF(shadow, shadow, kFeedbackWidth, height), title, subtitle,
              chipColours(SlotTint::none, std::nullopt, false, true), false, font);
    return image;
}

void ClassProposalSection::refreshHeader() {
    const AppTheme& theme = AppTheme::current();
    m_title->setText(m_input.classRoom.classTitleLabel());
    m_filterTeacher->setVisible(m_input.filteredTeacherName.has_value());
    m_filterTeacher->setText(m_input.filteredTeacherName ? QStringLiteral(" · ") + *m_input.filteredTeacherName
                                                         : QString());
    m_savedTick->setVisible(m_input.state.saved);
    m_shuffle->setEnabled(bool(m_input.onShuffle));
    // Unlike the banner, this ignores the teacher filter: missing hours show the button even in a
    // filtered view. Without a callback it is shown but disabled.
    const bool showResolve = m_input.hasErrors || m_input.state.result.hasOverflow();
    m_resolve->setVisible(showResolve);
    m_resolve->setEnabled(bool(m_input.onResolve));
    // First, so that a save that ended gives the button back before its icon and label are set.
    m_saveRing->setBusy(m_input.saving);
    if (!m_input.saving) {
        m_save->setIcon(AppIcons::icon(QStringLiteral("save"), theme.primary));
        m_save->setText(QStringLiteral("Enregistrer"));
    }
    m_save->setEnabled(bool(m_input.onSave) && !m_input.saving);
}

void ClassProposalSection::refreshBanner() {
    const auto& result = m_input.state.result;
    // Missing hours alone raise no banner under a teacher filter, while a conflict always does.
    // The text below still starts from the missing hours when both are present.
    const bool show = (result.hasOverflow() && !m_input.filteredTeacherName) || m_input.hasErrors;
    m_banner->setVisible(show);
    if (!show) return;
    QString text;
    if (result.hasOverflow()) {
        QStringList titles;
        for (const qint64 id : result.overflowCourseIds) {
            // A course that cannot be looked up is listed under a general word, so that the number
            // of names still matches the number of incomplete courses.
            const auto course = m_input.courseLookup ? m_input.courseLookup(id) : std::nullopt;
            titles.append(course ? course->title : QStringLiteral("Cours"));
        }
        text = QStringLiteral("Heures incomplètes pour ") + titles.join(QStringLiteral(", ")) + QStringLiteral(". ");
        if (m_input.hasErrors) text += QStringLiteral("Un enseignant est aussi sur deux classes à la même heure. ");
        text += QStringLiteral("Vous pouvez Enregistrer cette grille, ou cliquer Résoudre pour placer les cours sans "
                               "trou au milieu de la journée.");
    } else {
        text = QStringLiteral("Conflit : un enseignant est dans deux classes à la même heure. Vous pouvez Enregistrer "
                              "cette grille, ou cliquer Résoudre pour déplacer un cours et compacter la journée.");
    }
    m_bannerText->setText(text);
    m_bannerResolve->setVisible(bool(m_input.onResolve));
}

void ClassProposalSection::refreshHint() {
    m_hint->setText(m_input.filteredTeacherName
                        ? QStringLiteral("Vue filtrée (") + *m_input.filteredTeacherName +
                              QStringLiteral(") : cliquez Résoudre, le cours se place tout seul. Appui long pour "
                                             "ajuster à la main.")
                        : QStringLiteral("Cliquez Résoudre : chaque cours se place tout seul. Appui long seulement pour "
                                         "un déplacement manuel. Double-tap pour vider une case."));
}

void ClassProposalSection::applyColumnWidths() {
    const int days = int(m_input.days.size());
    const int frame = 2 * m_view->frameWidth();
    // The card's own width less its layout's margins: the layout has not always placed the grid
    // yet when this runs.
    const QMargins margins = layout()->contentsMargins();
    // For a card 800 wide with margins of 12 and a frame of 1 per side this is 800 - 24 - 2 = 774.
    double available = contentsRect().width() - margins.left() - margins.right() - frame;
    // A card without usable width yet takes the screen's width, or 1024 without a screen, so that
    // the columns get a workable size until the first resize corrects them.
    if (width() <= 0 || available <= 0) available = screen() ? screen()->availableGeometry().width() - frame : 1024.0;
    const double dayWidth = ScheduleTable::dayColumnWidth(available, days);
    // Rounded down because sections take whole pixels: 118.6 becomes 118, and the columns together
    // never exceed the width that was computed for them. Rounding up could make the scroll appear
    // for a few pixels.
    const int whole = int(std::floor(dayWidth));
    m_view->setColumnWidth(0, kHourColumnWidth);
    for (int c = 1; c <= days; ++c) m_view->setColumnWidth(c, whole);
    // Counts at least one day column, so that a grid without days still asks for a sensible width.
    // It is built from the rounded width to match what the columns really take.
    const int total = kHourColumnWidth + std::max(1, days) * whole + frame;
    m_scroll->setMinWidth(total);
    m_view->fixHeight();
}

// Takes for each course the larger of the engine's count and the lessons on the grid. With 3 from
// the engine, 4 placements give 4, while 2 placements leave 3. A course without placements keeps
// the engine's number.
QHash<qint64, int> ClassProposalSection::placedCounts() const {
    QHash<qint64, int> placed = m_input.state.result.assignedSlotsByCourse;
    QHash<qint64, int> counted;
    for (const auto& p : std::as_const(m_input.placements)) ++counted[p.courseId];
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        if (it.value() > placed.value(it.key(), 0)) placed.insert(it.key(), it.value());
    return placed;
}

void ClassProposalSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column widths depend on the card's width, so each resize recomputes them; this also
    // replaces the widths guessed before the card was laid out.
    applyColumnWidths();
}
