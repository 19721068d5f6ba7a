/*
 * Edits which options each level of the selected section allows: one row per level, one chip per
 * option, saved row by row or all together. loadData() fetches levels and options, and
 * seedSelections() derives from them the ticked sets and the baselines that saves are compared
 * with. A click changes m_selections and marks the level in m_dirty; saveLevel() sends the set and
 * takes the server's reply as the new state. These maps and sets share the key given by
 * levelKey(). Each change ends in refresh(), which picks the stack page and rebuilds the rows.
 */
#include "features/academic_pages/presentation/pages/level_class_options_page.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/utils/degree_structure.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"
#include "features/academic_pages/presentation/widgets/centred_column.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/utils/api_id.h"
#include "core/network/api_exception.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/chip.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace CataloguePageParts;

namespace {

// Indexes into m_stack, so the order must match the order in which the constructor adds the pages.
enum StackIndex { kNoSection, kLoading, kError, kEmpty, kPanel };

// A window of 1200 px gives a column of 720, one of 800 gives 640, and one below 700 gives Qt's
// own maximum, meaning no limit.
int columnWidth(int windowWidth) {
    if (windowWidth >= 1100) return 720;
    if (windowWidth >= 700) return 640;
    return QWIDGETSIZE_MAX;
}

QString chipLabel(const OptionModel& option) {
    // Trimmed first, so an abbreviation made of spaces counts as none and the title is shown.
    const QString abbreviation = option.abbreviation.value_or(QString()).trimmed();
    return abbreviation.isEmpty() ? option.title : abbreviation;
}

}  // namespace

LevelClassOptionsPage::LevelClassOptionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("levelClassOptionsPage"));
    const CentredColumn frame = CentredColumn::build(this);
    m_column = frame.column;
    QVBoxLayout* column = frame.layout;
    auto* heading = new QLabel(QStringLiteral("Classes (niveau-option)"), m_column);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    m_sectionLabel = plainLabel(QStringLiteral("levelOptionsSection"), m_column);
    column->addWidget(m_sectionLabel);

    m_stack = new QStackedWidget(m_column);
    QLabel* noSection = plainLabel(QStringLiteral("levelOptionsNoSection"), m_stack);
    noSection->setText(QStringLiteral("Sélectionnez une section pour gérer les associations niveau ↔ option."));
    noSection->setAlignment(Qt::AlignCenter);
    noSection->setStyleSheet(QStringLiteral("QLabel { color: #FF9800; }"));
    m_stack->addWidget(noSection);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("levelOptionsLoading"));
    m_stack->addWidget(loading);
    const ErrorState error =
        errorState(QStringLiteral("levelOptionsError"), QStringLiteral("levelOptionsRetry"), m_stack);
    m_errorLabel = error.message;
    m_stack->addWidget(error.widget);
    connect(error.retry, &QPushButton::clicked, this, [this] { loadData(); });
    m_emptyLabel = plainLabel(QStringLiteral("levelOptionsEmpty"), m_stack);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_emptyLabel);

    auto* body = new QWidget(m_stack);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* hint = plainLabel(QStringLiteral("levelOptionsHint"), body);
    hint->setText(QStringLiteral(
        "Activez les options pour chaque niveau. Seules ces combinaisons apparaissent dans le filtre Classe."));
    bodyLayout->addWidget(hint);
    m_saveAll = new QPushButton(AppIcons::icon(QStringLiteral("save")), QString(), body);
    m_saveAll->setObjectName(QStringLiteral("levelOptionsSaveAll"));
    m_saveAll->setFlat(true);
    bodyLayout->addWidget(m_saveAll, 0, Qt::AlignRight);
    connect(m_saveAll, &QPushButton::clicked, this, [this] { saveAllDirty(); });
    m_panel = new QFrame(body);
    m_panel->setObjectName(QStringLiteral("levelOptionsPanel"));
    static_cast<QFrame*>(m_panel)->setFrameShape(QFrame::StyledPanel);
    m_panelLayout = new QVBoxLayout(m_panel);
    bodyLayout->addWidget(m_panel);
    m_stack->addWidget(body);
    column->addWidget(m_stack);
    column->addStretch(1);

    // Pulling to refresh loads without the loading state, so the rows stay on screen meanwhile.
    frame.addRefreshArea(
        QStringLiteral("levelOptionsScroll"), [this]() -> QCoro::Task<> { co_await loadData(false); }, this);
    // Levels and options changed elsewhere show here, unless the user is choosing options (the
    // choices not saved yet are kept).
    new ChangeFollower(m_stack, {ApiEndpoints::levels(), ApiEndpoints::options()}, [this] {
        if (m_dirty.isEmpty()) loadData(false);
    });
    refresh();
    // Runs from the event loop after the constructor has returned, so the section lookup, which
    // starts from this widget, can find the page already placed in its parents.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

