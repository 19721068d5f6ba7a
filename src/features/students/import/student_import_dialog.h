// The import of many students at once, opened from the students page: loads the import context
// of the selected degree school (its school year and classes), shows the class codes a file may
// use, hands out the CSV or XLSX template and the guide, lets the user pick a file (warning at
// once about unknown class codes), runs the import with a progress bar and shows its summary.
// The students list is refreshed when at least one student was created.
//
// Closing the dialog during an import lets the import finish: its outcome is then told in a snack
// bar on the page, so the user still learns what was created and what failed.
//
// Children: "importLoading", "importError", "importContent", "importSectionLabel",
// "importClassCodes" (chips "classCodeChip"), "importNoClassCodes", "downloadTemplateButton",
// "downloadGuideButton", "pickFileButton", "importProgress", "importProgressText", "importSummary"
// ("importSummaryTitle", "importErrorLine", "importMoreErrors"), "importCloseButton",
// "importRunButton"; the format sheet has "templateCsvEntry" and "templateXlsxEntry".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/students/import/student_import_service.h"
#include "features/students/import/student_import_template.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class DegreeSchoolCubit;
class FlowLayout;
class StudentsCubit;

class StudentImportDialog : public QDialog {
    Q_OBJECT
public:
    StudentImportDialog(DegreeSchoolCubit* degreeSchools, StudentsCubit* students, QWidget* parent = nullptr);
    ~StudentImportDialog() override;

    static constexpr int kMaxErrorLines = 8;
    static constexpr int kMaxLabelLength = 40;  // a student named in a summary line, at most
    static constexpr int kWarningMs = 6000;

    bool isLoading() const { return m_loading; }
    bool isImporting() const { return m_importing; }
    const std::optional<StudentImportResult>& result() const { return m_result; }
    const std::optional<QString>& fileName() const { return m_fileName; }

    // The summary lines as shown, top to bottom.
    static QStringList summaryLines(const StudentImportResult& result);

    QCoro::Task<> pickFile();
    QCoro::Task<> runImport();
    QCoro::Task<> downloadTemplate(StudentImportTemplateFormat format);
    QCoro::Task<> downloadGuide();
    QCoro::Task<> showTemplateFormatChoice();

private:
    QCoro::Task<> loadContext();
    QCoro::Task<> warnIfUnknownClassCodes(QByteArray bytes, QString fileName);
    QCoro::Task<> save(QByteArray bytes, QString extension, QString title, QString name, bool guide);
    void onFinished();
    void refresh();
    void buildValidClassCodesInfo();
    void buildResultSummary();
    // The dialog as tall as what it shows, up to its window's height: the texts and buttons keep
    // their size whatever the summary below them, which scrolls on its own when it is long.
    void fitHeight();
    // The picked file's name cut to the button's width, whole in its tooltip.
    void refreshFileButton();
    // Grown, the dialog stays inside its window.
    void keepInsideWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:

    QPointer<DegreeSchoolCubit> m_degreeSchools;
    QPointer<StudentsCubit> m_students;
    bool m_loading = true;
    bool m_importing = false;
    bool m_closed = false;
    std::optional<QString> m_error;
    std::optional<QString> m_fileName;
    std::optional<QByteArray> m_fileBytes;
    std::optional<StudentImportResult> m_result;
    int m_progressCurrent = 0;
    int m_progressTotal = 0;
    QList<ClassRoomModel> m_classRooms;
    std::optional<SchoolYearModel> m_schoolYear;
    std::optional<DegreeSchoolModel> m_section;
    std::optional<QString> m_sectionId;
    std::optional<QString> m_schoolYearId;

    QStackedWidget* m_pages;
    QScrollArea* m_contentScroll;
    QScrollArea* m_summaryScroll;
    QLabel* m_errorText;
    QLabel* m_sectionLabel;
    QWidget* m_codes;
    FlowLayout* m_codesLayout;
    QLabel* m_noCodes;
    QPushButton* m_templateButton;
    QPushButton* m_guideButton;
    QPushButton* m_fileButton;
    QProgressBar* m_progress;
    QLabel* m_progressText;
    QWidget* m_summary;
    QVBoxLayout* m_summaryLayout;
    QPushButton* m_importButton;
};

// Opens the import dialog above `context` with the degree-school selection and the students list
// found above it, and gives the dialog (it deletes itself once closed and idle).
StudentImportDialog* showStudentImportDialog(QWidget* context);
