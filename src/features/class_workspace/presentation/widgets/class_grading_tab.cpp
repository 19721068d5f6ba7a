/*
 * Shows one collapsible card per course, each holding that course's computed marks grid, and fills
 * a grid the first time its card is open with data ready. Two data objects drive it: the courses
 * data decides which cards exist and in what order, and the grading data tells what each card
 * shows. Their change signals lead to refresh(), which picks the page and calls rebuildCards()
 * when the course ids or their order differ, or to refreshCard() for a single course. Clicks go
 * the other way, through setCardOpen(), which starts a load when one is needed. Cards are found by
 * course id in m_cards, and m_order holds the ids last laid out.
 */
#include "features/class_workspace/presentation/widgets/class_grading_tab.h"

#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_grading_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/mnemonics.h"
#include "core/widgets/loading_indicator.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// The colour is taken by value, so the caller's own colour keeps its alpha. The alpha is a
// fraction from 0 to 1, not a byte: 77 / 255.0 gives about 0.30.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// One course's computed grid as a model: texts, alignment, weight and tint per cell.
class GradingTableModel : public QAbstractTableModel {
public:
    explicit GradingTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Takes a copy of the grid, so the view never reads the caller's table while painting. The
    // swap has to stay between the two reset calls, because row and column counts may both change
    // and the view must drop what it knew of the old grid.
    void setTable(const ClassGradingTable& table) {
        beginResetModel();
        m_table = table;
        endResetModel();
    }
    // A valid parent gives 0 because the grid is flat: cells have no children. The same holds for
    // the column count.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_table.rows.size());
    }
    // The width of the grid comes from the headers, not from the rows, so a row may hold fewer
    // cells than there are columns; data() allows for that.
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_table.headers.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= m_table.headers.size()) return {};
        if (role == Qt::DisplayRole) return m_table.headers[section];
        // Column 1 is the one left-aligned header, the others are centred. The flags are combined
        // and returned as a plain int, which a QVariant can carry for this role.
        if (role == Qt::TextAlignmentRole)
            return int((section == 1 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_table.rows.size()) return {};
        const auto& row = m_table.rows[index.row()];
        // A row shorter than the header list leaves its last columns blank: with 10 headers and a
        // row of 8 cells, columns 8 and 9 return an empty value.
        if (index.column() >= row.size()) return {};
        const ClassGradingCell& cell = row[index.column()];
        switch (role) {
            case Qt::DisplayRole:
                return cell.text;
            case Qt::TextAlignmentRole:
                return int((cell.alignStart ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
            // Starts from the application's default font, so only size and weight differ: 8.5
            // points bold for header cells, 7.5 points regular for the rest.
            case Qt::FontRole: {
                QFont f;
                f.setPointSizeF(cell.header ? 8.5 : 7.5);
                f.setBold(cell.header);
                return f;
            }
            case Qt::BackgroundRole:
                return background(cell.tint);
            default:
                return {};
        }
    }
    const ClassGradingTable& table() const { return m_table; }

private:
    // Turns a cell's tint into a translucent brush. The blue or other hue of the totals follows
    // the theme's primary colour, lightened, while the failing and shaded tints are fixed colours.
    // With no tint the result is an invalid QVariant, which leaves the view's usual background.
    static QVariant background(GradingTint tint) {
        const AppTheme& theme = AppTheme::current();
        const QColor errorContainer(0xF9, 0xDE, 0xDC);
        const QColor primaryContainer = theme.primary.lighter(180);
        switch (tint) {
            case GradingTint::shaded:
                return QBrush(withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.18));
            case GradingTint::failing:
                return QBrush(withAlpha(errorContainer, 0.35));
            case GradingTint::termTotal:
                return QBrush(withAlpha(primaryContainer, 77 / 255.0));
            case GradingTint::grandFailing:
                return QBrush(withAlpha(errorContainer, 0.40));
            case GradingTint::grandTotal:
                return QBrush(withAlpha(primaryContainer, 0.40));
            case GradingTint::none:
                break;
        }
        return {};
    }
    ClassGradingTable m_table;
};

}  // namespace

