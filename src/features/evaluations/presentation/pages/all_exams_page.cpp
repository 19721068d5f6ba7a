#include "features/evaluations/presentation/pages/all_exams_page.h"

#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/evaluations/presentation/widgets/create_exam_form.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/log.h"
#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

#include <QHash>

#include <algorithm>
#include <numeric>

using namespace CataloguePageParts;

namespace {

struct NumberedExam {
    int index = 0;  // into the loaded exams
    int position = 0;
    qint64 id = 0;
};

QString termTitle(const ExamModel& p) {
    return p.term && !p.term->title.isEmpty() ? p.term->title : QStringLiteral("—");
}
QString termValue(const TermModel& term) { return term.apiUuid().value_or(term.routeId()); }

QString formatDay(const std::optional<QString>& text) {
    const std::optional<QDate> day = DateRangeValidation::parseDate(text);
    return day ? DateRangeValidation::formatDate(*day) : QStringLiteral("—");
}

// "dd/MM/yyyy - dd/MM/yyyy", "—" when a day is missing.
QString formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end) {
    if (!start || !end || start->isEmpty() || end->isEmpty()) return QStringLiteral("—");
    return formatDay(start) + QStringLiteral(" - ") + formatDay(end);
}

QCoro::Task<QString> sectionDegreeUuid(DegreeModel section) {
    const std::optional<RecordIdentity> degree = RecordIdentity{section.id, section.uuid};
    co_return co_await DegreeApiId::resolve(degree, {}, {}, {});
}

}  // namespace

AllExamsPage::AllExamsPage(QWidget* parent) : CataloguePage(QStringLiteral("allExamsPage"), parent) {
    m_searchBar = new CustomSearchBar(QStringLiteral("Rechercher un examen..."), [this](const QString& text) {
        m_search = text;
        refreshList();
    });
    m_searchBar->setObjectName(QStringLiteral("examsSearch"));
    m_columnLayout->addWidget(m_searchBar);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    m_addButton = new QPushButton(AppIcons::icon(QStringLiteral("add")), QStringLiteral("Ajouter"), m_column);
    m_addButton->setObjectName(QStringLiteral("examsAddButton"));
    addRow->addWidget(m_addButton);
    m_columnLayout->addLayout(addRow);
    connect(m_addButton, &QPushButton::clicked, this, [this] { toggleAddForm(); });

    auto* tools = new QHBoxLayout;
    m_termFilter = new QComboBox(m_column);
    m_termFilter->setObjectName(QStringLiteral("examsTermFilter"));
    tools->addWidget(m_termFilter, 1);
    connect(m_termFilter, &QComboBox::activated, this, [this](int index) {
        const QString value = m_termFilter->itemData(index).toString();
        std::optional<TermModel> term;
        for (const TermModel& t : m_terms)
            if (termValue(t) == value) term = t;
        chooseTerm(term);
    });
    m_sort = new CatalogueSortButton({{QStringLiteral("start_date"), QStringLiteral("Période (dates)")},
                                      {QStringLiteral("title"), QStringLiteral("Nom")},
                                      {QStringLiteral("term"), QStringLiteral("Trimestre")}},
                                     m_sortKey, m_ascending, m_column);
    tools->addStretch(0);
    tools->addWidget(m_sort);
    m_columnLayout->addLayout(tools);
    connect(m_sort, &CatalogueSortButton::sortChanged, this,
            [this](const QString& key, bool ascending) { setSort(key, ascending); });
    finishFrame(QStringLiteral("exams"), QStringLiteral("date_range"));
    refresh();
}

AllExamsPage::~AllExamsPage() = default;

void AllExamsPage::startLoads() {
    loadTerms();
    loadExams();
}

// ---- data ---------------------------------------------------------------------------------

