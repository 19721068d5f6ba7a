/*
 * Turns a ScheduleTableInput into a grid of hours by days, or into a message when there is nothing
 * to lay out. setInput() stores the input, has the static layout() filter, sort and place the
 * slots, then gives copies to Model and shows m_view or m_message in the stack. Model serves a
 * cell as parallel lists of titles and subtitles, Delegate measures and draws them, and TapFilter
 * maps a click back to a slot. Column 0 holds the hours, so day d sits in column d + 1 throughout.
 */
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "core/utils/time_format.h"

#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/widgets/schedule_course_cell_label.h"

#include "core/utils/json_parse.h"
#include "core/widgets/pinned_columns.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHourColumnWidth = 100;
constexpr int kMinDayWidth = 112;
constexpr int kMinCellHeight = 72;
// The two lists run in parallel: subtitle i belongs to title i, so a missing subtitle must stay in
// the list as "".
constexpr int kEntriesRole = Qt::UserRole + 1;    // QStringList of titles
constexpr int kSubtitlesRole = Qt::UserRole + 2;  // QStringList of subtitles ("" when none)

QString orEmpty(const std::optional<QString>& t) { return t.value_or(QString()); }

// A blank abbreviation counts as missing, and the title is used instead; the upper-casing applies
// to either.
QString dayHeading(const StudyDayModel& d) {
    const QString abbreviation = orEmpty(d.abbreviation).trimmed();
    return (abbreviation.isEmpty() ? d.title : abbreviation).toUpper();
}

QString hourHeading(const StudyHourModel& h) {
    const QString abbreviation = orEmpty(h.abbreviation).trimmed();
    return abbreviation.isEmpty() ? h.title : abbreviation;
}

// Delegate both measures and paints with this font and the one below, so a size changed here
// changes the row heights too. Pixel sizes keep the text independent of the screen's dpi.
QFont titleFontFor(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont subtitleFontFor(const QFont& base) {
    QFont f = base;
    f.setPixelSize(9);
    return f;
}

}  // namespace

// Holds its own copies of the layout and the input, so the view reads one consistent state until
// the next reset(). The input is needed besides the layout because the labels are worked out on
// demand in data().
class ScheduleTable::Model : public QAbstractTableModel {
public:
    explicit Model(QObject* parent) : QAbstractTableModel(parent) {}

    void reset(const Layout& layout, const ScheduleTableInput& input) {
        beginResetModel();
        m_layout = layout;
        m_input = input;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_layout.hours.size());
    }
    // Without hours there are no columns either, which also removes the "HEURE" header; otherwise
    // one column is added for the hours.
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || m_layout.hours.isEmpty() ? 0 : int(m_layout.days.size()) + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == 0) return QStringLiteral("HEURE");
        if (section - 1 < m_layout.days.size()) return dayHeading(m_layout.days[section - 1]);
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (index.column() == 0) {
            const StudyHourModel& h = m_layout.hours[index.row()];
            if (role == Qt::DisplayRole) {
                QString text = hourHeading(h);
                // The line break separates the name from the times, and Delegate::paint splits on
                // it to draw them in two fonts.
                if (const QString range = ScheduleTable::hourRange(h); !range.isEmpty()) text += u'\n' + range;
                return text;
            }
            if (role == Qt::BackgroundRole) return QColor(0xf5, 0xf5, 0xf5);
            return {};
        }
        const QList<ScheduleModel>& cellSlots = m_layout.cell(index.row(), index.column() - 1);
        // The three roles share one pass over the slots, so their entries keep the same order.
        // With title "Algèbre" and secondary label "Labo", the lists get "Algèbre" and "(Labo)",
        // and the display text gets "Algèbre (Labo)". An unset secondaryLabel or a blank result
        // leaves the title alone.
        if (role == kEntriesRole || role == kSubtitlesRole || role == Qt::DisplayRole) {
            QStringList titles, subtitles, joined;
            for (const ScheduleModel& slot : cellSlots) {
                const QString title = ScheduleTable::cellLabel(slot, m_input);
                const auto sub = ScheduleCourseCellLabel::paren(
                    m_input.secondaryLabel ? std::optional(m_input.secondaryLabel(slot)) : std::nullopt);
                titles << title;
                subtitles << sub.value_or(QString());
                joined << (sub ? title + u' ' + *sub : title);
            }
            if (role == kEntriesRole) return titles;
            if (role == kSubtitlesRole) return subtitles;
            return joined.join(u'\n');
        }
        return {};
    }

    // Only for a valid index in column 1 or beyond, since column 0 would ask for day -1. The
    // reference lasts until the next reset().
    const QList<ScheduleModel>& slotsAt(const QModelIndex& index) const {
        return m_layout.cell(index.row(), index.column() - 1);
    }

