/*
 * Shows a student's courses as a stack of pages: loading, error, empty, table, and the detail of
 * one course. load() clears the previous state, awaits StudentCoursesLoader, then stores the
 * result in m_data and passes it to the table model. A click on a title cell goes through
 * selectCourse() to the detail page, and closeCourse() leads back. Both of these and load() end in
 * refresh(), which chooses the page from the open course, m_isLoading, m_error and m_data, so
 * those fields must be set before it is called.
 */
#include "features/student_courses/presentation/widgets/student_courses_tab.h"

#include "features/student_courses/presentation/pages/student_course_detail_content.h"
#include "features/student_courses/presentation/widgets/student_courses_table_model.h"

#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Banner rows get exactly these pixel heights from fitTableHeight(), while the course height is
// only a minimum.
constexpr int kDomainBannerHeight = 34;
constexpr int kSubDomainBannerHeight = 26;
constexpr int kCourseRowHeight = 44;  // two lines of the title

// The title cell of a course row ends with a chevron: the cell opens the course.
class CourseTitleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Banner rows keep the default painting. For a course the title is laid out in a rectangle 14
    // px narrower, so a 200 px cell leaves 186 px for the text. The base class would tint only
    // that narrower part, hence the fill over the full cell beforehand.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool course =
            index.data(StudentCoursesTableModel::RowKindRole).toInt() == int(StudentCoursesTableModel::RowKind::course);
        if (!course) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // the row's tint runs under the chevron too
        if (const QVariant tint = index.data(Qt::BackgroundRole); tint.canConvert<QColor>())
            painter->fillRect(option.rect, tint.value<QColor>());
        QStyleOptionViewItem text = option;
        text.rect.adjust(0, 0, -kChevronWidth, 0);
        QStyledItemDelegate::paint(painter, text, index);
        // The view paints its other cells with the same painter, so the pen set for the chevron
        // must not outlast this cell.
        painter->save();
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        const QRect chevron(option.rect.right() - kChevronWidth, option.rect.top(), kChevronWidth,
                            option.rect.height());
        painter->drawText(chevron, Qt::AlignCenter, QStringLiteral("›"));
        painter->restore();
    }

private:
    static constexpr int kChevronWidth = 14;
};

}  // namespace

