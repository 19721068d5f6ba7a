/*
 * Shows the chosen section in a clickable row and lets the user switch, create, edit or delete
 * sections. The cubit holds the choice, while a few flags record loading, refreshing and deleting;
 * rebuild() turns both into what the row and the open dialog show, so it must run after a flag
 * changes. The operations are coroutines that wait on requests, dialogs and form pages. Widgets
 * can be destroyed during such a wait, which is why QPointers are tested before the widgets are
 * used again.
 */
#include "features/classes/presentation/flow/home_super_admin_section_selector.h"

#include "features/classes/presentation/flow/sections_stored_first.h"
#include "features/classes/presentation/pages/create_section_page.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/classes/presentation/widgets/sections_data_table.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// No click handler is attached here; the callers connect clicked themselves.
QToolButton* compactButton(const QString& objectName, const QString& icon, const QString& tooltip, const QColor& colour,
                           QWidget* parent) {
    QToolButton* button = HomeIconButton::create(objectName, icon, tooltip, {}, parent, colour, 18);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    return button;
}

// The UUID is preferred for requests, with the route id standing in when the section has none.
QString apiIdOf(const DegreeModel& section) { return section.apiUuid().value_or(section.routeId()); }

}  // namespace

HomeSuperAdminSectionSelector::HomeSuperAdminSectionSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeSuperAdminSectionSelector"));
    // The lookup starts from the parent when there is one. The result may be null, and the code
    // below tests it before use.
    m_cubit = Scope::of<SectionCubit>(parent ? parent : this);
    const AppTheme& theme = AppTheme::current();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_row = new QFrame(this);
    m_row->setObjectName(QStringLiteral("sectionSelectorRow"));
    m_row->setCursor(Qt::PointingHandCursor);
    m_row->setAttribute(Qt::WA_Hover, true);
    // The rules name the row's object, so the rounded corners and hover colour do not spread to
    // the labels inside it.
    m_row->setStyleSheet(
        QStringLiteral("#sectionSelectorRow { border-radius: 8px; } #sectionSelectorRow:hover { background: %1; }")
            .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.06))));
    // A QFrame has no clicked signal, so eventFilter() watches for the release. Releases over the
    // labels reach the row because a plain label ignores them, while an enabled button keeps its
    // own click.
    m_row->installEventFilter(this);
    outer->addWidget(m_row);

    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(8, 6, 4, 6);
    row->setSpacing(8);
    auto* icon = new QLabel(m_row);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("menu_book"), 18, theme.secondaryText));
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(m_row);
    m_title->setObjectName(QStringLiteral("sectionSelectorTitle"));
    // A title holding angle brackets is shown as typed instead of being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setProperty("role", QStringLiteral("bodySmall"));
    m_title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // The label's own width hint is ignored, so a long title is cut to the space left instead of
    // widening the row. The tooltip set in rebuild() gives the full text.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle = new QLabel(m_row);
    m_subtitle->setObjectName(QStringLiteral("sectionSelectorSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QColor faded = theme.bodyText;
    faded.setAlphaF(0.7);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(WidgetTones::css(faded)));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_spinner = new CircularSpinner(16, 2, m_row);
    m_spinner->setObjectName(QStringLiteral("sectionSelectorSpinner"));
    row->addWidget(m_spinner);

    m_actions = new QWidget(m_row);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    m_edit = compactButton(QStringLiteral("editSectionButton"), QStringLiteral("edit"),
                           QStringLiteral("Modifier la section"), theme.icon, m_actions);
    m_delete = compactButton(QStringLiteral("deleteSectionButton"), QStringLiteral("delete"),
                             QStringLiteral("Supprimer la section"), theme.error, m_actions);
    m_add = compactButton(QStringLiteral("addSectionButton"), QStringLiteral("add"),
                          QStringLiteral("Ajouter une section"), theme.icon, m_actions);
    auto* arrow = new QLabel(m_actions);
    arrow->setPixmap(AppIcons::pixmap(QStringLiteral("arrow_drop_down"), 18, theme.icon));
    // The casts give the list a single element type; without them the mix of button and label
    // pointers would not deduce.
    for (QWidget* w : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_add),
                       static_cast<QWidget*>(arrow)})
        actions->addWidget(w);
    row->addWidget(m_actions);

    // The section is read at the click, not when connecting, so the button acts on the selection
    // of that moment.
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (auto current = currentSection()) editCurrentSection(*current);
    });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        // The section is passed twice, as the one to delete and as the current one, which makes
        // deleteSection clear the selection afterwards.
        if (auto current = currentSection()) deleteSection(QPointer<QWidget>(this), *current, *current);
    });
    connect(m_add, &QToolButton::clicked, this, [this] { createSection(); });
    if (m_cubit) connect(m_cubit, &StateHolder::changed, this, &HomeSuperAdminSectionSelector::rebuild);
    // The first state is drawn by hand, since the signal reports only later changes and there may
    // be no cubit at all.
    rebuild();
}