private:
    Layout m_layout;
    ScheduleTableInput m_input;
};

class ScheduleTable::Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Room for one entry: two title lines whatever the title's length, the subtitle line if there
    // is one, and a gap of 4. paint() moves down by the same amounts, so the two must change
    // together.
    static int entryHeight(const QFont& base, bool withSubtitle) {
        const int title = QFontMetrics(titleFontFor(base)).lineSpacing() * 2;
        return title + (withSubtitle ? QFontMetrics(subtitleFontFor(base)).lineSpacing() : 0) + 4;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == 0) {
            QSize s = QStyledItemDelegate::sizeHint(option, index);
            return {s.width(), std::max(kMinCellHeight, s.height() + 8)};
        }
        const QStringList titles = index.data(kEntriesRole).toStringList();
        const QStringList subtitles = index.data(kSubtitlesRole).toStringList();
        // With line spacings of 15 and 11, an entry with a subtitle takes 30 + 11 + 4 = 45; two of
        // them give 8 + 90 = 98, above the minimum of 72. An empty cell falls back to that
        // minimum.
        int height = 8;
        for (int i = 0; i < titles.size(); ++i) height += entryHeight(option.font, !subtitles.value(i).isEmpty());
        return {kMinDayWidth, std::max(kMinCellHeight, height)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() == 0) {
            painter->fillRect(option.rect, QColor(0xf5, 0xf5, 0xf5));
            // split() returns at least one part even for an empty text, so lines[0] exists; the
            // second part is there only when the hour has both times.
            const QStringList lines = index.data().toString().split(u'\n');
            QFont bold = option.font;
            bold.setBold(true);
            QFont small = option.font;
            small.setPixelSize(10);
            const int h1 = QFontMetrics(bold).lineSpacing();
            const int h2 = lines.size() > 1 ? QFontMetrics(small).lineSpacing() : 0;
            int y = option.rect.top() + (option.rect.height() - h1 - h2) / 2;
            painter->setFont(bold);
            painter->drawText(QRect(option.rect.left() + 4, y, option.rect.width() - 8, h1), Qt::AlignCenter, lines[0]);
            if (lines.size() > 1) {
                painter->setFont(small);
                painter->drawText(QRect(option.rect.left() + 4, y + h1, option.rect.width() - 8, h2), Qt::AlignCenter,
                                  lines[1]);
            }
            return;
        }
        const QStringList titles = index.data(kEntriesRole).toStringList();
        const QStringList subtitles = index.data(kSubtitlesRole).toStringList();
        if (titles.isEmpty()) return;
        int total = 0;
        for (int i = 0; i < titles.size(); ++i) total += entryHeight(option.font, !subtitles.value(i).isEmpty());
        // Centres the whole block of entries but keeps at least 4 pixels above it: a total of 90
        // in a height of 98 starts at 4, a total of 45 in 72 starts at 13.
        int y = option.rect.top() + std::max(4, (option.rect.height() - total) / 2);
        const QFont titleFont = titleFontFor(option.font);
        const QFont subFont = subtitleFontFor(option.font);
        for (int i = 0; i < titles.size(); ++i) {
            const int titleHeight = QFontMetrics(titleFont).lineSpacing() * 2;
            painter->setFont(titleFont);
            painter->setPen(option.palette.color(QPalette::Text));
            const QRect titleRect(option.rect.left() + 4, y, option.rect.width() - 8, titleHeight);
            // The title wraps inside its two-line box, and drawText clips what does not fit there.
            painter->drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, titles[i]);
            y += titleHeight;
            if (!subtitles.value(i).isEmpty()) {
                painter->setFont(subFont);
                painter->setPen(option.palette.color(QPalette::PlaceholderText));
                const int h = QFontMetrics(subFont).lineSpacing();
                const QString elided =
                    QFontMetrics(subFont).elidedText(subtitles[i], Qt::ElideRight, option.rect.width() - 8);
                painter->drawText(QRect(option.rect.left() + 4, y, option.rect.width() - 8, h), Qt::AlignHCenter,
                                  elided);
                y += h;
            }
            y += 4;
        }
    }
};