StudentCoursesTab::StudentCoursesTab(StudentModel student, QWidget* parent)
    : QWidget(parent), m_student(std::move(student)) {
    setObjectName(QStringLiteral("studentCoursesTab"));
    m_stack = ListPageParts::fillWithStack(this);

    m_loadingPage = LoadStatePages::loading(m_stack, QStringLiteral("studentCoursesLoading"));
    m_stack->addWidget(m_loadingPage);

    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("studentCoursesError"), QStringLiteral("studentCoursesRetry"),
                               [this] { QCoro::connect(load(), this, [] {}); }, {.retryAlignment = Qt::AlignHCenter});
    m_errorPage = failed.widget;
    m_errorText = failed.message;
    m_stack->addWidget(m_errorPage);

    // Read self only before the co_await: captures live in the lambda object, not in the
    // coroutine's frame, and that object may be gone when the coroutine resumes.
    auto reload = [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load();
    };

    auto* emptyContent = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyContent);
    emptyColumn->addSpacing(120);
    auto* emptyText = PlainLabel::create(QStringLiteral("Aucun cours pour cette classe"), emptyContent,
                                         QStringLiteral("studentCoursesEmpty"), false);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    m_emptyPage = new RefreshScrollArea(emptyContent, reload, 2.5, m_stack);
    m_stack->addWidget(m_emptyPage);
    // The callback is a full load(), so it also closes an open course and returns the user to the
    // list.
    new ChangeFollower(this,
                       {ApiEndpoints::courses(), ApiEndpoints::courseHolders(), ApiEndpoints::classRooms(),
                        ApiEndpoints::courseStudyHoursConfig(), ApiEndpoints::studyDomains(),
                        ApiEndpoints::studySubDomains()},
                       [this] { QCoro::connect(load(), this, [] {}); });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* heading = PlainLabel::create(QStringLiteral("Cours de la classe"), content,
                                       QStringLiteral("studentCoursesHeading"), false);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    // A long class name wraps instead of widening the tab.
    m_classLabel = PlainLabel::create(QString(), content, QStringLiteral("studentCoursesClass"));
    column->addWidget(m_classLabel);
    m_noColumnsNote =
        PlainLabel::create(QStringLiteral("Points max : aucune période ou examen configuré pour ce diplôme."), content,
                           QStringLiteral("studentCoursesNoColumns"), false);
    m_noColumnsNote->setWordWrap(true);
    column->addWidget(m_noColumnsNote);

    m_model = new StudentCoursesTableModel(this);
    m_table = new QTableView(content);
    m_table->setObjectName(QStringLiteral("studentCoursesTable"));
    m_table->setModel(m_model);
    // The view does not take ownership of a delegate; the table as parent is what deletes it.
    m_table->setItemDelegateForColumn(0, new CourseTitleDelegate(m_table));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(true);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    // fitTableHeight() makes the table as tall as its rows, so vertical scrolling is left to the
    // surrounding page and only the columns scroll inside the table.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgba(25,118,210,10%); }"));
    // A banner spans all columns, so a click anywhere on it reports column 0 and passes the column
    // test; the optional from courseAt() then decides whether there is a course to open.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != 0) return;
        if (const std::optional<CourseModel> course = m_model->courseAt(index.row())) selectCourse(*course);
    });
    column->addWidget(m_table);
    column->addStretch();
    m_tablePage = new RefreshScrollArea(content, reload, 2.5, m_stack);
    m_stack->addWidget(m_tablePage);

    m_detailHost = new QWidget(m_stack);
    auto* detailLayout = new QVBoxLayout(m_detailHost);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_detailHost);

    refresh();
    // This stays last: load() runs at once up to its first suspension and already needs the pages,
    // the model and the detail host.
    QCoro::connect(load(), this, [] {});
}

StudentCoursesTab::~StudentCoursesTab() = default;

// The ids are compared before the move overwrites m_student. With the same route id the record is
// replaced but nothing is reloaded.
void StudentCoursesTab::setStudent(StudentModel student) {
    const bool changed = student.routeId() != m_student.routeId();
    m_student = std::move(student);
    if (changed) QCoro::connect(load(), this, [] {});
}

QCoro::Task<> StudentCoursesTab::load() {
    QPointer self(this);
    const int request = ++m_loadCounter;  // a newer load (refresh, another student) makes this one stale
    m_isLoading = true;
    m_error.reset();
    m_data = {};
    // Must come before refresh(), which stays on the detail page as long as a course is open.
    closeCourse();
    refresh();
    // Copied into the coroutine's frame, since setStudent() may replace m_student, or the tab may
    // be destroyed, while the load is suspended.
    const QString studentId = m_student.routeId();
    const StudentCoursesLoader::UuidCache cache = m_courseApiUuidCache;
    const StudentCoursesLoader::StillWanted stillWanted = [self, request] {
        return self && request == self->m_loadCounter;
    };
    try {
        std::optional<StudentCoursesData> data = co_await StudentCoursesLoader::load(studentId, cache, stillWanted);
        // If load 3 is waiting when load 4 starts, 3 resumes, finds the counter at 4 and leaves
        // without touching m_isLoading, which now belongs to 4. self is tested first because the
        // counter is read through it.
        if (!self || request != self->m_loadCounter || !data) co_return;
        m_data = std::move(*data);
    } catch (const std::exception& e) {
        // A stale failure is dropped as well, so it cannot put an error over the newer load.
        if (!self || request != self->m_loadCounter) co_return;
        m_error = UserFacingError::message(e);
    }
    m_isLoading = false;
    // After a failure m_data is still the empty value set at the start, so the old rows go too.
    // The model is filled before refresh(), which measures its rows.
    m_model->setData(m_data);
    refresh();
}

