/*
 * Shows PDF bytes as a dialog or as a page, both built from the same two helpers: previewBar makes
 * the title row with its buttons, and addPane puts the document below it and wires the buttons to
 * the print and download actions. The button handlers read the content held by the dialog or page
 * when they are clicked. The static show opens the dialog and suspends its coroutine until the
 * dialog is closed or destroyed. The waiting box works apart from this: showPreparing opens it and
 * hidePreparing finds it again by object name, so a caller has to pair the two.
 */
#include "core/media/app_pdf_preview_page.h"

#include "core/media/pdf_preview_actions.h"
#include "core/media/pdf_preview_pane.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <coroutine>

namespace {

// The only link between the two halves of the waiting box: no pointer to it is kept, so
// hidePreparing searches for this object name.
constexpr char kPreparingName[] = "pdfPreparingDialog";

// One line of text cut with an ellipsis when the header is too narrow.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A minimum width of 0 lets the layout squeeze the title below its text width; with QLabel's
    // own hint a long title would force the whole window wider.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // The cut is made at each paint and text() keeps the full title, so widening the window brings
    // the hidden words back.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        p.drawText(contentsRect(), int(Qt::AlignVCenter | Qt::AlignLeft), shown);
    }
};

// The app's own icons: a desktop without an icon theme (a bare X server) drew text glyphs instead.
QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(AppIcons::icon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

// A bar in `frame`: the title, cut to fit, then the print and download buttons; the caller may add
// more buttons after them. Only the print button's tip differs between the dialog and the page.
struct PreviewBar {
    // The pointers are borrowed: all four objects belong to the frame through Qt parenting. `row`
    // is handed out so that a caller can append buttons.
    QHBoxLayout* row;
    ElidedLabel* title;
    QToolButton* print;
    QToolButton* download;
};

PreviewBar previewBar(QFrame* frame, const QString& title, const QString& titleName, const QString& printTip) {
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 8, 8, 8);
    auto* titleLabel = new ElidedLabel(title, frame);
    titleLabel->setObjectName(titleName);
    // With stretch 1 the title takes all the spare width, which pushes the buttons to the right
    // edge.
    row->addWidget(titleLabel, 1);
    const PreviewBar bar{row, titleLabel,
                         iconButton(QStringLiteral("pdfPreviewPrintButton"), QStringLiteral("print"), printTip, frame),
                         iconButton(QStringLiteral("pdfPreviewDownloadButton"), QStringLiteral("download"),
                                    QStringLiteral("Télécharger"), frame)};
    row->addWidget(bar.print);
    row->addWidget(bar.download);
    return bar;
}

// The waiting box: a card in the middle of the window, behind it the window dimmed to 54 %.
class PreparingBox : public QDialog {
public:
    PreparingBox(QWidget* window, const QString& text) : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint) {
        setObjectName(QLatin1String(kPreparingName));
        // Needed for the half-transparent fill in paintEvent: without it the area around the card
        // would be opaque and hide the window behind.
        setAttribute(Qt::WA_TranslucentBackground);
        auto* outer = new QVBoxLayout(this);
        // Keeps the card at its preferred size in the middle; otherwise it would stretch over the
        // whole box, which is as large as the window.
        outer->setAlignment(Qt::AlignCenter);
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("pdfPreparingCard"));
        card->setProperty("card", true);
        // The selector names the card because QLabel is a QFrame too, and a plain QFrame rule
        // would also round the labels inside.
        card->setStyleSheet(QStringLiteral("QFrame#pdfPreparingCard { border-radius: 16px; }"));
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(28, 24, 28, 24);
        layout->setSpacing(12);
        layout->addWidget(new CircularSpinner(36, 3, card), 0, Qt::AlignHCenter);
        auto* title = new QLabel(text, card);
        title->setObjectName(QStringLiteral("pdfPreparingTitle"));
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        auto* hint = new QLabel(QStringLiteral("Veuillez patienter"), card);
        hint->setObjectName(QStringLiteral("pdfPreparingHint"));
        hint->setAlignment(Qt::AlignCenter);
        QColor faded = AppTheme::current().bodyText;
        faded.setAlphaF(0.65);
        hint->setStyleSheet(QStringLiteral("font-size: 13px; color: rgba(%1,%2,%3,0.65);")
                                .arg(faded.red())
                                .arg(faded.green())
                                .arg(faded.blue()));
        layout->addWidget(title);
        layout->addWidget(hint);
        outer->addWidget(card);
        // Taken once, at construction. Without a window the box keeps the size its layout asks
        // for.
        if (window) setGeometry(window->geometry());
    }

    // Neither Escape nor the back action closes it: only hidePreparing does.
    void reject() override {}