std::optional<DegreeModel> HomeSuperAdminSectionSelector::currentSection() const {
    return m_cubit ? m_cubit->state() : std::nullopt;
}

QDialog* HomeSuperAdminSectionSelector::openDialog() const { return m_dialog.data(); }

// From 1024 up the result is 960, as the window less 48 is already at least 976. A width of 800
// gives 720, and 500 gives 452. The floor of 0 keeps a window narrower than 48 from giving a
// negative width.
int HomeSuperAdminSectionSelector::dialogWidth(int windowWidth) {
    if (windowWidth >= 1024) return std::min(960, windowWidth - 48);
    if (windowWidth >= 600) return int(windowWidth * 0.9);
    return std::max(0, windowWidth - 48);
}

// Can be called at any time, as it derives everything from the cubit and the flags and starts no
// operation.
void HomeSuperAdminSectionSelector::rebuild() {
    const std::optional<DegreeModel> current = currentSection();
    m_title->setText(current ? current->title : QStringLiteral("Aucune section sélectionnée"));
    m_subtitle->setText(current && !current->code.isEmpty()
                            ? current->code
                            : QStringLiteral("Sélectionnez une section pour configurer le système"));
    m_title->setToolTip(m_title->text());
    // m_loading means nothing can be shown yet; m_refreshing means a stored list exists and the
    // fetched one is awaited. In both cases the spinner takes the place of the buttons.
    const bool busy = m_loading || m_refreshing;
    m_spinner->setVisible(busy);
    // The fading is fixed at the time of this call, while the theme colour is read each time the
    // function runs, so a theme change is followed.
    m_spinner->setColourFunction([faded = m_refreshing && !m_loading] {
        QColor colour = AppTheme::current().primary;
        if (faded) colour.setAlphaF(0.7);
        return colour;
    });
    m_actions->setVisible(!busy);
    // Editing and deleting need a selected section and no running deletion; adding depends on
    // neither.
    const bool canTouch = current.has_value() && !m_deleting;
    m_edit->setEnabled(canTouch);
    m_delete->setEnabled(canTouch);
    m_row->setCursor(m_loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // An open dialog is refreshed too, so its table follows the selection and the rows being
    // deleted.
    if (m_dialogTable)
        m_dialogTable->setData(m_dialogSections, current ? std::optional(current->id) : std::nullopt, m_deletingIds);
}

bool HomeSuperAdminSectionSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_row && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press dragged off the row and released outside does nothing, nor does a click while
        // loading. The returned task is dropped on purpose of no wait: a QCoro task starts at once
        // and runs on without it.
        if (mouse->button() == Qt::LeftButton && m_row->rect().contains(mouse->position().toPoint()) && !m_loading)
            showSectionSelector(currentSection());
    }
    return QWidget::eventFilter(watched, event);
}