// The argument must not refer to m_selectedCourse itself: closeCourse() resets that before the
// copy is taken. The click handler passes its own copy.
void StudentCoursesTab::selectCourse(const CourseModel& course) {
    closeCourse();
    m_selectedCourse = course;
    m_detail = new StudentCourseDetailContent(
        course,
        [self = QPointer(this)] {
            if (self) self->closeCourse();
        },
        m_data.classRoom, m_data.schoolYear, m_detailHost);
    m_detail->setObjectName(QStringLiteral("studentCourseDetail"));
    // The uuid if there is one, else the numeric id as text: id 42 without a uuid gives "42".
    m_detail->setProperty("viewKey", course.uuid ? *course.uuid : QString::number(course.id));
    m_detailHost->layout()->addWidget(m_detail);
    refresh();
}

void StudentCoursesTab::closeCourse() {
    if (m_detail) {
        // the back action runs inside the detail: let it finish before the widget goes
        m_detail->hide();
        // Deletion waits for the event loop. Being hidden, the old detail takes no room in the
        // host's layout if selectCourse() adds a new one meanwhile.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    // With no course open there is no page to change, so callers such as load() can call this
    // unconditionally.
    if (!m_selectedCourse) return;
    m_selectedCourse.reset();
    refresh();
}

void StudentCoursesTab::fitTableHeight() {
    const int columns = int(m_model->maxColumns().size());
    // The set widths, widened where a heading (a period or exam named in full) needs more.
    QList<int> widths = StudentCoursesTableModel::columnWidths(columns);
    int width = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // A set width of 60 under a heading that needs 85 becomes 85. Widths are settled before
        // the rows are measured, because wrapped titles depend on them.
        widths[i] = std::max(widths[i], m_table->horizontalHeader()->sectionSizeHint(i));
        m_table->setColumnWidth(i, widths[i]);
        width += widths[i];
    }
    // Spans belong to the view, not to the model: one left from earlier data could cover the cells
    // of a row that is now a course.
    m_table->clearSpans();
    int height = m_table->horizontalHeader()->sizeHint().height();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto kind = m_model->rowKind(row);
        // Two lines of the title, or as many as a long title takes.
        int rowHeight = std::max(kCourseRowHeight, static_cast<QAbstractItemView*>(m_table)->sizeHintForRow(row));
        if (kind != StudentCoursesTableModel::RowKind::course) {
            m_table->setSpan(row, 0, 1, m_model->columnCount());
            rowHeight =
                kind == StudentCoursesTableModel::RowKind::domainBanner ? kDomainBannerHeight : kSubDomainBannerHeight;
        }
        m_table->setRowHeight(row, rowHeight);
        height += rowHeight;
    }
    m_table->setMaximumWidth(width + 2 * m_table->frameWidth());
    // Room for the horizontal scroll bar is always reserved, so it does not cover the last row
    // when it appears. A header of 30, banners of 34 and 26 and two courses of 44 make 178; a
    // frame of 1 and a bar of 14 bring it to 194.
    height += 2 * m_table->frameWidth() + m_table->horizontalScrollBar()->sizeHint().height();
    m_table->setFixedHeight(height);
}

// An open course takes precedence over the load state. The table is filled in and measured only
// when showState() returns false, and is sized before its page is brought to the front.
void StudentCoursesTab::refresh() {
    if (m_selectedCourse && m_detail) {
        m_stack->setCurrentWidget(m_detailHost);
        return;
    }
    const LoadStatePages::StatePages pages{m_loadingPage, m_errorPage, m_errorText, m_emptyPage};
    if (LoadStatePages::showState(m_stack, pages, m_isLoading, m_error, m_data.courses.isEmpty())) return;
    m_classLabel->setText(m_data.classRoom ? m_data.classRoom->displayClassLabel() : QStringLiteral("Classe"));
    m_noColumnsNote->setVisible(m_model->maxColumns().isEmpty());
    fitTableHeight();
    m_stack->setCurrentWidget(m_tablePage);
}
