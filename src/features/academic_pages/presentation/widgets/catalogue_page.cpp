/*
 * Runs the life of a list page: it builds the frame, starts the first load from the event loop,
 * then turns user actions, section changes and record changes into calls of the derived page's
 * virtual methods. Loads share m_loadCounter, m_loading and m_error, and showListState() reads the
 * last two to pick the visible state. Form methods update m_formShown and the edited record before
 * refreshForm(), which redraws from them.
 */
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include "features/classes/presentation/state/section_cubit.h"

#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

using namespace CataloguePageParts;

CataloguePage::CataloguePage(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    auto* centre = new QHBoxLayout(m_content);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(m_content);
    centre->addWidget(m_column);
    m_columnLayout = new QVBoxLayout(m_column);
    // Added to the column first, so the form stays above whatever the page appends to
    // m_columnLayout later.
    m_formHost = new QVBoxLayout;
    m_formHost->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->addLayout(m_formHost);
}

CataloguePage::~CataloguePage() = default;

void CataloguePage::finishFrame(const QString& prefix, const QString& emptyIcon, const QStringList& reads) {
    m_list = listStates(
        prefix, emptyIcon, [this] { reload(true); }, m_column);
    m_columnLayout->addWidget(m_list.stack);
    m_columnLayout->addStretch(1);

    auto* scroll = new RefreshScrollArea(
        m_content, [this]() -> QCoro::Task<> { co_await reload(true); }, 2.5, this);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    m_root->addWidget(scroll);
    new ChangeFollower(scroll, reads, [this] { reload(false); });

    watchMobileLayout(this, m_mobile, [this] { refreshList(); });
    // The section holder is found once the page sits in the home page's tree.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

void CataloguePage::initialize() {
    // Looked up before startLoads() so the first load can already read the section. When it stays
    // null, the page loads once here and follows no section.
    if (m_followsSection) m_sections = Scope::of<SectionCubit>(this);
    startLoads();
    if (!m_sections) return;
    connect(m_sections, &SectionCubit::changed, this, [this] { onSectionChanged(); });
}

void CataloguePage::onSectionChanged() {
    cancelEdit();  // the open form would save into the newly selected section
    startLoads();
}

void CataloguePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_capsColumn) m_column->setMaximumWidth(columnWidthFor(int(ResponsiveHelper::windowWidth(this))));
}

void CataloguePage::toggleForm() {
    m_formShown = !m_formShown;
    // Dropping the edited record before the redraw makes a newly opened form an empty one;
    // openForm() keeps the record instead.
    forgetEdited();
    refreshForm();
}

void CataloguePage::openForm() {
    m_formShown = true;
    refreshForm();
}

void CataloguePage::cancelEdit() {
    m_formShown = false;
    forgetEdited();
    refreshForm();
}

void CataloguePage::afterSave() {
    cancelEdit();
    reload(false);
}

int CataloguePage::beginLoad(bool showLoading) {
    // If two loads get 4 and then 5, the counter stands at 5, and the first can tell from its 4
    // that it was overtaken.
    const int request = ++m_loadCounter;
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    return request;
}

bool CataloguePage::showListState(bool anyRecord, bool anyShown, const QString& emptyText, const QString& countText) {
    // Loading and error states replace the list only while no record is held: with 12 records
    // loaded, a failed reload leaves them on screen. A search matching none of the 12 reaches the
    // empty state below.
    if (m_loading && !anyRecord) {
        m_list.stack->setCurrentIndex(ListStates::Loading);
        return false;
    }
    if (m_error && !anyRecord) {
        m_list.errorLabel->setText(m_errorPrefix + *m_error);
        m_list.stack->setCurrentIndex(ListStates::Error);
        return false;
    }
    if (!anyShown) {
        m_list.emptyLabel->setText(emptyText);
        m_list.stack->setCurrentIndex(ListStates::Empty);
        return false;
    }
    m_list.count->setText(countText);
    m_list.stack->setCurrentIndex(ListStates::List);
    return true;
}

QCoro::Task<> CataloguePage::deleteRecord(Deletion deletion, std::function<QCoro::Task<>()> send) {
    // Copied out because the reload callback may run after this function has returned and its
    // `deletion` parameter is gone.
    const bool showLoading = deletion.reloadShowsLoading;
    ConfirmedDeletion what{deletion.id, std::move(deletion.dialogTitle), std::move(deletion.question),
                           std::move(deletion.success)};
    return deleteAfterConfirmation(
        this, &m_deleting, std::move(what), std::move(send), [this, showLoading] { return reload(showLoading); },
        [this] { deletingChanged(); });
}
