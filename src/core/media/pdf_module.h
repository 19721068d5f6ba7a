// What needs Qt Pdf, its widgets, the printer and qpdf: the pages of a PDF on screen, printing a
// PDF and joining PDFs. It lives in the module data/pdf_tools.so, opened on the first preview,
// print or merge, so that start-up loads none of these libraries. The app reaches it through
// PdfModule::instance(); the host's print service opens the same module itself.
#pragma once

#include "core/utils/qt_fwd.h"
#include "platform/library_names.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QPdfDocument;
class QPdfView;

// A view showing the pages of one PDF one under the other, fitted to the width. It is a widget
// owned by its parent; widget() is the view itself.
class PdfPagesView {
public:
    enum class Status { empty, loading, ready, error };

    virtual ~PdfPagesView() = default;
    virtual QWidget* widget() = 0;
    virtual QPdfDocument* document() const = 0;
    virtual QPdfView* view() const = 0;
    virtual Status status() const = 0;
    // Shows `bytes` in place of the document shown; empty bytes show nothing.
    virtual void load(QByteArray bytes) = 0;
};

class PdfModule {
public:
    virtual ~PdfModule() = default;

    // A view under `parent`, never wider than `maxPageWidth` when it is above 0. `statusChanged` is
    // called at each change of the document's status, while the view lives.
    virtual PdfPagesView* createPagesView(int maxPageWidth, std::function<void()> statusChanged, QWidget* parent) = 0;
    // The pages of every document, in order, in one PDF; throws std::runtime_error on a damaged one.
    virtual QByteArray merge(const QList<QByteArray>& documents) = 0;
    // Shows the print dialog and prints the pages; false when cancelled or failed.
    virtual QCoro::Task<bool> print(QWidget* parent, QByteArray pdf, QString jobName) = 0;

    // The module, data/pdf_tools.so opened on the first call; throws std::runtime_error with the
    // French reason when it cannot be used (and tries again at the next call).
    static PdfModule& instance();
    // The module in the library at `path`; throws as instance() does.
    static PdfModule& open(const QString& path);
    // A program that links the module's code itself (the tests) hands it over here; null forgets it.
    static void setBuiltIn(PdfModule* module);

    static constexpr const char* kFileName = LibraryNames::kPdfTools;
    static constexpr char kEntryPoint[] = "veltra_pdf_tools";
};

// The module's one entry point (in data/pdf_tools.so, or linked in by the tests).
extern "C" PdfModule* veltra_pdf_tools();
