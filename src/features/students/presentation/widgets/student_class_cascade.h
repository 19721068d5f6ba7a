// The three chained choices that place a student in a class: a level, an option offered with it,
// then one class of that level and option in the working degree school. Both student forms hold
// one; the few points in which they differ are the `Host` given at construction.
//
// Selections are numeric record ids; UUIDs are worked out only when a request goes out.
//
// Children: rows "cascadeLevelRow", "cascadeOptionRow", "cascadeClassRow" with the combos
// "cascadeLevelCombo", "cascadeOptionCombo", "cascadeClassCombo", "cascadeClassLoading",
// "cascadeEnrolledLabel", "cascadeFilterStatus".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class IdentificationSheetRow;

class StudentClassCascade : public QWidget {
    Q_OBJECT
public:
    enum class Host { createForm, infoTab };

    explicit StudentClassCascade(Host host, QWidget* parent = nullptr);

    // Fetches the filter context of the working degree school (nothing without one).
    QCoro::Task<> loadFormFilterData();
    // Fetches the classes of the selected level and option.
    QCoro::Task<> loadClassRoomsForForm();

    // The working degree school's UUID as the requests send it: the resolved one, else the
    // selection's apiUuid, else its route id; none without a working degree school.
    static QCoro::Task<std::optional<QString>> resolveDegreeSchoolRouteId(QPointer<QWidget> context);

    QList<LevelModel> levelsForForm() const;
    QList<OptionModel> optionsForFormLevel(std::optional<qint64> levelId) const;
    void onFormLevelChanged(std::optional<qint64> levelId);
    void onFormOptionChanged(std::optional<qint64> optionId);
    void onClassRoomChanged(std::optional<qint64> classId);

    // Sets the three selections at once (a student's current class); the class list is left as is.
    void setSelection(std::optional<qint64> level, std::optional<qint64> option, std::optional<qint64> classRoom);
    // The three selections none and the class list empty; levels, options and combinations stay.
    void resetSelection();
    // The host's own busy flag (submitting, saving).
    void setHostBusy(bool busy);
    bool isBusy() const { return m_hostBusy || m_loadingFilters; }

    // "Requis" under each empty row; true when the three are chosen among the offered items.
    bool validate();
    void clearValidation();
    void setRowLabels(const QString& level, const QString& option, const QString& classRoom);

    std::optional<qint64> selectedLevel() const { return m_selectedLevel; }
    std::optional<qint64> selectedOption() const { return m_selectedOption; }
    std::optional<qint64> selectedClass() const { return m_selectedClass; }
    // The selected class in the class list, if it is there.
    std::optional<ClassRoomModel> selectedClassRoom() const;
    const QList<LevelModel>& levels() const { return m_levels; }
    const QList<OptionModel>& options() const { return m_options; }
    const QList<ClassRoomModel>& classRooms() const { return m_classRooms; }
    bool isLoadingFilters() const { return m_loadingFilters; }
    bool isLoadingClasses() const { return m_loadingClasses; }
    std::optional<QString> filterError() const { return m_filterError; }
    // The lists shown are the ones kept on this machine (the server did not answer): they are
    // asked again when it answers.
    bool showsKeptLists() const { return m_filtersFromStore || m_classesFromStore; }

signals:
    void selectionChanged();

private:
    void refresh();
    bool waitsForServer() const;
    void syncServerWait();
    // The server answers again: lists that came from the machine (or did not come) are asked again.
    QCoro::Task<> reloadFromServer();

    Host m_host;
    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    QList<ClassCombinationModel> m_combinations;
    QList<ClassRoomModel> m_classRooms;
    std::optional<qint64> m_selectedLevel;
    std::optional<qint64> m_selectedOption;
    std::optional<qint64> m_selectedClass;
    bool m_loadingFilters = false;
    bool m_loadingClasses = false;
    bool m_filtersFromStore = false;
    bool m_classesFromStore = false;
    bool m_classesFailed = false;
    bool m_hostBusy = false;
    bool m_refreshing = false;
    int m_classRequest = 0;
    std::optional<QString> m_filterError;

    IdentificationSheetRow* m_levelRow;
    IdentificationSheetRow* m_optionRow;
    IdentificationSheetRow* m_classRow;
    QComboBox* m_levelCombo;
    QComboBox* m_optionCombo;
    QComboBox* m_classCombo;
    QStackedWidget* m_classStack;
    QLabel* m_enrolledLabel;
    QLabel* m_filterStatus;
};
