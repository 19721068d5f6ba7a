// The dialog in which the recipients of a new announcement are chosen: the whole programme, its
// sections, classes (search, level and option filter), teachers (search) and students (search,
// filter, sort). Every choice applies at once to the page's selection; "Valider" and the close
// button only close. Long lists are list views over the page's models, so thousands of students
// open and filter at once.
//
// Children: "recipientPickerClose", "recipientPickerLoading", "recipientWholeProgramme",
// "recipientOptionsList", "recipientClassFilter", "recipientClassSearch", "recipientClassList",
// "recipientClassEmpty", "recipientUserSearch", "recipientUserList", "recipientStudentSort",
// "recipientStudentFilter", "recipientStudentSearch", "recipientStudentList",
// "recipientStudentEmpty", "recipientPickerValidate". The filter dialog is "recipientFilterDialog"
// ("recipientFilterLevel", "recipientFilterOption", "recipientFilterReset", "recipientFilterClose");
// the sort dialog "recipientSortDialog" ("recipientSortName", "recipientSortNumber",
// "recipientSortAscending", "recipientSortDescending", "recipientSortReset", "recipientSortClose").
#pragma once

class QFontMetrics;

#include "core/utils/qt_fwd.h"
#include "features/communication_pages/presentation/widgets/announcement_recipients.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

// What the picker shares with its page, which keeps it for its whole life.
struct RecipientPickerState {
    RecipientSelection* selection = nullptr;
    RecipientListModel* options = nullptr;
    RecipientListModel* classRooms = nullptr;
    RecipientListModel* users = nullptr;
    RecipientListModel* students = nullptr;
    QString classSearch;
    QString userSearch;
    QString studentSearch;
    std::optional<qint64> levelId;
    std::optional<qint64> optionId;
    RecipientListModel::Sort studentSort = RecipientListModel::Sort::none;
    bool studentAscending = true;
    QString degreeSchoolTitle;
    QString degreeSchoolId;  // the whole programme's "recipient_id"
};

class AnnouncementRecipientPicker : public QDialog {
    Q_OBJECT
public:
    AnnouncementRecipientPicker(RecipientPickerState* state, QWidget* parent);

    // The dialog's height for a window of that height: 58 %, between 340 and 520 pixels.
    static int heightFor(int windowHeight);
    // How a line's name is drawn in `width` pixels: whole when it fits; else on two lines broken at a
    // blank, the second shortened in its middle if need be, so that a class's letter at the end of
    // its name stays in view.
    static QStringList nameLines(const QString& name, const QFontMetrics& metrics, int width);
    void setLoading(bool loading);
    // After the candidates changed (a load ended).
    void refreshSections();

signals:
    // A line was tapped: the page toggles it and the picker redraws its marks.
    void toggled(QString type, QString id, QString name);

private:
    QCoro::Task<> showFilterDialog(bool students);
    QCoro::Task<> showSortDialog();
    void applyFilters();
    void refreshMarks();
    QListView* listFor(RecipientListModel* model, const QString& objectName, QWidget* parent);
    // The search field over `model`'s list: what is typed filters it and is kept in `*kept` for the
    // picker's next opening.
    QLineEdit* searchField(QString* kept, RecipientListModel* model, const QString& objectName,
                           const QString& placeholder, QWidget* parent);
    void fitList(QListView* list);

    RecipientPickerState* m_state;
    QStackedWidget* m_stack;
    QWidget* m_whole;
    QLabel* m_wholeMark;
    QWidget* m_optionsSection;
    QWidget* m_classSection;
    QWidget* m_userSection;
    QWidget* m_studentSection;
    QListView* m_optionsList;
    QListView* m_classList;
    QListView* m_userList;
    QListView* m_studentList;
    QLabel* m_classEmpty;
    QLabel* m_studentEmpty;
    QLineEdit* m_classSearch;
    QLineEdit* m_userSearch;
    QLineEdit* m_studentSearch;
};