// The current section is taken by value because the coroutine goes on after its caller has
// returned.
QCoro::Task<> HomeSuperAdminSectionSelector::showSectionSelector(std::optional<DegreeModel> current) {
    QPointer self(this);
    m_loading = true;
    m_refreshing = false;
    rebuild();
    QList<DegreeModel> list;
    try {
        const QPointer<QObject> owner(this);
        // The stored list itself is not used: its arrival only moves the row from loading to
        // refreshing. The dialog is filled from the fetched list.
        std::function<void(QList<DegreeModel>)> showStored = [this](QList<DegreeModel>) {
            m_loading = false;
            m_refreshing = true;
            rebuild();
        };
        std::optional<QList<DegreeModel>> fetched = co_await SectionsStoredFirst::read(owner, showStored);
        if (!self || !fetched) co_return;
        list = std::move(*fetched);
    } catch (const std::exception& e) {
        // The widget may have gone during the wait, so it is tested before its flags are touched.
        if (!self) co_return;
        m_loading = false;
        m_refreshing = false;
        rebuild();
        SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
        co_return;
    }
    m_loading = false;
    m_refreshing = false;
    rebuild();
    // One section or none leaves nothing to switch to, so a message replaces the dialog.
    if (list.size() <= 1) {
        SnackBar::show(this, QStringLiteral("Aucune autre section disponible"));
        co_return;
    }

    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("sectionSelectorDialog"));
    dialog->setWindowTitle(QStringLiteral("Sélectionner une section"));
    const QWidget* host = window();
    // The height comes out at 80% of the window: for 1000 it is the lesser of 800 and 952. The
    // maximum below keeps the user from stretching the dialog past that share.
    dialog->resize(dialogWidth(host->width()), std::min(int(host->height() * 0.8), std::max(320, host->height() - 48)));
    dialog->setMaximumHeight(int(host->height() * 0.8));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Sélectionner une section"), dialog);
    title->setProperty("role", QStringLiteral("titleLarge"));
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    header->addWidget(title, 1);
    QToolButton* close = compactButton(QStringLiteral("sectionSelectorClose"), QStringLiteral("close"),
                                       QStringLiteral("Fermer"), AppTheme::current().icon, dialog);
    connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);
    auto* hint = new QLabel(QStringLiteral("Choisissez la section sur laquelle vous souhaitez travailler."), dialog);
    hint->setWordWrap(true);
    hint->setProperty("role", QStringLiteral("bodySmall"));
    QColor muted = AppTheme::current().secondaryText;
    muted.setAlphaF(0.8);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(muted)));
    layout->addWidget(hint);

    // Kept as a member so that rebuild() can fill the table again while the dialog is open.
    m_dialogSections = list;
    // The table's callbacks hold this guard instead of the raw pointer, as they can run after the
    // dialog is gone.
    QPointer<QDialog> guard(dialog);
    auto* table = new SectionsDataTable(
        list, current ? std::optional(current->id) : std::nullopt,
        [this, guard](const DegreeModel& section) {
            if (m_cubit) {
                // The cubit and section are passed as arguments, which the coroutine frame copies.
                // Captures would belong to the temporary lambda and be gone after the first
                // suspension.
                [](QPointer<SectionCubit> cubit, DegreeModel s) -> QCoro::Task<> {
                    try {
                        if (cubit) co_await cubit->selectSection(s);
                    } catch (const std::exception& e) {
                        Log::warning(QStringLiteral("[Sections] choix non enregistré: ") + QString::fromUtf8(e.what()));
                    }
                }(m_cubit, section);
            }
            // The dialog closes without waiting for the choice to be saved; a failure there is
            // only logged.
            if (guard) guard->accept();
        },
        {}, [this](const DegreeModel& section) { editFromDialog(section); },
        [this, guard, current](const DegreeModel& section) {
            // The dialog is the context, so the question opens over it and closing it before the
            // answer ends the deletion. On success the dialog closes and the selector opens again
            // with a newly read list.
            deleteSection(QPointer<QWidget>(guard.data()), section, current, [this, guard] {
                if (guard) guard->accept();
                showSectionSelector(currentSection());
            });
        },
        m_deletingIds);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the table, which was created without a parent.
    scroll->setWidget(table);
    layout->addWidget(scroll, 1);
    // Both are set before the wait below, because rebuild() and editFromDialog() reach the open
    // dialog through them.
    m_dialog = dialog;
    m_dialogTable = table;
    co_await Dialogs::open(dialog);
    // Runs once the dialog has closed. Dropping the table here stops rebuild() from updating it.
    if (!self) co_return;
    m_dialogTable = nullptr;
    m_dialogSections.clear();
}

QCoro::Task<> HomeSuperAdminSectionSelector::editFromDialog(DegreeModel section) {
    QPointer self(this);
    // A copy of the pointer, so that the same dialog is shown or closed after the wait even if
    // m_dialog has changed.
    QPointer<QDialog> dialog = m_dialog;
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // The form is a page of the main window: the dialog steps aside while it is open.
    if (dialog) dialog->hide();
    const QVariant saved = co_await nav->pushForResult(new CreateSectionPage(section, std::nullopt));
    // Leaving the form without saving brings the same dialog back; a save closes it and reads the
    // list afresh, since its rows are out of date.
    if (!saved.toBool()) {
        if (dialog) dialog->show();
        co_return;
    }
    if (dialog) dialog->accept();
    if (self) co_await showSectionSelector(currentSection());
}

QCoro::Task<bool> HomeSuperAdminSectionSelector::confirmDeleteSection(DegreeModel section, QWidget* parent) {
    const QString title = QStringLiteral("Supprimer la section");
    const QString question =
        QStringLiteral("Supprimer la section « ") + section.title + QStringLiteral(" » ? Cette action est irréversible.");
    co_return co_await confirmDeletion(parent, title, question);
}

