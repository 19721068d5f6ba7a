/*
 * The column is built once, and afterwards only its last area changes: load() sets m_loading and
 * m_error, and refresh() hands both to the state area together with the retry and the subclass's
 * fillBody(). The subclass's fetchValues() must have stored its values by the time it finishes,
 * because the body is built from them right after, before loaded() is emitted.
 */
#include "features/home/presentation/pages/home_role_content.h"

#include "features/academic/presentation/widgets/academic_year_progress.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_load_state_area.h"
#include "features/home/presentation/widgets/home_role_greeting.h"

#include "core/network/user_facing_error.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/first_show.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/responsive_page_wrapper.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

HomeRoleContent::HomeRoleContent(const Frame& frame, HomeMenuCallback navigate, QWidget* parent)
    : QWidget(parent), m_navigate(std::move(navigate)), m_watcher(new ResponsiveWatcher(this, false, [this] {
          // Null while no figures' grid is on view. m_grid is declared before m_watcher, so it is
          // already initialised when the watcher is made.
          if (m_grid) m_grid->setColumns(statsColumns());
      })) {
    setObjectName(frame.objectName);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(new HomeRoleGreeting(frame.role, frame.greeting, content));
    column->addSpacing(24);
    column->addWidget(new AcademicYearProgress(content));
    column->addSpacing(16);
    if (frame.extraTop)
        if (QWidget* extra = frame.extraTop(content)) column->addWidget(extra);
    m_state = new HomeLoadStateArea(frame.loadingName, content);
    column->addWidget(m_state);
    column->addStretch(1);

    m_scroll = new RefreshScrollArea(content, [this]() { return load(); });
    m_scroll->setObjectName(frame.scrollName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ResponsivePageWrapper(m_scroll, this));
    // m_loading must still be true here: fillBody() is pure virtual and the subclass is not
    // constructed yet, so no body could be built.
    refresh();  // the spinner: the body is only built once a load has finished
    // Not awaited: the page shows its spinner meanwhile.
    FirstShow::call(this, [this] { load(); });
}

void HomeRoleContent::go(int menuIndex) const {
    if (m_navigate) m_navigate(menuIndex);
}

int HomeRoleContent::statsColumns() const {
    return ResponsiveHelper::getDeviceType(this) == DeviceType::desktop ? 4 : 2;
}

FixedRatioGrid* HomeRoleContent::newStatsGrid(const QString& objectName, QWidget* parent) {
    m_grid = new FixedRatioGrid(statsColumns(), 2.5, 8, parent);
    m_grid->setObjectName(objectName);
    return m_grid;
}

QCoro::Task<> HomeRoleContent::load() {
    // The page may be destroyed during the wait, so both the normal and the failed path test this
    // before touching a member.
    QPointer self(this);
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        co_await fetchValues();
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = UserFacingError::message(e);  // the values of the last load stay, unseen
    }
    m_loading = false;
    refresh();
    emit loaded();
}

void HomeRoleContent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Builds the body again from the values already held; no request is sent.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void HomeRoleContent::refresh() {
    // The grid goes away with the body being replaced, so the pointer is dropped first;
    // newStatsGrid() sets it again.
    m_grid = nullptr;
    m_state->present(
        m_loading, m_error, [this] { load(); }, [this](QWidget* body, QVBoxLayout* column) { fillBody(body, column); });
}