// Adds up the header, all rows, both frame edges and room for a horizontal scroll bar. Call it
// after setInput(), which sizes the rows, and again after a later setInput(), because the minimum
// is not updated by itself.
void ScheduleTable::fitHeightToRows() {
    const int height = m_view->horizontalHeader()->sizeHint().height() + m_view->verticalHeader()->length() +
                       2 * m_view->frameWidth() + m_view->horizontalScrollBar()->sizeHint().height();
    setMinimumHeight(height);
}

ScheduleTable::ScheduleTable(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("scheduleMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    m_stack->addWidget(m_message);
    m_view = new QTableView(m_stack);
    m_view->setObjectName(QStringLiteral("scheduleGrid"));
    m_model = new Model(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new Delegate(m_view));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setWordWrap(true);
    // The hours stay beside the days being read when the week scrolls sideways (a phone).
    PinnedColumns::attach(m_view);
    m_stack->addWidget(m_view);
    column->addWidget(m_stack);

    // A tap on an entry of a cell: the entries share the cell's height in order.
    struct TapFilter : QObject {
        ScheduleTable* table;
        explicit TapFilter(ScheduleTable* t) : QObject(t), table(t) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // Returning false leaves the event to the view, as happens for other events, when no
            // callback is set, and for the hour column or an empty cell. The filter sits on the
            // viewport, so the position already fits indexAt() and visualRect().
            if (event->type() != QEvent::MouseButtonRelease || !table->m_input.onScheduleTap) return false;
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = table->m_view->indexAt(pos);
            if (!index.isValid() || index.column() == 0) return false;
            const QList<ScheduleModel>& cellSlots = table->m_model->slotsAt(index);
            if (cellSlots.isEmpty()) return false;
            const QRect rect = table->m_view->visualRect(index);
            // In a cell 100 pixels high with two slots, a tap 60 pixels down gives 60 * 2 / 100 =
            // 1, the second slot. The clamp keeps the index in range at the edges, and max()
            // avoids a division by zero.
            const int i = std::clamp(int((pos.y() - rect.top()) * cellSlots.size() / std::max(1, rect.height())), 0,
                                     int(cellSlots.size()) - 1);
            table->m_input.onScheduleTap(cellSlots[i]);
            return true;
        }
    };
    m_view->viewport()->installEventFilter(new TapFilter(this));
    // Comes last because it uses the stack, the view and the model; the empty input makes the
    // widget start on its message.
    setInput({});
}

ScheduleTable::~ScheduleTable() = default;

void ScheduleTable::setInput(ScheduleTableInput input) {
    m_input = std::move(input);
    m_layout = layout(m_input);
    if (!m_layout.message.isEmpty()) {
        m_message->setText(m_layout.message);
        m_stack->setCurrentWidget(m_message);
        // Empties the model so that the hidden grid does not keep the previous slots, while
        // m_layout still holds the computed axes.
        m_model->reset({}, m_input);
        return;
    }
    m_model->reset(m_layout, m_input);
    m_stack->setCurrentWidget(m_view);
    // Widths come before the rows are measured, since a wrapped hour text can grow taller in a
    // narrower column.
    applyColumnWidths();
    m_view->resizeRowsToContents();
}

void ScheduleTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyColumnWidths();
}

QString ScheduleTable::hourRange(const StudyHourModel& hour) {
    if (!hour.startTime || !hour.endTime) return {};
    return TimeFormat::formatHm(hour.startTime) + QStringLiteral(" - ") + TimeFormat::formatHm(hour.endTime);
}

// For 5 days the threshold is 112 * 5 + 100 = 660: a width of 800 gives (800 - 100) / 5 = 140,
// while 660 or less gives 112. A day count below 1 is taken as 1, and a width that is not finite
// or not positive gives the minimum.
double ScheduleTable::dayColumnWidth(double available, int dayCount) {
    const int d = std::max(1, dayCount);
    if (!std::isfinite(available) || available <= 0) return kMinDayWidth;
    return available > kMinDayWidth * d + kHourColumnWidth ? (available - kHourColumnWidth) / d : kMinDayWidth;
}

