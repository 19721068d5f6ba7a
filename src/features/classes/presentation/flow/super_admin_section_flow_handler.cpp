/*
 * Decides which page stands in front of the child widget, and gives way to the child once a
 * section is settled. State changes follow one path: a coroutine updates the flags, the error, the
 * list or the selection, then calls rebuild(), which picks the screen from them and has show()
 * swap the widgets. Choosing, editing, creating and deleting start from callbacks of the built
 * pages, and the last three end in loadSections() when they succeed. The widget can be destroyed
 * while a coroutine waits, so the coroutines hold a QPointer to it and test it before touching
 * members again.
 */
#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"

#include "features/classes/presentation/flow/sections_stored_first.h"
#include "features/classes/presentation/pages/create_section_page.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/classes/presentation/widgets/sections_data_table.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/cache_refresh_banner.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Takes over the child: it is reparented here and stays hidden until rebuild() settles on it. A
// null child is accepted, and show() then adds nothing to the layout.
SuperAdminSectionFlowHandler::SuperAdminSectionFlowHandler(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("superAdminSectionFlowHandler"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        m_child->setParent(this);
        m_child->hide();
    }
    // The banner is kept out of the layout because it lies over the top of the page; placeBanner()
    // gives it its geometry by hand.
    m_banner = new CacheRefreshBanner(QStringLiteral("Mise à jour des sections…"), this);
    m_banner->setObjectName(QStringLiteral("sectionsRefreshBanner"));
    m_banner->hide();
    m_cubit = Scope::of<SectionCubit>(parent ? parent : this);
    rebuild();
    // The coroutine runs on by itself: dropping the returned QCoro task does not cancel it.
    loadSections();
}

// Runs at construction, on reload or retry, and after a successful creation, edit or deletion.
// m_sections and m_selected are left alone at the start, so a failed reload falls back on the
// previous ones. m_error is cleared because rebuild() tests it before the list, and an old error
// would hide the stored copy.
QCoro::Task<> SuperAdminSectionFlowHandler::loadSections() {
    QPointer self(this);
    m_loading = true;
    m_refreshing = false;
    m_error.reset();
    rebuild();
    try {
        const QPointer<QObject> owner(this);
        // Turns the full loading page into the stored list with the banner over it. It captures
        // the bare this, which relies on read() testing the owner right before the call, with no
        // wait in between.
        std::function<void(QList<DegreeModel>)> showStored = [this](QList<DegreeModel> stored) {
            m_sections = std::move(stored);
            m_loading = false;
            m_refreshing = true;
            rebuild();
        };
        const std::optional<QList<DegreeModel>> fetched = co_await SectionsStoredFirst::read(owner, showStored);
        // read() answers nullopt only when the owner is gone, so there is nothing left to update.
        if (!self || !fetched) co_return;
        const QList<DegreeModel>& list = *fetched;

        std::optional<QString> rememberedUuid;
        std::optional<qint64> rememberedId;
        // A failure to read the remembered section counts as nothing remembered, and the list
        // still loads. Both values are dropped together, so a uuid read before the exception is
        // not used on its own.
        try {
            if (m_cubit) {
                rememberedUuid = m_cubit->getSelectedSectionUuid();
                rememberedId = m_cubit->getSelectedSectionId();
            }
        } catch (const std::exception&) {
            rememberedUuid.reset();
            rememberedId.reset();
        }
        // The uuid is tried first, then the id, then a list of one. With ids 4 and 7 in the list
        // and no uuid remembered, id 7 is restored, while id 9 matches nothing, so found stays
        // empty and rebuild() asks. With id 4 alone in the list, section 4 is taken whatever was
        // remembered.
        std::optional<DegreeModel> found;
        if (rememberedUuid && !rememberedUuid->isEmpty()) {
            for (const DegreeModel& s : list)
                if (s.uuid == rememberedUuid) {
                    found = s;
                    break;
                }
        }
        if (!found && rememberedId) {
            for (const DegreeModel& s : list)
                if (s.id == *rememberedId) {
                    found = s;
                    break;
                }
        }
        if (!found && list.size() == 1) found = list.first();
        // Awaited before m_selected changes: if it throws, the previous selection stays and the
        // catch below takes over.
        if (found && m_cubit) co_await m_cubit->selectSection(*found);
        if (!self) co_return;
        m_sections = list;
        m_selected = found;
        m_loading = false;
        m_refreshing = false;
        rebuild();
    } catch (const std::exception& e) {
        if (!self) co_return;
        // A list already on screen stays there without a message.
        if (m_sections.isEmpty()) m_error = UserFacingError::message(e);
        // Both flags must drop on failure too, since rebuild() tests m_loading first and would
        // otherwise stay on the loading page.
        m_loading = false;
        m_refreshing = false;
        rebuild();
    }
}

