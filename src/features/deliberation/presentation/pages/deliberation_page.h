// Menu 37: the staff choose a period or an exam and classes, check each class's grades on the
// server, read each class's deliberation table, and proclaim the classes that passed.
//
// Results belong to the choice they were checked for: changing the target, the period, the exam
// or the classes while a check runs ends that run (its late answers are dropped), so "Valider"
// stays disabled until the new choice has been checked.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"
#include "features/deliberation/domain/class_check_result.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

class NestedBackScope;

class DeliberationPage : public QWidget {
    Q_OBJECT
public:
    explicit DeliberationPage(QWidget* parent = nullptr);
    ~DeliberationPage() override;

    bool isLoading() const { return m_load.loading; }
    bool isChecking() const { return m_checking; }
    bool isProclaiming() const { return m_proclaiming; }
    bool canProclaimRight() const { return m_canProclaim; }
    const QList<ClassRoomModel>& classRooms() const { return m_classRooms; }
    const QList<PeriodModel>& periods() const { return m_periods; }
    const QList<ExamModel>& exams() const { return m_exams; }
    const QSet<qint64>& selectedClassIds() const { return m_selectedClassIds; }
    const QMap<qint64, ClassCheckResult>& results() const { return m_results; }
    const std::optional<ClassCheckResult>& detail() const { return m_detail; }
    const std::optional<QString>& error() const { return m_load.error; }
    const std::optional<QString>& schoolYearId() const { return m_schoolYearId; }

    // Derived from the state on every use.
    QList<ClassRoomModel> selectedClasses() const;
    QList<ClassCheckResult> checkedResults() const;
    bool allSelectedChecked() const;
    int readyCount() const;
    int blockedCount() const;
    bool canProclaimAll() const;
    bool hasTarget() const;

    // The page's own operations (the chips and buttons call them).
    void setTargetType(const QString& targetType);
    void choosePeriod(const PeriodModel& period);
    void chooseExam(const ExamModel& exam);
    void toggleClass(const ClassRoomModel& classRoom, bool selected);
    void selectAllClasses();
    void clearClassSelection();
    QCoro::Task<> runCheck();
    QCoro::Task<> runProclaimReady();
    QCoro::Task<> openClassDetail(ClassCheckResult result);
    QCoro::Task<> bootstrap();

private:
    void clearResults();
    // Ends the check run under way, if any: its later answers no longer count.
    void abandonCheckRun();
    bool handleBack();
    void onDegreeSchoolChanged();

    void buildMainView();
    void refresh();
    void refreshTarget();
    void refreshClasses();
    void refreshResults();
    void refreshActions();
    void showDetail();
    // The class's name among the page's classes (its whole title where two would read the same).
    QString classLabel(const ClassRoomModel& room) const;

    ProclamationsRemoteDataSource m_dataSource;
    QList<ClassRoomModel> m_classRooms;
    QList<PeriodModel> m_periods;
    QList<ExamModel> m_exams;
    std::optional<QString> m_schoolYearId;
    QSet<qint64> m_selectedClassIds;
    QString m_targetType = QStringLiteral("period");
    std::optional<PeriodModel> m_selectedPeriod;
    std::optional<ExamModel> m_selectedExam;
    LoadState m_load;
    bool m_checking = false;
    bool m_proclaiming = false;
    QMap<qint64, ClassCheckResult> m_results;
    std::optional<ClassCheckResult> m_detail;
    bool m_openingDetail = false;
    bool m_canProclaim = false;
    int m_checkRun = 0;   // raised by every start and every end of a check run
    int m_detailSeq = 0;  // the latest opening of a detail
    QStringList m_proclaimFailures;

    NestedBackScope* m_back = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_openingView = nullptr;
    QWidget* m_detailHost = nullptr;
    QPointer<QWidget> m_detailContent;
    QWidget* m_mainView = nullptr;
    QWidget* m_mainScroll = nullptr;
    QStringList m_targetShape;
    QList<qint64> m_classShape;
    QLabel* m_errorLabel = nullptr;
    QWidget* m_targetChips = nullptr;
    QLabel* m_targetCaption = nullptr;
    QWidget* m_itemChips = nullptr;
    QLabel* m_classesCount = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_noneButton = nullptr;
    QLabel* m_noClassesText = nullptr;
    QWidget* m_classChips = nullptr;
    QWidget* m_cards = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_proclaimButton = nullptr;
    QLabel* m_failuresPanel = nullptr;
    QLabel* m_summary = nullptr;
};