QCoro::Task<> AllExamsPage::loadTerms() {
    QPointer self(this);
    const int request = ++m_termsCounter;
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    try {
        const TermsRemoteDataSource remote;
        QList<TermModel> terms;
        if (section) {
            const QString degreeUuid = co_await sectionDegreeUuid(*section);
            if (!self || request != m_termsCounter) co_return;
            terms = co_await remote.getTermsByDegree(degreeUuid);
        } else {
            terms = co_await remote.getTerms();
        }
        if (!self || request != m_termsCounter) co_return;
        m_terms = std::move(terms);
    } catch (...) {
        Log::info(QStringLiteral("Erreur lors du chargement des trimestres: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self || request != m_termsCounter) co_return;
    }
    // A term filter the section does not have would silently keep narrowing the list.
    if (m_chosenTerm) {
        bool kept = false;
        for (const TermModel& t : filteredTerms()) kept = kept || termValue(t) == termValue(*m_chosenTerm);
        if (!kept) m_chosenTerm.reset();
    }
    refresh();
}

QCoro::Task<> AllExamsPage::loadExams(bool showLoading) {
    QPointer self(this);
    const int request = ++m_loadCounter;
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    try {
        const ExamsRemoteDataSource remote;
        QList<ExamModel> exams;
        if (section) {
            const QString degreeUuid = co_await sectionDegreeUuid(*section);
            if (!self || request != m_loadCounter) co_return;
            const QString relations = QStringLiteral("degree,term");
            exams = co_await remote.getExamsByDegree(degreeUuid, relations);
        } else {
            exams = co_await remote.getExams();
        }
        if (!self || request != m_loadCounter) co_return;
        m_exams = std::move(exams);
        applySort(m_exams, m_sortKey, m_ascending);
        rebuildDisplay();
        m_tableStale = true;
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    if (showLoading) m_loading = false;
    refresh();
}

QString AllExamsPage::examName(const ExamModel& exam) {
    if (exam.abbreviation && !exam.abbreviation->isEmpty()) return *exam.abbreviation;
    if (exam.title && !exam.title->isEmpty()) return *exam.title;
    return QStringLiteral("Examen %1").arg(exam.id);
}

void AllExamsPage::applySort(QList<ExamModel>& exams, const QString& key, bool ascending) {
    auto sortText = [](const ExamModel& p) {
        return p.abbreviation && !p.abbreviation->isEmpty() ? *p.abbreviation : p.title.value_or(QString());
    };
    if (key == QLatin1String("start_date")) {
        // Days read once per exam, not once per comparison.
        QList<std::pair<QDate, ExamModel>> keyed;
        keyed.reserve(exams.size());
        for (ExamModel& p : exams)
            keyed.append({DateRangeValidation::parseDate(p.startDate).value_or(QDate(0, 1, 1)), std::move(p)});
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        for (int i = 0; i < keyed.size(); ++i) exams[i] = std::move(keyed[i].second);
        return;
    }
    const bool byTerm = key == QLatin1String("term");
    std::stable_sort(exams.begin(), exams.end(), [&](const ExamModel& a, const ExamModel& b) {
        const int c = byTerm ? QString::compare(a.term ? a.term->title : QString(), b.term ? b.term->title : QString(),
                                                Qt::CaseSensitive)
                             : QString::compare(sortText(a), sortText(b), Qt::CaseSensitive);
        return ascending ? c < 0 : c > 0;
    });
}

bool AllExamsPage::belongsTo(const ExamModel& exam, const TermModel& term) {
    const std::optional<QString> nested = exam.term ? std::optional(exam.term->routeId()) : std::nullopt;
    for (const QString& id : {termValue(term), term.uuid.value_or(QString::number(term.id)), QString::number(term.id)})
        if (DateRangeValidation::belongsToTerm(exam.termId, exam.termRef, nested, id)) return true;
    return false;
}

QList<TermModel> AllExamsPage::filteredTerms() const {
    return CreateExamForm::termsForSection(m_terms, m_sections ? m_sections->state() : std::nullopt);
}

QList<ExamModel> AllExamsPage::filteredExams() const {
    const QString needle = m_search.toLower();
    QList<ExamModel> out;
    out.reserve(m_exams.size());
    for (const ExamModel& p : m_exams) {
        if (m_chosenTerm && !belongsTo(p, *m_chosenTerm)) continue;
        if (!needle.isEmpty() && !p.title.value_or(QString()).toLower().contains(needle) &&
            !p.abbreviation.value_or(QString()).toLower().contains(needle))
            continue;
        out << p;
    }
    return out;
}

void AllExamsPage::chooseTerm(std::optional<TermModel> term) {
    m_chosenTerm = std::move(term);
    refreshFilter();
    refreshList();
}

void AllExamsPage::setSort(const QString& key, bool ascending) {
    m_sortKey = key;
    m_ascending = ascending;
    // The rows and what they show move together: nothing is worked out again.
    QList<int> order(m_exams.size());
    std::iota(order.begin(), order.end(), 0);
    QList<ExamModel> sorted = m_exams;
    applySort(sorted, m_sortKey, m_ascending);
    QHash<qint64, int> at;
    at.reserve(m_exams.size());
    for (int i = 0; i < m_exams.size(); ++i) at.insert(m_exams[i].id, i);
    QList<Display> display;
    display.reserve(m_display.size());
    bool aligned = m_display.size() == m_exams.size() && at.size() == m_exams.size();
    for (const ExamModel& p : sorted) {
        if (!aligned) break;
        display.append(m_display[at.value(p.id)]);
    }
    m_exams = std::move(sorted);
    if (aligned)
        m_display = std::move(display);
    else
        rebuildDisplay();
    m_tableStale = true;
    refreshList();
}

void AllExamsPage::rebuildDisplay() {
    const QDate today = QDate::currentDate();
    m_display.clear();
    m_display.reserve(m_exams.size());
    for (const ExamModel& p : m_exams) {
        const DateRangeStatus status = resolveDateRangeStatus(p.startDate, p.endDate, today);
        m_display.append({examName(p), formatDateRange(p.startDate, p.endDate), termTitle(p),
                          DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status),
                          p.title.value_or(QString()).toLower(), p.abbreviation.value_or(QString()).toLower()});
    }
}

const ExamModel* AllExamsPage::examById(qint64 id) const {
    for (const ExamModel& p : m_exams)
        if (p.id == id) return &p;
    return nullptr;
}

// ---- form and deletion --------------------------------------------------------------------

void AllExamsPage::toggleAddForm() { toggleForm(); }

void AllExamsPage::startEdit(const ExamModel& exam) {
    m_edited = exam;
    openForm();
}

QCoro::Task<> AllExamsPage::deleteExam(ExamModel exam) {
    Deletion deletion{.id = exam.id,
                      .dialogTitle = QStringLiteral("Supprimer l'examen"),
                      .question = QStringLiteral("Êtes-vous sûr de vouloir supprimer cet examen ?"),
                      .success = QStringLiteral("Examen supprimé avec succès")};
    const QString id = exam.apiRouteId();
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const ExamsRemoteDataSource remote;
        co_await remote.deleteExam(id);
    });
}