// The section is taken by value because it is read again after the wait, when the table data it
// came from may have been replaced. m_selected changes only once the cubit has finished; if that
// fails, the selection page stays, with a message.
QCoro::Task<> SuperAdminSectionFlowHandler::handleSelectSection(DegreeModel section) {
    QPointer self(this);
    try {
        if (m_cubit) co_await m_cubit->selectSection(section);
    } catch (const std::exception& e) {
        if (self) SnackBar::error(this, UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    m_selected = section;
    rebuild();
}

QCoro::Task<> SuperAdminSectionFlowHandler::startEditSection(DegreeModel section) {
    QPointer self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // The page answers true after a save and false on cancel. An invalid QVariant also reads as
    // false, so nothing but a save causes a reload.
    const QVariant saved = co_await nav->pushForResult(new CreateSectionPage(section, std::nullopt));
    if (saved.toBool() && self) co_await loadSections();
}

QCoro::Task<> SuperAdminSectionFlowHandler::createFirstSection() {
    QPointer self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // Started from the page for an empty list, so the order is suggested from no sections at all.
    const QVariant saved =
        co_await nav->pushForResult(new CreateSectionPage(std::nullopt, DegreeModel::suggestedOrderFrom(m_sections)));
    if (saved.toBool() && self) co_await loadSections();
}

QCoro::Task<> SuperAdminSectionFlowHandler::deleteSection(DegreeModel section) {
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer la section");
    const QString question =
        QStringLiteral("Supprimer la section « ") + section.title + QStringLiteral(" » ? Cette action est irréversible.");
    const bool confirmed = co_await confirmDeletion(this, title, question);
    if (!confirmed || !self) co_return;
    // The id is marked before the request, and rebuild() hands the set to the table. It is a set
    // so that several deletions can overlap, each taking out only its own id, on success as on
    // failure. The marks also survive a reload, because a new selection page receives the same
    // set.
    m_deletingIds.insert(section.id);
    rebuild();
    bool deleted = false;
    try {
        DegreesRemoteDataSource source;
        co_await source.deleteDegree(section.apiRouteId());
        if (!self) co_return;
        // When the deleted section is the selected one, the cubit and m_selected are both cleared,
        // so neither goes on naming a section that is gone.
        if (m_selected && m_selected->routeId() == section.routeId()) {
            if (m_cubit) co_await m_cubit->clearSection();
            if (!self) co_return;
            m_selected.reset();
        }
        deleted = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    m_deletingIds.remove(section.id);
    rebuild();
    // A failed deletion stops here with the list as it was. After a success m_sections is not
    // edited by hand: the reload below replaces it.
    if (!deleted) co_return;
    SnackBar::success(this, QStringLiteral("Section « ") + section.title + QStringLiteral(" » supprimée"));
    co_await loadSections();
}

// Shows the first state that holds, in this order: loading, error, no section, choice, child.
// Pages are built only when the screen changes, so repeated calls keep the page on show. With
// three sections and none selected it asks; with a single one it goes to the child even while
// m_selected is still empty.
void SuperAdminSectionFlowHandler::rebuild() {
    if (m_loading) {
        // m_screen starts as loading before anything is on show, so it is the null m_current that
        // makes the first call build the page.
        if (m_screen != Screen::loading || !m_current) {
            auto* page = new QWidget(this);
            page->setObjectName(QStringLiteral("sectionFlowLoading"));
            auto* column = new QVBoxLayout(page);
            column->addStretch(1);
            column->addWidget(new LoadingIndicator(page), 0, Qt::AlignCenter);
            column->addStretch(1);
            show(Screen::loading, page);
        }
    } else if (m_error) {
        // A page already on show never has an outdated message: m_error is set only by
        // loadSections(), which goes through the loading screen before it can fail again.
        if (m_screen != Screen::error) show(Screen::error, buildErrorPage(*m_error));
    } else if (m_sections.isEmpty()) {
        if (m_screen != Screen::noSection) show(Screen::noSection, buildNoSectionPage());
    } else if (!m_selected && m_sections.size() > 1) {
        if (m_screen != Screen::selection) show(Screen::selection, buildSelectionPage());
        // Updates the table in place when the page was already there, which is how a change in
        // m_deletingIds reaches the rows.
        if (m_table) m_table->setData(m_sections, std::nullopt, m_deletingIds);
    } else if (m_screen != Screen::child) {
        show(Screen::child, m_child);
    }
    // Worked out after the branches because show() may just have changed m_screen.
    const bool overlay = m_refreshing && (m_screen == Screen::selection || m_screen == Screen::child);
    m_banner->setVisible(overlay);
    if (overlay) placeBanner();
}

// Swaps the page in the layout and records it as current. The child is reused, so it is only
// hidden when replaced, while built pages are deleted. Passing the widget already on show removes
// nothing.
void SuperAdminSectionFlowHandler::show(Screen screen, QWidget* widget) {
    QWidget* previous = m_current;
    m_screen = screen;
    m_current = widget;
    // The table belongs to the selection page and goes with it, so the pointer is dropped here.
    // For the selection screen it must be kept, as buildSelectionPage() has set it just before
    // this call.
    if (screen != Screen::selection) m_table = nullptr;
    if (widget) {
        m_layout->addWidget(widget);
        widget->show();
    }
    if (previous && previous != widget) {
        m_layout->removeWidget(previous);
        previous->hide();
        if (previous != m_child) previous->deleteLater();  // may be replaced from its own handler
    }
}

void SuperAdminSectionFlowHandler::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBanner();
}

// Has to raise the banner each time: pages are created after it, and a newer sibling is stacked
// above it.
void SuperAdminSectionFlowHandler::placeBanner() {
    m_banner->setGeometry(0, 0, width(), m_banner->sizeHint().height());
    m_banner->raise();
}

QWidget* SuperAdminSectionFlowHandler::buildSelectionIcon(const QString& iconName, QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    // The alpha is out of 255, so the badge is a white veil of about 10% on a dark theme (26) and
    // a black one of about 5% on a light theme (13).
    const QColor tint = theme.isDark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 13);
    const QColor glyph = theme.isDark ? QColor(Qt::white) : QColor(Qt::black);
    return SchoolPageParts::iconBadge(iconName, 80, 40, tint, glyph, parent);
}

// Also points m_table at the new table, so it must be followed by show() with the selection
// screen, as in rebuild().
QWidget* SuperAdminSectionFlowHandler::buildSelectionPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("sectionSelectionPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* appBar = new PageAppBar(QStringLiteral("Sélectionner une Section"), false, page);
    QToolButton* reload = appBar->addIconAction(QStringLiteral("reloadSectionsButton"), QStringLiteral("refresh"),
                                                QStringLiteral("Recharger les sections"));
    connect(reload, &QToolButton::clicked, this, [this] { loadSections(); });
    layout->addWidget(appBar);

    auto* body = new ResponsiveColumn({std::nullopt, 900, 1500}, {32, 32, 32}, true, page);
    layout->addWidget(body, 1);
    QVBoxLayout* column = body->column();
    QWidget* icon = buildSelectionIcon(QStringLiteral("menu_book"), page);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title =
        SchoolPageParts::label(QStringLiteral("Sélectionnez votre Section"), QStringLiteral("headlineSmall"), page);
    title->setObjectName(QStringLiteral("sectionSelectionTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text =
        SchoolPageParts::mutedLabel(QStringLiteral("Choisissez la Section sur laquelle vous souhaitez travailler.\n"
                                                   "Vous pourrez toujours la changer plus tard depuis le menu."),
                                    QStringLiteral("bodyMedium"), page);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    // No section is passed as current because this page shows only while m_selected is empty. The
    // callbacks receive references, which the coroutines copy into their own frames as they start.
    m_table = new SectionsDataTable(
        m_sections, std::nullopt, [this](const DegreeModel& s) { handleSelectSection(s); }, {},
        [this](const DegreeModel& s) { startEditSection(s); }, [this](const DegreeModel& s) { deleteSection(s); },
        m_deletingIds, page);
    column->addWidget(m_table);
    SchoolPageParts::fadeIn(icon, 800);
    SchoolPageParts::fadeIn(title, 800, 200);
    SchoolPageParts::fadeIn(text, 800, 300);
    SchoolPageParts::fadeIn(m_table, 800, 400);
    return page;
}

QWidget* SuperAdminSectionFlowHandler::buildNoSectionPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("noSectionPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new ResponsiveColumn({std::nullopt, 600, 700}, {32, 32, 32}, true, page);
    layout->addWidget(body);
    QVBoxLayout* column = body->column();
    QWidget* icon = buildSelectionIcon(QStringLiteral("menu_book_outlined"), page);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title =
        SchoolPageParts::label(QStringLiteral("Aucune section disponible"), QStringLiteral("headlineSmall"), page);
    title->setObjectName(QStringLiteral("noSectionTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text = SchoolPageParts::mutedLabel(
        QStringLiteral("En tant que super-admin, vous devez créer au moins une section avant de configurer les années, "
                       "termes, périodes, examens, etc."),
        QStringLiteral("bodyMedium"), page);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* create = new CustomButton(
        QStringLiteral("Creer une section"), [this] { createFirstSection(); }, ButtonVariant::filled, {},
        CustomButton::kFullWidth, 56, page);
    create->setObjectName(QStringLiteral("createFirstSectionButton"));
    column->addWidget(create);
    SchoolPageParts::fadeIn(icon, 800);
    SchoolPageParts::fadeIn(title, 800, 200);
    SchoolPageParts::fadeIn(text, 800, 300);
    SchoolPageParts::fadeIn(create, 800, 400);
    return page;
}

QWidget* SuperAdminSectionFlowHandler::buildErrorPage(const QString& message) {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("sectionFlowErrorPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    column->addStretch(1);
    const AppTheme& theme = AppTheme::current();
    auto* icon = new QLabel(page);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("error_outline"), 64, theme.error));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* title = SchoolPageParts::label(QStringLiteral("Erreur lors du chargement des sections"),
                                           QStringLiteral("titleLarge"), page);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text = SchoolPageParts::label(message, QStringLiteral("bodySmall"), page);
    text->setObjectName(QStringLiteral("sectionFlowErrorText"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(theme.error)));
    column->addWidget(text);
    // Retrying clears m_error and replaces this page with the loading one.
    auto* retry = new CustomButton(
        QStringLiteral("Réessayer"), [this] { loadSections(); }, ButtonVariant::filled, {}, std::nullopt, 48, page);
    retry->setObjectName(QStringLiteral("sectionFlowRetryButton"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}