// The parts of one course's card. The struct is owned by m_cards and deleted by hand; the widgets
// belong to their Qt parents under the frame, so deleting a Card does not delete them. The course
// is a copy that refresh() renews, and it is what loading and printing are given. The shown
// pointer remembers which table last went into the model; it is null until the first fill and is
// compared, not read through.
struct ClassGradingTab::Card {
    QWidget* frame = nullptr;
    QToolButton* toggle = nullptr;
    QToolButton* print = nullptr;
    LoadingIndicator* spinner = nullptr;
    QStackedWidget* body = nullptr;
    QWidget* loading = nullptr;
    QWidget* errorPage = nullptr;
    QLabel* errorText = nullptr;
    QLabel* hint = nullptr;
    QLabel* text = nullptr;  // no students, no column
    QTableView* table = nullptr;
    GradingTableModel* model = nullptr;
    const ClassGradingTable* shown = nullptr;
    bool open = false;
    CourseModel course;
};

ClassGradingTab::ClassGradingTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent),
      m_workspace(workspace),
      m_courses(ClassCoursesData::of(workspace)),
      m_grading(new ClassGradingData(workspace, &workspace, this)) {
    setObjectName(QStringLiteral("classGradingTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_loadingPage = new QWidget(m_stack);
    m_loadingPage->setObjectName(QStringLiteral("gradingLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new LoadingIndicator(m_loadingPage), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(m_loadingPage);

    m_emptyPage = new QWidget(m_stack);
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    m_emptyText = new QLabel(m_emptyPage);
    m_emptyText->setObjectName(QStringLiteral("gradingEmpty"));
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);
    // A failed courses load is asked again from here.
    m_coursesRetry =
        new QPushButton(AppIcons::icon(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_emptyPage);
    m_coursesRetry->setObjectName(QStringLiteral("gradingCoursesRetry"));
    connect(m_coursesRetry, &QPushButton::clicked, this, [this] { m_courses->loadCourses(); });
    emptyLayout->addWidget(m_coursesRetry, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    // This second stretch goes in at index 0, above the text and the button, and with the one
    // below them keeps both centred vertically.
    emptyLayout->insertStretch(0, 1);
    m_stack->addWidget(m_emptyPage);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("gradingCards"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(m_scroll);
    m_cardsLayout = new QVBoxLayout(list);
    m_cardsLayout->setSpacing(8);
    m_studentsLoading = new LoadingIndicator(list);
    // The spinner and the error row below take layout indices 0 and 1 for good. rebuildCards()
    // counts on this when it places the cards from index 2.
    m_cardsLayout->addWidget(m_studentsLoading, 0, Qt::AlignHCenter);
    m_studentsErrorRow = new QWidget(list);
    auto* errorRow = new QHBoxLayout(m_studentsErrorRow);
    errorRow->setContentsMargins(0, 0, 0, 0);
    m_studentsError = new QLabel(m_studentsErrorRow);
    m_studentsError->setObjectName(QStringLiteral("gradingStudentsError"));
    m_studentsError->setTextFormat(Qt::PlainText);
    m_studentsError->setWordWrap(true);
    m_studentsError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    auto* studentsRetry = new QPushButton(QStringLiteral("Réessayer"), m_studentsErrorRow);
    studentsRetry->setObjectName(QStringLiteral("gradingStudentsRetry"));
    connect(studentsRetry, &QPushButton::clicked, this, [this] { m_grading->ensureGradingStudentsLoaded(); });
    errorRow->addWidget(m_studentsError, 1);
    errorRow->addWidget(studentsRetry);
    m_cardsLayout->addWidget(m_studentsErrorRow);
    // The closing stretch stays last, since cards are inserted before it; it keeps a short list at
    // the top of the scroll area.
    m_cardsLayout->addStretch(1);
    m_scroll->setWidget(list);
    m_stack->addWidget(m_scroll);

    connect(m_courses, &ClassCoursesData::changed, this, [this] { refresh(); });
    connect(m_grading, &ClassGradingData::changed, this, [this](qint64 courseId) {
        // Id 0 stands for a change that is not tied to one course: each laid-out card is updated,
        // then the page and the students' rows. Any other id touches that course's card alone, so
        // one load finishing does not lay out the whole list again.
        if (courseId == 0) {
            for (qint64 id : m_order) refreshCard(id);
            refresh();
        } else {
            refreshCard(courseId);
        }
    });
    // Sets the starting page, and builds the cards at once if the courses are already there, since
    // no change signal would then come to do it.
    refresh();
}

// Frees the Card structs only; their widgets go with the widget tree.
ClassGradingTab::~ClassGradingTab() { qDeleteAll(m_cards); }

void ClassGradingTab::tabShown() {
    // Showing the tab again does nothing once the courses are loaded, or while a load is still
    // running.
    if (!m_courses->coursesLoaded() && !m_courses->isLoadingCourses()) m_courses->loadCourses();
}

// Leadership staff and the class's titular see every course studied in the class. When no
// permissions are held, the titular check alone decides.
bool ClassGradingTab::canViewAllClassCotation() const {
    const ClassWorkspaceState* state = m_workspace.state();
    if (const auto& permissions = state->permissions(); permissions && permissions->isClassLeadershipStaff())
        return true;
    return state->isTitularOfThisClassForTabs();
}

QList<CourseModel> ClassGradingTab::coursesForGradingTab() const {
    // The full course list is preferred; the narrower one stands in while the full list is empty.
    const QList<CourseModel>& base = m_courses->allCourses().isEmpty() ? m_courses->courses() : m_courses->allCourses();
    QList<CourseModel> shown;
    const bool all = canViewAllClassCotation();
    const TeacherCourseScope& scope = m_workspace.state()->teacherScope();
    // Holders are needed to tell which courses are the teacher's own. With full view, or once
    // holders are known, the base list is filtered here: without full view, a course with no
    // holder, or with one outside the teacher's scope, is left out. With neither, courses() is
    // used, filtered only by what the class studies.
    if (all || !m_courses->classCourseHolders().isEmpty()) {
        for (const CourseModel& c : base) {
            if (!m_courses->isCourseStudiedInClass(c)) continue;
            if (!all) {
                const auto holder = m_courses->holderForCourseInThisClass(c);
                if (!holder || !scope.matchesHolder(*holder)) continue;
            }
            shown << c;
        }
    } else {
        for (const CourseModel& c : m_courses->courses())
            if (m_courses->isCourseStudiedInClass(c)) shown << c;
    }
    return m_courses->sortedByFirstPeriod(shown);
}

void ClassGradingTab::refresh() {
    // The loading page is used only while there is nothing to show, so a reload leaves the present
    // cards on screen.
    if (m_courses->isLoadingCourses() && m_courses->allCourses().isEmpty() && m_courses->courses().isEmpty()) {
        m_stack->setCurrentWidget(m_loadingPage);
        return;
    }
    const QList<CourseModel> courses = coursesForGradingTab();
    if (courses.isEmpty()) {
        // Neither loaded nor failed means the answer is not in yet, for instance before tabShown()
        // has asked; saying there is no course would be premature.
        if (!m_courses->coursesLoaded() && !m_courses->coursesError()) {
            m_stack->setCurrentWidget(m_loadingPage);
            return;
        }
        const bool restricted = m_workspace.state()->teacherScope().restricted && !canViewAllClassCotation();
        const bool failed = m_courses->coursesError() && m_courses->allCourses().isEmpty();
        // Failure is tested first, so its message wins over the two empty texts and the error is
        // read only when there is one. The retry button goes with that case alone.
        m_emptyText->setText(failed       ? *m_courses->coursesError()
                             : restricted ? QStringLiteral("Aucun cours dont vous êtes titulaire dans cette classe")
                                          : QStringLiteral("Aucun cours disponible"));
        m_coursesRetry->setVisible(failed);
        m_stack->setCurrentWidget(m_emptyPage);
        return;
    }
    QList<qint64> order;
    for (const CourseModel& c : courses) order << c.id;
    // Both the ids and their order count: going from 3, 5, 8 to 3, 8, 5 lays the cards out again.
    // m_order must be set before rebuildCards(), which reads it to decide which cards stay.
    if (order != m_order) {
        m_order = order;
        rebuildCards();
    }
    // Done even when the order is unchanged, so that a later load or print uses the course's
    // latest data.
    for (const CourseModel& c : courses)
        if (Card* card = m_cards.value(c.id)) card->course = c;
    m_studentsLoading->setVisible(m_grading->isLoadingStudents() && m_grading->students().isEmpty());
    m_studentsErrorRow->setVisible(m_grading->studentsError().has_value());
    if (m_grading->studentsError()) m_studentsError->setText(*m_grading->studentsError());
    m_stack->setCurrentWidget(m_scroll);
}

// Brings the cards in line with m_order. Cards whose course remains are reused, which keeps their
// open state and filled grid; the others are dropped and missing ones are created.
void ClassGradingTab::rebuildCards() {
    const QList<CourseModel> courses = coursesForGradingTab();
    QHash<qint64, Card*> kept;
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        if (m_order.contains(it.key())) {
            kept.insert(it.key(), it.value());
            // Only takes the frame out of the layout; the widget lives on and is inserted again
            // below at its new place.
            m_cardsLayout->removeWidget(it.value()->frame);
        } else {
            // The frame goes through deleteLater() because this may run from a signal that began
            // in one of its own widgets. The struct goes at once, which is fine for the click
            // handlers: they hold the id and look the card up.
            it.value()->frame->deleteLater();
            delete it.value();
        }
    }
    m_cards = kept;
    const AppTheme& theme = AppTheme::current();
    int position = 1;  // after the students' spinner and error row
    for (const CourseModel& course : courses) {
        Card* card = m_cards.value(course.id);
        if (!card) {
            card = new Card;
            card->course = course;
            const QString n = QString::number(course.id);
            card->frame = new QWidget(m_scroll->widget());
            card->frame->setObjectName(QStringLiteral("gradingCard_") + n);
            card->frame->setAttribute(Qt::WA_StyledBackground);
            // The selector names this frame, so the border is not repeated on the labels and
            // buttons inside it.
            card->frame->setStyleSheet(QStringLiteral("#gradingCard_%1 { border: 1px solid %2; border-radius: 8px; }")
                                           .arg(n, theme.divider.name()));
            auto* column = new QVBoxLayout(card->frame);
            auto* header = new QHBoxLayout;
            card->toggle = new QToolButton(card->frame);
            card->toggle->setObjectName(QStringLiteral("gradingCardToggle_") + n);
            // A button reads an ampersand in its text as a shortcut mark, so the title is escaped
            // first.
            card->toggle->setText(Mnemonics::escaped(course.title));
            card->toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            card->toggle->setArrowType(Qt::RightArrow);
            card->toggle->setAutoRaise(true);
            card->toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            QFont titleFont = theme.font(AppTheme::TextRole::titleMedium);
            titleFont.setWeight(QFont::DemiBold);
            card->toggle->setFont(titleFont);
            // The handlers capture the id rather than the Card pointer, and a card that is gone by
            // then is simply not found.
            const qint64 id = course.id;
            connect(card->toggle, &QToolButton::clicked, this, [this, id] { onCardToggled(id); });
            card->spinner = new LoadingIndicator(card->frame);
            card->spinner->setFixedSize(20, 20);
            card->print = new QToolButton(card->frame);
            card->print->setObjectName(QStringLiteral("gradingPrint_") + n);
            card->print->setIcon(AppIcons::icon(QStringLiteral("print"), theme.primary));
            card->print->setToolTip(QStringLiteral("Imprimer"));
            card->print->setAccessibleName(QStringLiteral("Imprimer"));
            card->print->setAutoRaise(true);
            connect(card->print, &QToolButton::clicked, this, [this, id] {
                if (Card* c = m_cards.value(id)) m_grading->printGradingSheetForCourse(c->course);
            });
            header->addWidget(card->toggle, 1);
            header->addWidget(card->spinner);
            header->addWidget(card->print);
            column->addLayout(header);
            card->body = new QStackedWidget(card->frame);
            card->loading = new LoadingIndicator(card->body);
            card->body->addWidget(card->loading);
            card->errorPage = new QWidget(card->body);
            auto* errorLayout = new QVBoxLayout(card->errorPage);
            card->errorText = new QLabel(card->errorPage);
            card->errorText->setObjectName(QStringLiteral("gradingError_") + n);
            card->errorText->setTextFormat(Qt::PlainText);
            card->errorText->setWordWrap(true);
            card->errorText->setAlignment(Qt::AlignCenter);
            card->errorText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
            auto* retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh"), theme.primary),
                                          QStringLiteral("Réessayer"), card->errorPage);
            retry->setObjectName(QStringLiteral("gradingRetry_") + n);
            connect(retry, &QPushButton::clicked, this, [this, id] {
                if (Card* c = m_cards.value(id)) m_grading->loadGradingDataForCourse(c->course);
            });
            errorLayout->addWidget(card->errorText);
            errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
            card->body->addWidget(card->errorPage);
            card->hint = new QLabel(QStringLiteral("Cliquez pour charger la cotation."), card->body);
            card->hint->setObjectName(QStringLiteral("gradingHint_") + n);
            card->hint->setAlignment(Qt::AlignCenter);
            card->body->addWidget(card->hint);
            card->text = new QLabel(card->body);
            card->text->setObjectName(QStringLiteral("gradingText_") + n);
            card->text->setAlignment(Qt::AlignCenter);
            card->body->addWidget(card->text);
            card->table = new QTableView(card->body);
            card->table->setObjectName(QStringLiteral("gradingTable_") + n);
            // setModel() does not take ownership, so the model is given the view as parent and is
            // destroyed with it.
            card->model = new GradingTableModel(card->table);
            card->table->setModel(card->model);
            card->table->verticalHeader()->hide();
            card->table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            card->table->horizontalHeader()->setStyleSheet(
                QStringLiteral("QHeaderView::section { font-weight: 700; font-size: 10px; background: #E8E8E8; }"));
            // The table is later fixed to its full height, so vertical scrolling is left to the
            // page around it; a wide grid still scrolls sideways within its card.
            card->table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            card->table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            card->table->setSelectionMode(QAbstractItemView::NoSelection);
            card->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            card->table->setWordWrap(true);
            card->body->addWidget(card->table);
            card->body->hide();
            column->addWidget(card->body);
            // Must come before refreshCard() below, which finds the card through m_cards.
            m_cards.insert(course.id, card);
        }
        // The increment comes first: from 1, the first card lands at index 2, the next at 3, in
        // the order of the sorted courses.
        m_cardsLayout->insertWidget(++position, card->frame);
        refreshCard(course.id);
    }
}

void ClassGradingTab::onCardToggled(qint64 courseId) {
    Card* card = m_cards.value(courseId);
    if (card) setCardOpen(courseId, !card->open);
}

// Does nothing for a course without a card. Closing never cancels a load, and opening again while
// it runs does not start a second one. The refresh comes last so that it sees the new open state
// and any load just started.
void ClassGradingTab::setCardOpen(qint64 courseId, bool open) {
    Card* card = m_cards.value(courseId);
    if (!card) return;
    card->open = open;
    // A card opened for the first time, or after its load failed, loads; a loaded one does not.
    if (open && !m_grading->isLoaded(courseId) && !m_grading->isLoading(courseId))
        m_grading->loadGradingDataForCourse(card->course);
    refreshCard(courseId);
}

// Null when the course has no card. A card not yet loaded does return its table, with an empty
// model.
QTableView* ClassGradingTab::gradingTable(qint64 courseId) const {
    Card* card = m_cards.value(courseId);
    return card ? card->table : nullptr;
}

// Brings one card in line with the grading data. The arrow, spinner and print button are updated
// even when the card is closed; printing is offered only once loaded and not during a reload.
void ClassGradingTab::refreshCard(qint64 courseId) {
    Card* card = m_cards.value(courseId);
    if (!card) return;
    const bool loading = m_grading->isLoading(courseId);
    const bool loaded = m_grading->isLoaded(courseId);
    card->toggle->setArrowType(card->open ? Qt::DownArrow : Qt::RightArrow);
    card->spinner->setVisible(loading);
    card->print->setVisible(loaded && !loading);
    card->body->setVisible(card->open);
    // A closed card stops here, so its grid is not copied or measured until it is opened.
    if (!card->open) return;
    const auto error = m_grading->error(courseId);
    // The order of these cases sets which one wins: a running load hides an earlier error, and an
    // error comes before the hint to click. A loaded table with an empty text shows that text in
    // place of the grid.
    if (loading) {
        card->body->setCurrentWidget(card->loading);
    } else if (error) {
        card->errorText->setText(*error);
        card->body->setCurrentWidget(card->errorPage);
    } else if (!loaded) {
        card->body->setCurrentWidget(card->hint);
    } else if (const ClassGradingTable* table = m_grading->table(courseId); table && !table->emptyText.isEmpty()) {
        card->text->setText(table->emptyText);
        card->body->setCurrentWidget(card->text);
    } else if (table) {
        // The model is filled only when the computed grid changed (another card's load leaves it).
        if (card->shown != table || card->model->rowCount() != table->rows.size()) {
            card->shown = table;
            card->model->setTable(*table);
            // Widths must be set before the rows are sized, because wrapped text takes its height
            // from the column width.
            for (int c = 0; c < table->widths.size(); ++c) card->table->setColumnWidth(c, table->widths[c]);
            card->table->resizeRowsToContents();
            // Adds up the full height so that no row is cut off. With a 30 pixel header, three
            // rows of 24 and a scroll bar of 16, it is 30 + 4 + 72 + 16 = 122. Room for the
            // horizontal scroll bar is kept whether or not it shows.
            int height = card->table->horizontalHeader()->height() + 4;
            for (int r = 0; r < card->model->rowCount(); ++r) height += card->table->rowHeight(r);
            card->table->setFixedHeight(height + card->table->horizontalScrollBar()->sizeHint().height());
        }
        card->body->setCurrentWidget(card->table);
    }
}
