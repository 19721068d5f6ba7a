// The planner's questions as window-modal dialogs (never a nested event loop): confirmations,
// the "Autre proposition" scope dialog and the generation sheet.
//
// "Autre proposition" children: "otherProposalAll", "otherProposalMissing" (radios),
// "otherProposalClassList" with one "otherProposalClass" tick box per class, "otherProposalCancel",
// "otherProposalGenerate".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable_planner/presentation/state/planner_prompts.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>

class PlannerDialogPrompts : public PlannerPrompts {
public:
    // Dialogs open over `context`'s window.
    explicit PlannerDialogPrompts(QWidget* context) : m_context(context) {}

    QCoro::Task<bool> confirm(QString title, QString text, QString acceptLabel) override;
    QCoro::Task<std::optional<PlannerProposalScope>> askProposalScope(
        QList<ClassRoomModel> classesWithoutTimetable) override;
    QCoro::Task<std::optional<TimetableGenerationSheetResult>> showGenerationProgress(
        SchedulesRemoteDataSource dataSource, TimetableGenerationStatus status) override;

private:
    QPointer<QWidget> m_context;
};

class ProposalScopeChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ProposalScopeChoiceDialog(QList<ClassRoomModel> classesWithoutTimetable, QWidget* parent = nullptr);

    PlannerProposalScope result() const;

private:
    void refresh();

    QList<ClassRoomModel> m_classes;
    bool m_allClasses;
    QList<qint64> m_ticked;
    QRadioButton* m_all;
    QRadioButton* m_missing;
    QList<QCheckBox*> m_boxes;
    QPushButton* m_generate;
};
