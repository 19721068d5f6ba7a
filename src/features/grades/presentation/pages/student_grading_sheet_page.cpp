/*
 * Loads the signed-in student's evaluations and shows one term or all of them in a grid.
 * loadInitialData() fills m_response, selects the first term and rebuilds the filter; a choice in
 * the filter changes m_selectedTerm. Both paths end in refresh(), which picks the page to show
 * from m_load, m_response and m_selectedTerm. Changing the term therefore only redraws held data
 * and sends no request.
 */
#include "features/grades/presentation/pages/student_grading_sheet_page.h"

#include "features/grades/domain/student_grading_grid.h"
#include "features/grades/presentation/widgets/student_grading_grid_view.h"
#include "features/grades/presentation/widgets/student_grading_states.h"

#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/utils/signed_in_student.h"

#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

StudentGradingSheetPage::StudentGradingSheetPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studentGradingSheetPage"));
    auto* column = new QVBoxLayout(this);
    m_states = new StudentGradingStates(
        QStringLiteral("sheet"), [this] { QCoro::connect(loadInitialData(), this, [] {}); }, this);
    column->addWidget(m_states);

    QWidget* data = m_states->dataPage();
    auto* dataColumn = new QVBoxLayout(data);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    // The filter card: a filter icon, "Terme:" and the choice filling the rest of the line.
    auto* filterCard = new QFrame(data);
    filterCard->setObjectName(QStringLiteral("sheetTermFilterCard"));
    filterCard->setProperty("card", true);
    auto* filterRow = new QHBoxLayout(filterCard);
    filterRow->setContentsMargins(12, 8, 12, 8);
    auto* filterIcon = new QLabel(filterCard);
    filterIcon->setPixmap(AppIcons::pixmap(QStringLiteral("filter_list"), 20));
    filterRow->addWidget(filterIcon);
    auto* filterLabel = PlainLabel::create(QStringLiteral("Terme:"), filterCard, QStringLiteral("sheetTermLabel"));
    QFont bold = filterLabel->font();
    bold.setBold(true);
    filterLabel->setFont(bold);
    filterRow->addWidget(filterLabel);
    m_termFilter = new QComboBox(filterCard);
    m_termFilter->setObjectName(QStringLiteral("sheetTermFilter"));
    m_termFilter->setPlaceholderText(QStringLiteral("Sélectionner un terme"));
    m_termFilter->setToolTip(QStringLiteral("Sélectionner un terme"));
    m_termFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_termFilter->setMinimumContentsLength(12);
    filterRow->addWidget(m_termFilter, 1);
    // Entry 0 means all terms and entry n means terms[n - 1]: choosing index 2 selects terms[1].
    // An index of -1, which an emptied combo box reports, also counts as all terms.
    connect(m_termFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_response) return;
        if (index <= 0 || index > m_response->terms.size())
            m_selectedTerm.reset();
        else
            m_selectedTerm = m_response->terms[index - 1];
        refresh();
    });
    dataColumn->addWidget(filterCard);
    m_grid = m_states->addGrid(dataColumn);

    refresh();
    // Started last because the load calls refresh() and later rebuildTermFilter(), which need the
    // widgets created above.
    QCoro::connect(loadInitialData(), this, [] {});
}

// Each call takes a new request number. After every wait it checks that the page still exists and
// that its number is still current, so an overtaken load ends without touching the page.
QCoro::Task<> StudentGradingSheetPage::loadInitialData() {
    QPointer self(this);
    const int request = m_load.begin();
    refresh();
    try {
        const QString notSignedIn = QStringLiteral("Utilisateur non authentifié");
        const StudentModel student = co_await SignedInStudent::profile(this, notSignedIn);
        if (!self || !m_load.isCurrent(request)) co_return;
        const QString studentId = QString::number(student.id);
        const StudentsRemoteDataSource source{ApiClient()};
        const JsonObject payload = co_await source.getStudentEvaluations(studentId);
        if (!self || !m_load.isCurrent(request)) co_return;
        // Parsed into a local first: if the parsing throws, m_response keeps what it held before.
        StudentEvaluationsResponseModel response = StudentEvaluationsResponseModel::fromJson(payload);
        m_response = std::move(response);
        // The selection has to be set before the filter is rebuilt, because rebuildTermFilter()
        // reads it to choose the current entry.
        if (!m_response->terms.isEmpty()) m_selectedTerm = m_response->terms.first();
        rebuildTermFilter();
        m_load.end();
    } catch (const std::exception& e) {
        if (!self || !m_load.isCurrent(request)) co_return;
        m_load.end(QStringLiteral("Erreur lors du chargement: ") + UserFacingError::message(e));
    }
    refresh();
}

void StudentGradingSheetPage::rebuildTermFilter() {
    // Without the blocker, clear() on a reload would report index -1, and the handler would reset
    // m_selectedTerm before it is read below. Setting the index would also cause an extra redraw.
    const QSignalBlocker blocker(m_termFilter);
    m_termFilter->clear();
    if (!m_response) return;
    m_termFilter->addItem(QStringLiteral("Tous les termes"));
    const QIcon calendar = AppIcons::icon(QStringLiteral("calendar_today"));
    m_termFilter->setItemIcon(0, calendar);
    for (const StudentTermEvaluationModel& term : m_response->terms) m_termFilter->addItem(calendar, term.title);
    // Index 1 is the first term, the one loadInitialData() has just selected; "Tous les termes"
    // sits at 0.
    m_termFilter->setCurrentIndex(m_selectedTerm ? 1 : 0);
}

void StudentGradingSheetPage::refresh() {
    // The code below dereferences m_response, so it relies on showState() returning true whenever
    // its last argument, no response or no terms, is true.
    if (m_states->showState(m_load.loading, m_load.error, !m_response || m_response->terms.isEmpty())) return;
    // A selected term becomes a list of one, so the grid builder handles both choices in the same
    // way.
    const QList<StudentTermEvaluationModel> shown =
        m_selectedTerm ? QList<StudentTermEvaluationModel>{*m_selectedTerm} : m_response->terms;
    m_states->showGrid(StudentGradingGridBuilder::buildOwnSheet(shown),
                       StudentGradingGridView::Widths{.number = 50, .title = 180, .score = 80});
}