void ScheduleTable::applyColumnWidths() {
    if (m_layout.days.isEmpty()) return;
    double available = width() - 2 * m_view->frameWidth();
    if (available <= 0) available = screen() ? screen()->availableGeometry().width() : 1024;
    const double day = dayColumnWidth(available, int(m_layout.days.size()));
    m_view->setColumnWidth(0, kHourColumnWidth);
    // Rounding down keeps the columns within the available width: 812 pixels for 6 days give 118
    // each, 808 with the hour column, where 119 would overflow.
    const int whole = int(std::floor(day));
    for (int c = 1; c <= m_layout.days.size(); ++c) m_view->setColumnWidth(c, whole);
}

// A chosen class replaces the test against availableClassRoomIds; the two are not combined. The
// course filter then applies in both cases.
bool ScheduleTable::schedulePassesFilters(const ScheduleModel& slot, const ScheduleTableInput& input) {
    if (!input.classRoomId) {
        if (!ScheduleEntityMatch::scheduleInAvailableClassRooms(slot, input.availableClassRoomIds)) return false;
    } else {
        bool ok =
            ScheduleEntityMatch::matchesLocalId(slot.classRoomId.value_or(0), slot.classRoomRef, *input.classRoomId);
        if (!ok) {
            // When the slot's own id and reference do not match, the class is looked up in the
            // input's list and its id is compared instead.
            const auto room = ScheduleEntityMatch::classRoomForSchedule(slot, input.classRooms);
            ok = room && room->id == *input.classRoomId;
        }
        if (!ok) return false;
    }
    if (input.courseId && !ScheduleEntityMatch::matchesCourse(slot, *input.courseId, input.courses)) return false;
    return true;
}

// The order of steps matters: filter, complete the axes, sort them, size the cells, then place the
// slots. An index taken before the sort, or cells sized before the last append, would point to the
// wrong place.
ScheduleTable::Layout ScheduleTable::layout(const ScheduleTableInput& input) {
    Layout out;
    QList<ScheduleModel> kept;
    for (const ScheduleModel& slot : input.schedules)
        if (schedulePassesFilters(slot, input)) kept << slot;
    out.days = input.studyDays;
    out.hours = input.studyHours;
    for (const ScheduleModel& slot : kept) {
        // The test runs against the growing list, so two slots on the same unlisted day add it
        // only once.
        if (slot.studyDay && !ScheduleEntityMatch::dayIndexIn(slot, out.days)) out.days << *slot.studyDay;
        if (slot.studyHour && !ScheduleEntityMatch::hourIndexIn(slot, out.hours)) out.hours << *slot.studyHour;
    }
    std::stable_sort(out.days.begin(), out.days.end(), StudyDayModel::compareByOrder);
    std::stable_sort(out.hours.begin(), out.hours.end(), StudyHourModel::compareByStartTime);
    // One list per day and hour pair: with 5 days, hour 2 and day 3 land in cell 2 * 5 + 3 = 13.
    out.cells = QList<QList<ScheduleModel>>(out.days.size() * out.hours.size());
    int placed = 0;
    for (const ScheduleModel& slot : kept) {
        const auto day = ScheduleEntityMatch::dayIndexIn(slot, out.days);
        const auto hour = ScheduleEntityMatch::hourIndexIn(slot, out.hours);
        // A slot that fits no day or no hour is left out of the grid without notice, unless this
        // happens to all of them.
        if (!day || !hour) continue;
        out.cell(*hour, *day) << slot;
        ++placed;
    }
    // Checked first, so unplaceable slots are reported even when an axis is empty too. Axes
    // without any slot give an empty grid and no message.
    if (!kept.isEmpty() && placed == 0) {
        out.message = QStringLiteral(
            "Horaires trouvés mais aucun créneau (jour/heure) ne correspond aux jours et heures de cette section.");
    } else if (out.days.isEmpty() || out.hours.isEmpty()) {
        out.message = QStringLiteral("Aucun jour ou heure d'étude disponible");
    }
    return out;
}

