/*
 * Builds the detail view of one course and fills its weighting table from two independent
 * requests, one for periods and one for exams. After construction, bootstrap loads the school year
 * and then the maxima, because both requests need the year's id. Each kind keeps its rows, loading
 * flag, error and load counter in its own Maxima, and refresh derives the visible page from the
 * two together. The coroutines hold a QPointer to the widget and test it after an await before
 * touching members, since the view can be closed while a request is running. Extra tabs come from
 * a process-wide list that is read once, in the constructor.
 */
#include "features/evaluations/presentation/widgets/course_max_detail_content.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic/domain/max_points_choice.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/log.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// These values are indexes into m_stack, so they must keep the order in which the constructor adds
// the loading, error, empty and table pages.
enum StackIndex { kLoading, kError, kEmpty, kTable };

struct RegisteredTab {
    QString title;
    CourseMaxDetailContent::TabFactory factory;
};

// The list is created on first use, so a tab can be registered at any point of start-up without
// depending on the order in which static objects are initialised.
QList<RegisteredTab>& registeredTabs() {
    static QList<RegisteredTab> tabs;
    return tabs;
}

// Only absent and zero-length texts are passed over; a text made of spaces counts as found. When
// nothing qualifies the result is empty, which weightingEntries uses as its signal to build a
// numbered name.
QString firstNonEmpty(std::initializer_list<std::optional<QString>> texts) {
    for (const auto& t : texts)
        if (t && !t->isEmpty()) return *t;
    return {};
}

}  // namespace