// The operation is tied to the life of context as well as of this widget. current tells whether
// the deleted section is the selected one, and onListChanged may be empty.
QCoro::Task<> HomeSuperAdminSectionSelector::deleteSection(QPointer<QWidget> context, DegreeModel section,
                                                           std::optional<DegreeModel> current,
                                                           std::function<void()> onListChanged) {
    if (m_deleting || m_deletingIds.contains(section.id)) co_return;
    QPointer self(this);
    const bool confirmed = co_await confirmDeleteSection(section, context ? context.data() : this);
    // Nothing has been sent or marked yet, so a refusal or a vanished widget can end here with no
    // flags to reset.
    if (!confirmed || !context || !self) co_return;
    m_deleting = true;
    m_deletingIds.insert(section.id);
    rebuild();
    try {
        DegreesRemoteDataSource source;
        co_await source.deleteDegree(apiIdOf(section));
        if (context && self) {
            // The selection is cleared before onListChanged, whose handler reads currentSection()
            // again. The wait makes a second test of both pointers necessary. A failed request
            // skips all of it and leaves the selection alone.
            if (current && current->routeId() == section.routeId() && m_cubit) co_await m_cubit->clearSection();
            if (context && self) {
                if (onListChanged) onListChanged();
                SnackBar::success(this, QStringLiteral("Section « ") + section.title + QStringLiteral(" » supprimée"));
            }
        }
    } catch (const std::exception& e) {
        if (context && self) SnackBar::error(this, UserFacingError::message(e));
    }
    // Placed after the try block so that success and failure both release the flags; otherwise
    // later deletions would be refused at the first test.
    if (!self) co_return;
    m_deleting = false;
    m_deletingIds.remove(section.id);
    rebuild();
}

QCoro::Task<> HomeSuperAdminSectionSelector::createSection() {
    if (m_loading) co_return;
    QPointer self(this);
    try {
        DegreesRemoteDataSource source;
        const QList<DegreeModel> before = co_await source.getDegrees();
        // The form reports only whether it saved, so the new section is found by comparing route
        // ids before and after. With A and B known, a list of A, C, B gives C.
        QSet<QString> known;
        for (const DegreeModel& s : before) known.insert(s.routeId());
        if (!self) co_return;
        Navigator* nav = Navigator::of(this);
        if (!nav) co_return;
        const QVariant saved =
            co_await nav->pushForResult(new CreateSectionPage(std::nullopt, DegreeModel::suggestedOrderFrom(before)));
        if (!saved.toBool() || !self) co_return;
        const QList<DegreeModel> after = co_await source.getDegrees();
        if (!self) co_return;
        std::optional<DegreeModel> created;
        for (const DegreeModel& s : after)
            if (!known.contains(s.routeId())) {
                created = s;
                break;
            }
        // When no new route id turns up, the user picks from the selector instead.
        if (!created) {
            co_await showSectionSelector(currentSection());
            co_return;
        }
        if (m_cubit) co_await m_cubit->selectSection(*created);
        if (self) SnackBar::show(this, QStringLiteral("Section \"") + created->title + QStringLiteral("\" créée"));
    } catch (const std::exception& e) {
        // The operation ends quietly: nothing was selected.
        Log::warning(QStringLiteral("[Sections] création interrompue: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> HomeSuperAdminSectionSelector::editCurrentSection(DegreeModel current) {
    if (m_loading) co_return;
    QPointer self(this);
    try {
        Navigator* nav = Navigator::of(this);
        if (!nav) co_return;
        const QVariant saved = co_await nav->pushForResult(new CreateSectionPage(current, std::nullopt));
        if (!saved.toBool() || !self) co_return;
        DegreesRemoteDataSource source;
        const QList<DegreeModel> list = co_await source.getDegrees();
        if (!self) co_return;
        // The UUID identifies the section, or the decimal id when it has none: id 12 without a
        // UUID gives "12". The loop applies the same rule to each entry, so both sides compare
        // alike.
        const QString wanted = current.uuid.value_or(QString::number(current.id));
        std::optional<DegreeModel> fresh;
        for (const DegreeModel& s : list)
            if (s.uuid.value_or(QString::number(s.id)) == wanted) {
                fresh = s;
                break;
            }
        // The edited section is not in the new list, so the choice goes back to the user.
        if (!fresh) {
            co_await showSectionSelector(currentSection());
            co_return;
        }
        // The cubit still holds the copy from before the edit; selecting the fresh one brings the
        // new title and code to the row.
        if (m_cubit) co_await m_cubit->selectSection(*fresh);
        if (self) SnackBar::show(this, QStringLiteral("Section \"") + fresh->title + QStringLiteral("\" modifiée"));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[Sections] modification interrompue: ") + QString::fromUtf8(e.what()));
    }
}
