// "Planification horaire": the scope the planner opens on, a level and an option of that level or
// every class of the section, and a shortcut to the teachers' priority. It loads nothing.
//
// Children: "proposalScopeNote", "proposalScopeAll" (the switch), "proposalScopeLevel" and
// "proposalScopeOption" (QComboBox, item data the local id; the first item is the empty choice),
// "proposalScopePriority", "proposalScopeCancel", "proposalScopeContinue".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class ProposalLevelOptionDialog : public QDialog {
    Q_OBJECT
public:
    enum class Answer { none, priority, all, scope };

    struct Options {
        QList<LevelModel> levels;
        // The options offered for a level.
        std::function<QList<OptionModel>(qint64 levelId)> optionsForLevel;
        std::optional<qint64> initialLevelId;
        std::optional<qint64> initialOptionId;
    };

    explicit ProposalLevelOptionDialog(Options options, QWidget* parent = nullptr);

    Answer answer() const { return m_answer; }
    bool allClasses() const { return m_allClasses; }
    std::optional<qint64> levelId() const { return m_levelId; }
    std::optional<qint64> optionId() const { return m_optionId; }

private:
    void refresh();
    QList<OptionModel> optionItems() const;

    Options m_options;
    Answer m_answer = Answer::none;
    bool m_allClasses = true;
    std::optional<qint64> m_levelId;
    std::optional<qint64> m_optionId;
    QCheckBox* m_all;
    QComboBox* m_level;
    QComboBox* m_option;
    QPushButton* m_continue;
    bool m_updating = false;
};