protected:
    // Alpha 138 of 255 is the 54 %.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138)); }
};

// Waits until the dialog is closed or destroyed. The awaiter is a named local: GCC 12 destroys an
// awaiter written as a temporary inside co_await twice (and with it the QPointer it holds).
struct ClosedAwaiter {
    QPointer<QDialog> dialog;
    QMetaObject::Connection finished;
    QMetaObject::Connection destroyed;

    // A dialog that is gone or already hidden must not be waited for: its finished signal may have
    // passed, and the coroutine would then never resume.
    bool await_ready() const { return dialog.isNull() || !dialog->isVisible(); }
    // Closing and destruction can both happen to one dialog, but a coroutine handle may be resumed
    // only once per suspension. So whichever signal comes first cuts both connections before it
    // resumes. Capturing `this` works because the awaiter sits in the suspended coroutine's frame
    // and does not move.
    void await_suspend(std::coroutine_handle<> h) {
        finished = QObject::connect(dialog.data(), &QDialog::finished, QCoreApplication::instance(), [this, h] {
            QObject::disconnect(finished);
            QObject::disconnect(destroyed);
            h.resume();
        });
        // Never resume inside the dialog's destructor (nor its window's): from the event loop instead.
        destroyed = QObject::connect(dialog.data(), &QObject::destroyed, QCoreApplication::instance(), [this, h] {
            QObject::disconnect(finished);
            QObject::disconnect(destroyed);
            // Captures only the handle; when it runs, the dialog's destructor has finished and the
            // QPointer in openAndWait is null.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const {}
};

// Takes over the deletion of `dialog`. open() returns at once, unlike exec(), so no nested event
// loop runs while the coroutine is suspended.
QCoro::Task<> openAndWait(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    ClosedAwaiter awaiter{guard, {}, {}};
    co_await awaiter;
    // After a normal close this still runs inside the dialog's finished signal, so the deletion is
    // left to the event loop. The guard is null when the dialog was destroyed while waiting, for
    // example together with its parent window.
    if (guard) guard->deleteLater();
}

// The document under the bar of `owner`, whose print and download buttons act on `content` (a
// member of `owner`, so it lives as long as the buttons).
PdfPreviewPane* addPane(QWidget* owner, QVBoxLayout* layout, const PdfPreviewContent& content, int maxPageWidth,
                        QToolButton* print, QToolButton* download) {
    auto* pane = new PdfPreviewPane(content.bytes, maxPageWidth, owner);
    layout->addWidget(pane, 1);
    // Capturing `content` by reference binds to the owner's member, not to this function's
    // parameter, so it stays valid after addPane returns. With `owner` as context, the connection
    // ends when the owner is destroyed.
    QObject::connect(print, &QToolButton::clicked, owner, [owner, &content] {
        PdfPreviewActions::printPdf(owner, content.fileName, content.pageFormat, content.bytes);
    });
    QObject::connect(download, &QToolButton::clicked, owner, [owner, &content] {
        PdfPreviewActions::downloadPdf(owner, content.title, content.fileName, content.bytes);
    });
    return pane;
}

}  // namespace

// The parameters are moved into m_content, so the body has to read the title and format from
// there.
AppPdfPreviewDialog::AppPdfPreviewDialog(QString title, QString fileName, QByteArray bytes, PdfPageFormat pageFormat,
                                         QWidget* parent)
    : QDialog(parent), m_content{std::move(title), std::move(fileName), std::move(bytes), pageFormat} {
    setObjectName(QStringLiteral("pdfPreviewDialog"));
    setWindowTitle(m_content.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("pdfPreviewHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#pdfPreviewHeader { background: %1; }")
                              .arg(AppTheme::current().surface.name(QColor::HexRgb)));
    const PreviewBar bar =
        previewBar(header, m_content.title, QStringLiteral("pdfPreviewTitle"), QStringLiteral("Imprimer"));
    bar.title->setTextFormat(Qt::PlainText);
    bar.title->setProperty("role", "titleMedium");
    bar.title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* close = iconButton(QStringLiteral("pdfPreviewCloseButton"), QStringLiteral("close"), QStringLiteral("Fermer"), header);
    bar.row->addWidget(close);
    layout->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("pdfPreviewDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::current().divider.name(QColor::HexRgb)));
    layout->addWidget(divider);

    m_pane = addPane(this, layout, m_content, 480, bar.print, bar.download);
    // reject() emits finished, which is what ends the wait in the static show.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    // Sized for the parent's screen, else the primary one; 1280 x 720 is assumed when there is no
    // screen at all.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1280, 720);
    resize(preferredSize(m_content.pageFormat, screenSize));
}

// Each side is a share of the screen up to a fixed cap, with fractions cut off. On 1280 x 720 an
// A4 preview gets 520 (cap, below 1177) by 633 (88 % of 720); a receipt gets 340 by 640, both
// caps, as 90 % of 720 is 648.
QSize AppPdfPreviewDialog::preferredSize(const PdfPageFormat& pageFormat, QSize screenSize) {
    const double w = screenSize.width();
    const double h = screenSize.height();
    if (pageFormat.isReceipt()) return {int(std::min(w * 0.92, 340.0)), int(std::min(h * 0.90, 640.0))};
    return {int(std::min(w * 0.92, 520.0)), int(std::min(h * 0.88, 760.0))};
}

QPdfDocument* AppPdfPreviewDialog::document() const { return m_pane->document(); }
QPdfView* AppPdfPreviewDialog::view() const { return m_pane->view(); }

// With a null context the dialog has no parent and opens as a window of its own. openAndWait
// deletes it, so nothing is left for the caller to free.
QCoro::Task<> AppPdfPreviewDialog::show(QWidget* context, QString fileName, QByteArray bytes, QString title,
                                        PdfPageFormat pageFormat) {
    auto* dialog = new AppPdfPreviewDialog(std::move(title), std::move(fileName), std::move(bytes), pageFormat,
                                           context ? context->window() : nullptr);
    co_await openAndWait(dialog);
}

// Without a context no box opens and the task ends without any delay.
QCoro::Task<> AppPdfPreviewDialog::showPreparing(QWidget* context, QString text) {
    if (!context) co_return;
    auto* box = new PreparingBox(context->window(), text);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    // Two frames and a little more, so the box is on screen before the caller's heavy work starts.
    using namespace std::chrono_literals;
    // Each sleep returns to the event loop, which does the painting; together they take about 112
    // ms. Neither the box nor the context is touched afterwards, so both may go away meanwhile.
    co_await QCoro::sleepFor(16ms);
    co_await QCoro::sleepFor(16ms);
    co_await QCoro::sleepFor(80ms);
}

void AppPdfPreviewDialog::hidePreparing(QWidget* context) {
    if (!context) return;
    QWidget* window = context->window();
    // The box is a child of the window, unless the context is the box itself.
    auto* box = window->objectName() == QLatin1String(kPreparingName)
                    ? qobject_cast<QDialog*>(window)
                    : window->findChild<QDialog*>(QLatin1String(kPreparingName), Qt::FindDirectChildrenOnly);
    if (!box) return;
    // deleteLater leaves the box a child of the window until the event loop runs. Clearing the
    // name first keeps a later hidePreparing from finding this closed box instead of a new one.
    box->setObjectName(QString());
    // done() is called directly because the box overrides reject() to do nothing.
    box->done(QDialog::Accepted);
    box->deleteLater();
}

// Differs from the dialog in having no close button and choosing no size: both are left to whoever
// holds the page.
AppPdfPreviewPage::AppPdfPreviewPage(QString title, QString fileName, QByteArray bytes, PdfPageFormat pageFormat,
                                     QWidget* parent)
    : QWidget(parent), m_content{std::move(title), std::move(fileName), std::move(bytes), pageFormat} {
    setObjectName(QStringLiteral("pdfPreviewPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    const PreviewBar bar =
        previewBar(appBar, m_content.title, QStringLiteral("appBarTitle"), QStringLiteral("Imprimer / Partager"));
    layout->addWidget(appBar);

    m_pane = addPane(this, layout, m_content, 0, bar.print, bar.download);
}

QPdfDocument* AppPdfPreviewPage::document() const { return m_pane->document(); }
QPdfView* AppPdfPreviewPage::view() const { return m_pane->view(); }