// Builds the whole widget tree synchronously and leaves the requests to a later turn of the event
// loop. The course is kept as a copy, so the view does not depend on the caller's object.
CourseMaxDetailContent::CourseMaxDetailContent(CourseModel course, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_course(std::move(course)), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("courseMaxDetail"));
    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(HomeIconButton::create(
                          QStringLiteral("courseDetailBack"), QStringLiteral("arrow_back"), QStringLiteral("Retour"),
                          [this] {
                              if (m_onBack) m_onBack();
                          },
                          this),
                      0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    auto* title = CataloguePageParts::plainLabel(QStringLiteral("courseDetailTitle"), this);
    title->setText(m_course.title);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    titles->addWidget(title);
    const QString context = courseContextLabel(m_course);
    auto* contextLabel = CataloguePageParts::plainLabel(QStringLiteral("courseDetailContext"), this);
    contextLabel->setText(context);
    contextLabel->setWordWrap(false);
    contextLabel->setEnabled(false);
    contextLabel->setVisible(!context.isEmpty());
    // With no minimum width and an ignored horizontal size hint, a long context line is cut off
    // instead of forcing the whole view to grow wider.
    contextLabel->setMinimumWidth(0);
    contextLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(contextLabel);
    header->addLayout(titles, 1);
    root->addLayout(header);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("courseDetailTabs"));
    m_tabs->setUsesScrollButtons(true);
    root->addWidget(m_tabs, 1);

    // Created without a parent because addTab below hands it to the tab widget, which then owns
    // it.
    auto* weighting = new QWidget;
    auto* column = new QVBoxLayout(weighting);
    m_stack = new QStackedWidget(weighting);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("weightingLoading"));
    m_stack->addWidget(loading);
    const CataloguePageParts::ErrorState error = CataloguePageParts::errorState(
        QStringLiteral("weightingErrorText"), QStringLiteral("weightingRetryButton"), m_stack);
    error.widget->setObjectName(QStringLiteral("weightingError"));
    m_errorText = error.message;
    // A retry repeats both requests, even if only one of them failed, and uses the school year
    // already held.
    connect(error.retry, &QPushButton::clicked, this, [this] { reloadMaxima(); });
    m_stack->addWidget(error.widget);
    const CataloguePageParts::EmptyState empty =
        CataloguePageParts::emptyState(QStringLiteral("table_chart"), QStringLiteral("weightingEmptyText"), m_stack);
    empty.widget->setObjectName(QStringLiteral("weightingEmpty"));
    empty.text->setText(QStringLiteral("Aucune pondération définie pour ce cours"));
    m_stack->addWidget(empty.widget);
    m_table = new QTableWidget(m_stack);
    m_table->setObjectName(QStringLiteral("weightingTable"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setWordWrap(true);
    m_stack->addWidget(m_table);
    column->addWidget(m_stack);
    column->addStretch(1);
    m_tabs->addTab(weighting, QStringLiteral("Pondération"));
    // A factory may return null to offer no tab for this course. The list is read here only, so a
    // tab registered later appears in views built afterwards, not in this one. The factory must be
    // callable, as it is invoked without a check.
    for (const RegisteredTab& tab : registeredTabs())
        if (QWidget* page = tab.factory(m_course)) m_tabs->addTab(page, tab.title);

    // Without these flags the refresh below would find no rows and no error, and would show the
    // "no weighting" text before anything had been asked for.
    m_periods.loading = m_exams.loading = true;  // the school year comes first
    refresh();
    // Passing this as context cancels the call if the widget is destroyed before the event loop
    // reaches it.
    QTimer::singleShot(0, this, [this] { bootstrap(); });
}

CourseMaxDetailContent::~CourseMaxDetailContent() = default;

// Appends without looking for duplicates: registering the same title twice gives two tabs.
void CourseMaxDetailContent::registerTab(const QString& title, TabFactory factory) {
    registeredTabs().append({title, std::move(factory)});
}

void CourseMaxDetailContent::clearRegisteredTabs() { registeredTabs().clear(); }

// The section is taken from the level, and from the option only when the level gives none or a
// blank one. With section "Secondaire", a level title of spaces and option "Latin", the result is
// "Secondaire · Latin"; with nothing usable it is empty, and the constructor hides the label.
QString CourseMaxDetailContent::courseContextLabel(const CourseModel& course) {
    QString degree;
    if (course.level && course.level->degree) degree = course.level->degree->title;
    if (degree.trimmed().isEmpty() && course.option && course.option->degree) degree = course.option->degree->title;
    QStringList parts;
    for (const QString& p :
         {degree, course.level ? course.level->title : QString(), course.option ? course.option->title : QString()})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(QStringLiteral(" · "));
}

// Names fall back from abbreviation to title to a number, so a period with id 7 and no loaded
// details becomes "Période 7". Details that are absent also leave the entry undated.
QList<CourseWeightingEntry> CourseMaxDetailContent::weightingEntries(const QList<MaxPeriodModel>& periods,
                                                                     const QList<MaxExamModel>& exams) {
    QList<CourseWeightingEntry> entries;
    for (const MaxPeriodModel& m : periods) {
        QString title = m.period ? firstNonEmpty({m.period->abbreviation, m.period->title}) : QString();
        if (title.isEmpty()) title = QStringLiteral("Période %1").arg(m.periodId);
        entries.append({title, m.period ? m.period->startDate : std::nullopt, m.max});
    }
    for (const MaxExamModel& m : exams) {
        QString title = m.exam ? firstNonEmpty({m.exam->abbreviation, m.exam->title}) : QString();
        if (title.isEmpty()) title = QStringLiteral("Examen %1").arg(m.examId);
        entries.append({title, m.exam ? m.exam->startDate : std::nullopt, m.max});
    }
    QList<std::pair<std::optional<QDate>, CourseWeightingEntry>> keyed;
    // The date is parsed once per entry and kept beside it, so the sort does not parse text again
    // at each comparison. Text that cannot be parsed counts as undated.
    for (CourseWeightingEntry& e : entries) keyed.append({DateRangeValidation::parseDate(e.startDate), std::move(e)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // A dated entry precedes an undated one, and two undated ones compare equal, which keeps
        // the ordering consistent for the sort. For period A on 2 September, undated period B and
        // exam C on 2 September, the result is A, C, B: the stable sort leaves A before C.
        if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
        return *a.first < *b.first;
    });
    QList<CourseWeightingEntry> out;
    for (auto& k : keyed) out.append(std::move(k.second));
    return out;
}

QCoro::Task<> CourseMaxDetailContent::bootstrap() {
    QPointer self(this);
    co_await loadCurrentSchoolYear();
    if (!self) co_return;
    co_await reloadMaxima();
}

// A failure is logged and not rethrown, so bootstrap still goes on to reloadMaxima. m_schoolYear
// then stays unset, and loadMaxima ends the loading state with empty lists.
QCoro::Task<> CourseMaxDetailContent::loadCurrentSchoolYear() {
    QPointer self(this);
    try {
        const CurrentSchoolYearRemoteDataSource remote;
        SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        if (!self) co_return;
        m_schoolYear = std::move(year);
    } catch (...) {
        Log::info(QStringLiteral("Erreur lors du chargement de l'année scolaire: ") +
                  UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> CourseMaxDetailContent::reloadMaxima() {
    QPointer self(this);
    // QCoro tasks start running when they are called, so both requests are under way before the
    // first await and the wait is that of the slower one, not the sum.
    auto periods =
        loadMaxima<MaxPeriodsRemoteDataSource>(&CourseMaxDetailContent::m_periods, QStringLiteral("max periods"));
    auto exams = loadMaxima<MaxExamsRemoteDataSource>(&CourseMaxDetailContent::m_exams, QStringLiteral("max exams"));
    co_await std::move(periods);
    if (!self) co_return;
    co_await std::move(exams);
}

// One body serves both kinds: the pointer to member selects which Maxima is filled, and Remote
// supplies the record type and the request.
template <class Remote>
QCoro::Task<> CourseMaxDetailContent::loadMaxima(Maxima<typename Remote::Record> CourseMaxDetailContent::*maxima,
                                                 QString logName) {
    QPointer self(this);
    auto& own = this->*maxima;  // read again only after the guard
    // Marks this load as the latest of its kind. If a reload starts while load 1 is waiting, loads
    // becomes 2, and the answer to load 1 finds 1 != 2 and leaves without changing anything.
    const int request = ++own.loads;
    own.loading = true;
    own.error.reset();
    refresh();
    // There is no year to ask about, so the rows are emptied and loading is ended here; otherwise
    // the spinner would stay up for good.
    if (!m_schoolYear) {
        own.rows.clear();
        own.loading = false;
        refresh();
        co_return;
    }
    const QString courseId = m_course.uuid.value_or(QString::number(m_course.id));
    const QString yearId = m_schoolYear->routeId();
    try {
        const Remote remote;
        QList<typename Remote::Record> list = co_await remote.list(courseId, yearId);
        // self must be tested first: own refers into the widget, so reading own.loads after its
        // destruction would touch freed memory.
        if (!self || request != own.loads) co_return;
        own.rows = MaxPointsChoice::onePerTarget(list);  // the school's own where the catalogue's is there too
    } catch (...) {
        // Until the guard below, this handler uses only locals and the logName parameter, so a
        // failure that arrives after the view has closed can still be logged.
        const QString message = UserFacingError::message(std::current_exception());
        Log::info(QStringLiteral("Erreur lors du chargement des %1: ").arg(logName) + message);
        if (!self || request != own.loads) co_return;
        own.error = message;
    }
    own.loading = false;
    refresh();
}

// The order of the tests sets the priority: loading while either request is running, then an error
// from either, then empty, then the table. If both requests fail, the message for the periods is
// the one shown.
void CourseMaxDetailContent::refresh() {
    if (m_periods.loading || m_exams.loading) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    if (m_periods.error || m_exams.error) {
        m_errorText->setText(m_periods.error ? *m_periods.error : *m_exams.error);
        m_stack->setCurrentIndex(kError);
        return;
    }
    const QList<CourseWeightingEntry> entries = weightingEntries(m_periods.rows, m_exams.rows);
    if (entries.isEmpty()) {
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    m_table->clear();
    m_table->setRowCount(2);
    // One column per entry plus the leading course column: three periods and two exams give six.
    // Entry i therefore goes to column i + 1.
    m_table->setColumnCount(int(entries.size()) + 1);
    const QColor tint = AppTheme::current().primary.lighter(185);
    auto headerItem = [&](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(tint);
        return item;
    };
    m_table->setItem(0, 0, headerItem(QStringLiteral("COURS")));
    auto* courseItem = new QTableWidgetItem(m_course.title);
    m_table->setItem(1, 0, courseItem);
    QFont bold = m_table->font();
    bold.setBold(true);
    for (int i = 0; i < entries.size(); ++i) {
        m_table->setItem(0, i + 1, headerItem(entries[i].title));
        auto* value = new QTableWidgetItem(QString::number(entries[i].max));
        value->setTextAlignment(Qt::AlignCenter);
        value->setFont(bold);
        value->setForeground(AppTheme::current().primary);
        m_table->setItem(1, i + 1, value);
        m_table->setColumnWidth(i + 1, 88);
    }
    m_table->setColumnWidth(0, 160);
    // These two heights are repeated as 48 + 40 in the fixed height below. Change them together,
    // or the table, which has no vertical scroll bar, will cut off or pad its second row.
    m_table->setRowHeight(0, 48);
    m_table->setRowHeight(1, 40);
    // Room for the sideways scroll bar a wide table needs.
    m_table->setFixedHeight(48 + 40 + 2 * m_table->frameWidth() +
                            m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_stack->setCurrentIndex(kTable);
}
