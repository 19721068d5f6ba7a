// The super admin's level-option pairs of the selected section: one row per level, one chip per
// option of the section, a selected chip meaning the level forms classes with that option.
// Changes stay on screen until a level is saved (alone or with every changed level in turn). A
// section change empties the rows at once, so a failed load never shows the previous section's.
//
// Children: "levelOptionsSection", "levelOptionsNoSection", "levelOptionsLoading",
// "levelOptionsError" with "levelOptionsRetry", "levelOptionsEmpty", "levelOptionsHint",
// "levelOptionsSaveAll", "levelOptionsPanel" with per level "levelRow_<n>" ("levelChip_<n>_<m>",
// "levelSave_<n>" or "levelSaving_<n>").
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class SectionCubit;

class LevelClassOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit LevelClassOptionsPage(QWidget* parent = nullptr);
    ~LevelClassOptionsPage() override;

    QCoro::Task<> loadData(bool showLoading = true);
    void toggleOption(const LevelModel& level, const OptionModel& option);
    QCoro::Task<> saveLevel(LevelModel level);
    QCoro::Task<> saveAllDirty();

    const QList<LevelModel>& levels() const { return m_levels; }
    const QList<OptionModel>& options() const { return m_options; }
    QSet<QString> selectedForLevel(const LevelModel& level) const { return m_selections.value(levelKey(level)); }
    bool isDirty(const LevelModel& level) const { return m_dirty.contains(levelKey(level)); }
    int dirtyCount() const { return int(m_dirty.size()); }
    bool isLoading() const { return m_loading; }

    static QString levelKey(const LevelModel& level) { return level.apiRouteId(); }
    static QString optionKey(const OptionModel& option) { return option.apiRouteId(); }
    static QString levelLabel(const LevelModel& level);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QSet<QString> optionKeysOf(const LevelModel& level);
    static QStringList orderedIds(const QSet<QString>& chosen, const QList<OptionModel>& options);
    void initialize();
    void seedSelections();
    void refresh();
    void refreshPanel();

    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    QHash<QString, QSet<QString>> m_selections;
    QSet<QString> m_dirty;
    QHash<QString, EditedRecord> m_edits;  // by level: its options as they were loaded
    QSet<QString> m_saving;
    bool m_loading = false;
    std::optional<QString> m_error;
    int m_loadCounter = 0;
    QPointer<SectionCubit> m_sections;

    QWidget* m_column;
    QLabel* m_sectionLabel;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QPushButton* m_saveAll;
    QWidget* m_panel;
    QVBoxLayout* m_panelLayout;
};