LevelClassOptionsPage::~LevelClassOptionsPage() = default;

void LevelClassOptionsPage::initialize() {
    m_sections = Scope::of<SectionCubit>(this);
    loadData();
    // Without a section source the load above has already settled on the "no section" page, and
    // there is nothing to follow.
    if (!m_sections) return;
    connect(m_sections, &SectionCubit::changed, this, [this] {
        // The previous section's rows must not stand under the new section's title.
        m_levels.clear();
        m_options.clear();
        m_selections.clear();
        m_dirty.clear();
        // With m_levels empty, refresh() shows the loading page instead of the panel. The call
        // also raises m_loadCounter, so an answer still on its way for the previous section is
        // dropped.
        loadData();
    });
}

void LevelClassOptionsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measured on the window, not on this widget, whose own width may be smaller.
    m_column->setMaximumWidth(columnWidth(int(ResponsiveHelper::windowWidth(this))));
}

QString LevelClassOptionsPage::levelLabel(const LevelModel& level) {
    const QString abbreviation = level.abbreviation.value_or(QString()).trimmed();
    return !abbreviation.isEmpty() && abbreviation != level.title ? abbreviation : level.title;
}

// Fetches the section's structure and replaces levels, options and selections together. Each call
// takes a number, and after the wait it goes on only if that number is still the latest: if load 1
// is pending when load 2 starts, the counter is 2 and the answer to load 1 is ignored, whether it
// succeeded or failed.
QCoro::Task<> LevelClassOptionsPage::loadData(bool showLoading) {
    // The page may be destroyed while the request is pending; the pointer then reads null and no
    // member may be touched.
    QPointer self(this);
    const int request = ++m_loadCounter;
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    // The counter has already moved, so a pending load cannot fill the page again after this
    // clearing.
    if (!section) {
        m_levels.clear();
        m_options.clear();
        m_selections.clear();
        m_dirty.clear();
        m_loading = false;
        m_error.reset();
        refresh();
        co_return;
    }
    // A silent load leaves the rows alone. If it fails, m_error is set, but refresh() shows the
    // error only when there are no levels, so existing rows stay.
    if (showLoading) {
        m_loading = true;
        m_error.reset();
        refresh();
    }
    const QString degreeId = section->apiRouteId();
    try {
        const std::optional<QString> levelRelations = QStringLiteral("degree,options");
        DegreeStructure structure = co_await DegreeStructure::load(degreeId, levelRelations);
        if (!self || request != m_loadCounter) co_return;
        QList<LevelModel>& levels = structure.levels;
        QList<OptionModel>& options = structure.options;
        // Stable, so levels that compare equal keep the order in which they were received.
        std::stable_sort(levels.begin(), levels.end(),
                         [](const LevelModel& a, const LevelModel& b) { return LevelModel::compareByOrder(a, b) < 0; });
        std::stable_sort(options.begin(), options.end(), [](const OptionModel& a, const OptionModel& b) {
            return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
        });
        m_levels = std::move(levels);
        m_options = std::move(options);
        // Needs both lists in place, since it reads m_levels and orders ids by m_options. It also
        // drops unsaved choices, which is why the change follower skips its load while m_dirty is
        // not empty.
        seedSelections();
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    refresh();
}

// Resets the three maps and sets from the loaded levels, so that nothing is dirty and each level
// has a selection and a baseline under the same key.
void LevelClassOptionsPage::seedSelections() {
    m_selections.clear();
    m_dirty.clear();
    m_edits.clear();
    for (const LevelModel& level : m_levels) {
        const QSet<QString> keys = optionKeysOf(level);
        m_selections.insert(levelKey(level), keys);
        // What a save of this level compares with: its options as they were loaded.
        EditedRecord edit({{QStringLiteral("option_ids"), QStringLiteral("Options")}});
        // The baseline is built with the same function and the same id order as the body sent on
        // save, so equal sets give equal bodies.
        edit.load(LevelsRemoteDataSource::levelOptionsBody(orderedIds(keys, m_options)), level.updatedAt);
        m_edits.insert(levelKey(level), edit);
    }
}

// Uses the nested options when there are some, and falls back to the plain id list when they are
// absent or empty.
QSet<QString> LevelClassOptionsPage::optionKeysOf(const LevelModel& level) {
    QSet<QString> keys;
    if (level.options && !level.options->isEmpty()) {
        for (const OptionModel& o : *level.options) keys.insert(optionKey(o));
    } else {
        for (const QString& id : level.optionIds) keys.insert(id);
    }
    return keys;
}

// With options listed as A, B, C and a chosen set of C, X, A, the result is A, C, X. Ids that
// match no listed option are kept at the end, sorted, so saving does not silently remove them.
QStringList LevelClassOptionsPage::orderedIds(const QSet<QString>& chosen, const QList<OptionModel>& options) {
    // In the order the options are listed, so the request does not depend on a hash's order.
    QStringList ids;
    for (const OptionModel& o : options)
        if (chosen.contains(optionKey(o))) ids << optionKey(o);
    QStringList rest;
    for (const QString& id : chosen)
        if (!ids.contains(id)) rest << id;
    rest.sort();
    return ids + rest;
}

void LevelClassOptionsPage::toggleOption(const LevelModel& level, const OptionModel& option) {
    const QString key = levelKey(level);
    // The reply to a running save replaces this level's selection, so a click made meanwhile would
    // be lost.
    if (m_saving.contains(key)) return;
    QSet<QString> set = m_selections.value(key);
    const QString optionId = optionKey(option);
    if (set.contains(optionId))
        set.remove(optionId);
    else
        set.insert(optionId);
    m_selections.insert(key, set);
    // The level stays marked even if a second click restores the original set. saveLevel() then
    // finds no difference and clears the mark without writing.
    m_dirty.insert(key);
    refresh();
}

// Takes the level by value, since m_levels may be replaced while the coroutine waits. The ids sent
// come from m_selections, not from this copy, which supplies the key and the label.
QCoro::Task<> LevelClassOptionsPage::saveLevel(LevelModel level) {
    const QString key = levelKey(level);
    if (m_saving.contains(key)) co_return;
    QPointer self(this);
    // Set before the first wait, so a second call for the same level returns at once, and the
    // refresh shows the spinner and disables the chips. Every way out on a living page must remove
    // the key, or the row would stay locked.
    m_saving.insert(key);
    refresh();
    const QString label = levelLabel(level);
    const QStringList ids = orderedIds(m_selections.value(key), m_options);
    try {
        const LevelsRemoteDataSource remote;
        // Only a set the person changed goes, checked against the level's options as the server
        // holds them now.
        const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
        const QString degreeId = section ? section->apiRouteId() : QString();
        // Loads the section's structure again and returns this level's current options and update
        // time. The option list is captured by copy, so both sides are ordered alike even if the
        // page reloads meanwhile. A level that has disappeared throws, and the catch below reports
        // it.
        const EditedRecord::Reread reread = [degreeId, key, options = m_options]() -> QCoro::Task<EditedRecord::Snapshot> {
            const std::optional<QString> relations = QStringLiteral("degree,options");
            const DegreeStructure structure = co_await DegreeStructure::load(degreeId, relations);
            for (const LevelModel& now : structure.levels)
                if (levelKey(now) == key)
                    co_return EditedRecord::snapshot(LevelsRemoteDataSource::levelOptionsBody(orderedIds(optionKeysOf(now), options)),
                                                     now.updatedAt);
            throw ApiException(QStringLiteral("Ce niveau n'existe plus"));
        };
        const QString url = ApiEndpoints::syncLevelOptions(ApiId::normalize(key));
        const JsonObject mine = LevelsRemoteDataSource::levelOptionsBody(ids);
        // A copy, because seedSelections() can clear m_edits during the wait.
        const EditedRecord edit = m_edits.value(key);
        const std::optional<JsonObject> body = co_await edit.check(this, url, mine, reread);
        if (!self) co_return;
        if (!body || !body->contains("option_ids")) {
            // Back to the page, or the options are those the level has: nothing to write.
            m_saving.remove(key);
            // An empty result means the person went back, so the choices remain unsaved and
            // marked. A body without "option_ids" means nothing differs, so the mark goes.
            if (body) m_dirty.remove(key);
            refresh();
            co_return;
        }
        const LevelModel saved = co_await remote.syncLevelOptionsBody(key, *body);
        if (!self) co_return;
        for (LevelModel& l : m_levels) {
            if (levelKey(l) != key) continue;
            // The reply replaces the loaded level, with the degree that level already had passed
            // along.
            l = saved.copyWith(l.degree);
            break;
        }
        QSet<QString> keys(saved.optionIds.begin(), saved.optionIds.end());
        // A list of options in the reply wins over its plain ids even when empty, in which case no
        // chip stays ticked. This differs from optionKeysOf(), which turns to the ids for an empty
        // list.
        if (saved.options) {
            keys.clear();
            for (const OptionModel& o : *saved.options) keys.insert(optionKey(o));
        }
        m_selections.insert(key, keys);
        // Moves the baseline to what was just saved, so the next save is compared with this state
        // and not with the first load.
        m_edits[key].load(LevelsRemoteDataSource::levelOptionsBody(orderedIds(keys, m_options)), saved.updatedAt);
        m_dirty.remove(key);
        m_saving.remove(key);
        refresh();
        SnackBar::success(this, QStringLiteral("« ") + label + QStringLiteral(" » enregistré"), 2000);
        co_return;
    } catch (...) {
        if (!self) co_return;
        // The selection and the dirty mark are left as they were, so the person can try again.
        m_saving.remove(key);
        refresh();
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> LevelClassOptionsPage::saveAllDirty() {
    QPointer self(this);
    // The levels are gathered first, because each save changes m_dirty and may replace entries of
    // m_levels.
    QList<LevelModel> dirty;
    for (const LevelModel& level : m_levels)
        if (m_dirty.contains(levelKey(level))) dirty << level;
    for (const LevelModel& level : dirty) {
        // One at a time. saveLevel() handles its own errors, so a failed level does not stop those
        // after it, and a level already being saved returns at once.
        co_await saveLevel(level);
        if (!self) co_return;
    }
}

// The order of the tests decides the page: no section first, then loading and error, which count
// only while there are no levels, then the empty texts, and the rows last.
void LevelClassOptionsPage::refresh() {
    const std::optional<DegreeModel> section = m_sections ? m_sections->state() : std::nullopt;
    m_sectionLabel->setText(section ? section->title : QStringLiteral("—"));
    if (!section) {
        m_stack->setCurrentIndex(kNoSection);
        return;
    }
    if (m_loading && m_levels.isEmpty()) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    if (m_error && m_levels.isEmpty()) {
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentIndex(kError);
        return;
    }
    if (m_options.isEmpty() || m_levels.isEmpty()) {
        // When both lists are empty, the message about options is the one shown.
        m_emptyLabel->setText(m_options.isEmpty() ? QStringLiteral("Aucune option pour cette section.")
                                                  : QStringLiteral("Aucun niveau pour cette section."));
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    m_saveAll->setVisible(!m_dirty.isEmpty());
    m_saveAll->setText(QStringLiteral("Tout enregistrer (%1)").arg(m_dirty.size()));
    refreshPanel();
    m_stack->setCurrentIndex(kPanel);
}

void LevelClassOptionsPage::refreshPanel() {
    // A chip being clicked may be the sender.
    LayoutClearing::hideAndDeleteLater(m_panelLayout);
    // 56 px, widened to the longest word of a label so no word is cut.
    int labelWidth = 56;
    {
        QFont semi = font();
        semi.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(semi);
        for (const LevelModel& level : m_levels)
            for (const QString& word : levelLabel(level).split(u' ', Qt::SkipEmptyParts))
                labelWidth = std::max(labelWidth, metrics.horizontalAdvance(word) + 4);
        labelWidth = std::min(labelWidth, 160);
    }
    auto* header = new QWidget(m_panel);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* levelHead = new QLabel(QStringLiteral("Niveau"), header);
    // The heading and the row labels share one fixed width, so the two columns line up.
    levelHead->setFixedWidth(labelWidth);
    headerRow->addWidget(levelHead);
    headerRow->addWidget(new QLabel(QStringLiteral("Options autorisées"), header), 1);
    m_panelLayout->addWidget(header);
    const QColor primary = AppTheme::current().primary;
    for (int n = 0; n < m_levels.size(); ++n) {
        const LevelModel& level = m_levels[n];
        const QString key = levelKey(level);
        auto* line = new QFrame(m_panel);
        line->setFrameShape(QFrame::HLine);
        m_panelLayout->addWidget(line);
        auto* row = new QWidget(m_panel);
        row->setObjectName(QStringLiteral("levelRow_%1").arg(n + 1));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* label = plainLabel(QStringLiteral("levelLabel"), row);
        label->setText(levelLabel(level));
        label->setFixedWidth(labelWidth);
        // Room for two lines of text plus 2 px: a line spacing of 16 gives at most 34.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        QFont semi = label->font();
        semi.setWeight(QFont::DemiBold);
        label->setFont(semi);
        rowLayout->addWidget(label, 0, Qt::AlignTop);
        auto* chips = new QWidget(row);
        auto* flow = new FlowLayout(chips);
        const bool saving = m_saving.contains(key);
        const QSet<QString> chosen = m_selections.value(key);
        for (int m = 0; m < m_options.size(); ++m) {
            const OptionModel& option = m_options[m];
            auto* chip = new Chip(chipLabel(option), true, chips);
            chip->setObjectName(QStringLiteral("levelChip_%1_%2").arg(n + 1).arg(m + 1));
            chip->setChecked(chosen.contains(optionKey(option)));
            // Matches the check in toggleOption(): a level being saved takes no clicks.
            chip->setEnabled(!saving);
            // Level and option are captured by copy, since the references point into lists that a
            // reload can replace before the delayed call runs.
            connect(chip, &Chip::clicked, this, [this, level, option] {
                // The rows are rebuilt: leave the chip's own click first.
                QTimer::singleShot(0, this, [this, level, option] { toggleOption(level, option); });
            });
            flow->addWidget(chip);
        }
        rowLayout->addWidget(chips, 1);
        // The spinner takes the place of the save button until the save ends and the rows are
        // rebuilt.
        if (saving) {
            auto* spinner = new CircularSpinner(18, 2, row);
            spinner->setObjectName(QStringLiteral("levelSaving_%1").arg(n + 1));
            rowLayout->addWidget(spinner, 0, Qt::AlignTop);
        } else {
            auto* save = new QToolButton(row);
            save->setObjectName(QStringLiteral("levelSave_%1").arg(n + 1));
            const bool dirty = m_dirty.contains(key);
            save->setIcon(AppIcons::icon(QStringLiteral("save"), dirty ? primary : QColor(Qt::gray)));
            save->setToolTip(dirty ? QStringLiteral("Enregistrer") : QStringLiteral("Enregistré"));
            save->setAutoRaise(true);
            // A level without changes has nothing to send, so its button is grey and inactive.
            save->setEnabled(dirty);
            connect(save, &QToolButton::clicked, this, [this, level] { saveLevel(level); });
            rowLayout->addWidget(save, 0, Qt::AlignTop);
        }
        m_panelLayout->addWidget(row);
    }
}