void AllExamsPage::deletingChanged() {
    m_tableStale = true;  // the row's actions become a spinner, or come back
    refreshList();
}

// ---- screen -------------------------------------------------------------------------------

void AllExamsPage::refresh() {
    refreshForm();
    refreshFilter();
    refreshList();
}

void AllExamsPage::refreshForm() {
    m_addButton->setVisible(!m_formShown);
    const QString wanted = CreateExamForm::keyFor(m_edited);
    if (m_form && (!m_formShown || m_form->key() != wanted)) {
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown) return;
    if (!m_form) {
        m_form = new CreateExamForm(
            m_edited, m_terms, m_exams, [this] { afterSave(); }, [this] { cancelEdit(); }, m_column);
        m_formHost->addWidget(m_form);
    } else {
        m_form->setLists(m_terms, m_exams);
    }
}

void AllExamsPage::refreshFilter() {
    const QList<TermModel> terms = filteredTerms();
    const bool withSection = m_sections && m_sections->state();
    m_termFilter->setVisible(!terms.isEmpty());
    m_termFilter->clear();
    m_termFilter->setPlaceholderText(withSection ? QStringLiteral("Trimestres de la section")
                                                 : QStringLiteral("Tous les trimestres"));
    m_termFilter->addItem(
        withSection ? QStringLiteral("Tous les trimestres de la section") : QStringLiteral("Tous les trimestres"),
        QString());
    for (const TermModel& t : terms) m_termFilter->addItem(t.title, termValue(t));
    m_termFilter->setCurrentIndex(m_chosenTerm ? m_termFilter->findData(termValue(*m_chosenTerm)) : 0);
}

