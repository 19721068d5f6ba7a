// The "Bulletin" tab of a student's detail: the report card the server makes, shown in the tab
// and printed or saved from its toolbar, asked when the tab is first shown. Kindergarten students
// get a notice and no request.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/students/data/models/student_model.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QWidget>

#include <optional>

class PdfPreviewPane;
class QPdfDocument;

class StudentBulletinTab : public QWidget {
    Q_OBJECT
public:
    explicit StudentBulletinTab(StudentModel student, QWidget* parent = nullptr);

    // Another student (a different route id) gets a fresh load, or the notice.
    void setStudent(StudentModel student);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<QByteArray>& pdfBytes() const { return m_pdfBytes; }
    QPdfDocument* document() const;

    // The degree of the class of the first active registration (else the first registration).
    std::optional<DegreeModel> studentDegree() const;
    bool isMaternelleBulletinPending() const;
    // "Bulletin <name>.pdf" without \ / : * ? " < > |, or "bulletin_eleve.pdf" for a blank name.
    static QString bulletinPdfFileName(const QString& displayName);

    QCoro::Task<> loadBulletinPdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> printPdf();
    QCoro::Task<> downloadPdf();
    void refresh();

    StudentModel m_student;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<QByteArray> m_pdfBytes;
    int m_loadSeq = 0;
    bool m_started = false;  // a load was asked (first show, retry or refresh)

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QToolButton* m_refreshButton;
    QToolButton* m_printButton;
    QToolButton* m_downloadButton;
    PdfPreviewPane* m_viewer;
};