// The record carried by the slot wins over the list. Otherwise the reference is compared with each
// course's identifiers, and the first match is returned.
std::optional<CourseModel> ScheduleTable::courseForSchedule(const ScheduleModel& slot,
                                                            const QList<CourseModel>& courses) {
    if (slot.course) return slot.course;
    const QString ref = orEmpty(slot.courseRef);
    if (ref.isEmpty()) return std::nullopt;
    const qint64 numeric = JsonParse::modelId(Json(JsonValue::fromQString(ref)));
    for (const CourseModel& c : courses) {
        // A course without a uuid is known by its id as text, so id 12 answers to the reference
        // "12".
        const QString uuidOrId = c.uuid && !c.uuid->isEmpty() ? *c.uuid : QString::number(c.id);
        if (c.apiUuid().value_or(uuidOrId) == ref || uuidOrId == ref || c.id == numeric) return c;
    }
    return std::nullopt;
}

// The class is named only when a course is chosen without a class and the slot carries its class
// record; in other cases the course title is used, or a dash when no course is found.
QString ScheduleTable::cellLabel(const ScheduleModel& slot, const ScheduleTableInput& input) {
    if (!input.classRoomId && input.courseId && slot.classRoom)
        return formatClassRoomWithAbbreviations(*slot.classRoom, input);
    if (const auto course = courseForSchedule(slot, input.courses)) return course->title;
    return QStringLiteral("—");
}

// An ordinal found anywhere in the text decides the result, whatever its case: "Deuxième année"
// gives "2ème". Otherwise "Sciences" gives "SCIE" and "Commerciale et Gestion" gives "CEG". An
// empty or blank text gives an empty result.
QString ScheduleTable::getAbbreviation(const QString& text) {
    if (text.isEmpty()) return {};
    const QString lower = text.toLower();
    struct Ordinal {
        QStringList words;
        const char16_t* result;
    };
    const Ordinal ordinals[] = {
        {{u"première"_qs, u"1ère"_qs, u"1ere"_qs}, u"1ère"},  {{u"deuxième"_qs, u"2ème"_qs, u"2eme"_qs}, u"2ème"},
        {{u"troisième"_qs, u"3ème"_qs, u"3eme"_qs}, u"3ème"}, {{u"quatrième"_qs, u"4ème"_qs, u"4eme"_qs}, u"4ème"},
        {{u"cinquième"_qs, u"5ème"_qs, u"5eme"_qs}, u"5ème"}, {{u"sixième"_qs, u"6ème"_qs, u"6eme"_qs}, u"6ème"},
    };
    for (const Ordinal& o : ordinals)
        for (const QString& w : o.words)
            if (lower.contains(w)) return QString::fromUtf16(o.result);
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    if (words.size() == 1) return text.left(4).toUpper();
    QString initials;
    for (int i = 0; i < std::min<qsizetype>(3, words.size()); ++i) initials += QStringView(words[i]).left(1);
    return initials.toUpper();
}

QString ScheduleTable::formatClassRoomWithAbbreviations(const ClassRoomModel& nested, const ScheduleTableInput& input) {
    ClassRoomModel room = nested;
    // The input's record with the same id is preferred to the one nested in the slot, which serves
    // only when the list has none.
    for (const ClassRoomModel& c : input.classRooms)
        if (c.id == nested.id) {
            room = c;
            break;
        }
    // Generic so that one lambda serves both level and option; an absent relation gives an empty
    // part.
    const auto part = [](const auto& relation) -> QString {
        if (!relation) return {};
        const QString abbreviation = orEmpty(relation->abbreviation).trimmed();
        return abbreviation.isEmpty() ? getAbbreviation(relation->title) : abbreviation;
    };
    QString level = part(room.level);
    QString option = part(room.option);
    QString klass = room.title;
    // Without level and option, the caller's formatted name is taken apart by position: "Première
    // Scientifique A" becomes "1ère SCIE A", and "Première A" becomes "1ère A". From the third
    // word on, everything stays in the class part. A name equal to the title or without a blank is
    // not split.
    if (level.isEmpty() && option.isEmpty() && input.formatClassRoom) {
        const QString full = input.formatClassRoom(room);
        if (full != room.title && full.contains(u' ')) {
            const QStringList words = full.split(u' ');
            if (words.size() >= 3) {
                level = getAbbreviation(words[0]);
                option = getAbbreviation(words[1]);
                klass = words.mid(2).join(u' ');
            } else if (words.size() == 2) {
                level = getAbbreviation(words[0]);
                klass = words[1];
            }
        }
    }
    // Empty parts are dropped before joining, so no stray blanks appear.
    QStringList parts;
    for (const QString& p : {level, option, klass})
        if (!p.isEmpty()) parts << p;
    return parts.join(u' ');
}