void AllExamsPage::refreshList() {
    const QString needle = m_search.toLower();
    QList<NumberedExam> rows;
    rows.reserve(m_exams.size());
    for (int i = 0; i < m_exams.size(); ++i) {
        const ExamModel& p = m_exams[i];
        if (m_chosenTerm && !belongsTo(p, *m_chosenTerm)) continue;
        if (!needle.isEmpty() && !m_display[i].titleLower.contains(needle) &&
            !m_display[i].abbreviationLower.contains(needle))
            continue;
        rows.append({i, int(rows.size()) + 1, p.id});
    }
    if (!showListState(!m_exams.isEmpty(), !rows.isEmpty(),
                       m_search.isEmpty() && !m_chosenTerm ? QStringLiteral("Aucun examen")
                                                           : QStringLiteral("Aucun examen trouvé"),
                       QString::number(rows.size()) +
                           (rows.size() >= 2 ? QStringLiteral(" examens") : QStringLiteral(" examen"))))
        return;
    QList<int> indexes;
    indexes.reserve(rows.size());
    for (const NumberedExam& r : rows) indexes.append(r.index);
    // More typing that keeps the same rows leaves the table as it is.
    if (!m_tableStale && indexes == m_shownIndexes && m_listStack->currentWidget() == (m_mobile ? m_cards : m_table))
        return;
    m_shownIndexes = std::move(indexes);
    m_tableStale = false;
    // Actions name the exam by id and find it when pressed: rows carry no copy of it.
    auto edit = [this](qint64 id) {
        if (const ExamModel* p = examById(id)) startEdit(*p);
    };
    auto remove = [this](qint64 id) {
        if (const ExamModel* p = examById(id)) deleteExam(*p);
    };
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<NumberedExam>> columns{
            {.label = QStringLiteral("N°"),
             .text = [](const NumberedExam& r) { return QString::number(r.position); }},
            {.label = QStringLiteral("Nom"),
             .text = [this](const NumberedExam& r) { return m_display[r.index].name; }},
            {.label = QStringLiteral("Période"),
             .text = [this](const NumberedExam& r) { return m_display[r.index].range; }},
            {.label = QStringLiteral("Trimestre"),
             .text = [this](const NumberedExam& r) { return m_display[r.index].term; }},
            {.label = QStringLiteral("Statut"),
             .badge = [this](const NumberedExam& r) -> std::optional<TailwindCellBadge> {
                 return TailwindCellBadge{m_display[r.index].status, m_display[r.index].statusColour};
             }},
            {.label = QStringLiteral("Actions"),
             .widget = [this](const NumberedExam& r) -> QWidget* {
                 if (!m_deleting.contains(r.id)) return nullptr;
                 auto* spinner = new CircularSpinner(18, 2);
                 spinner->setObjectName(QStringLiteral("examDeleting"));
                 return spinner;
             },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red, edit, remove](const NumberedExam& r) {
                     if (m_deleting.contains(r.id)) return QList<TailwindCellAction>{};
                     return QList<TailwindCellAction>{
                         {QStringLiteral("edit"),
                          QStringLiteral("edit"),
                          QStringLiteral("Modifier"),
                          {},
                          [edit, id = r.id] { edit(id); }},
                         {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Supprimer"), red,
                          [remove, id = r.id] { remove(id); }}};
                 }},
        };
        m_table->setRecords<NumberedExam>(rows, columns, [this, edit](const NumberedExam& r) {
            if (!m_deleting.contains(r.id)) edit(r.id);
        });
        m_listStack->setCurrentWidget(m_table);
        return;
    }
    clearCards(m_cardsLayout);
    for (const NumberedExam& r : rows) {
        const Display& d = m_display[r.index];
        QWidget* actions = cardActions(
            QStringLiteral("examMenu_%1").arg(r.position), m_deleting.contains(r.id), [edit, id = r.id] { edit(id); },
            [remove, id = r.id] { remove(id); });
        m_cardsLayout->addWidget(new MobileListCard(d.name,
                                                    {{QStringLiteral("Période"), d.range},
                                                     {QStringLiteral("Trimestre"), d.term},
                                                     {QStringLiteral("Statut"), d.status}},
                                                    {.index = QString::number(r.position), .trailing = actions}));
    }
    m_listStack->setCurrentWidget(m_cards);
}
