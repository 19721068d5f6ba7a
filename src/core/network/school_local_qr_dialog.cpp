/*
 * Shows a school's server details as a QR code in a dialog and prints the same code on an A4
 * sheet. showSchoolLocalQrDialog encodes the payload once, and that one string feeds the picture,
 * the copy button and the sheet, so the three cannot differ. The dialog lies over the whole window
 * of its parent, paints the scrim itself and holds the visible part in m_card; an event filter on
 * that window keeps both in place. Printing runs as a coroutine that can outlast the dialog, so it
 * works on copies of the texts and a guarded pointer.
 */
#include "core/network/school_local_qr_dialog.h"

#include "core/media/pdf_document.h"
#include "core/media/qr_code_matrix.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/school_local_qr_payload.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/file_names.h"
#include "core/utils/log.h"
#include "core/utils/pdf_fonts.h"
#include "platform/plugin_registry.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>

#include <stdexcept>

namespace {

// Screen sizes are in logical pixels. The margin is the white border inside the side of the
// picture, not added to it, and leaves 220 of the 240 pixels for the code.
constexpr int kQrSide = 240;
constexpr int kQrMargin = 10;
constexpr int kCardPadding = 20;
constexpr int kPanelPadding = 16;
// Narrowest card that still puts the three buttons side by side; below it fitToParent stacks them.
constexpr int kRowMinWidth = 320;

// The text cut to at most `maxLines` lines of `width`, the last one ending with an ellipsis when cut.
QString elideToLines(const QString& text, const QFont& font, int width, int maxLines) {
    // Lays the text out as Qt would wrap it and joins the lines with line breaks, so the label
    // needs no word wrap of its own. An empty text gives an empty result.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int end = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the length is read, as it decides where the line breaks.
        line.setLineWidth(width);
        end = line.textStart() + line.textLength();
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Text is left over after the last allowed line. That line and the whole rest are joined and
    // cut to the width: with two lines allowed and text for three, the second line takes in the
    // third and ends in an ellipsis.
    if (end < text.size() && !lines.isEmpty()) {
        const QFontMetrics metrics(font);
        lines.last() =
            metrics.elidedText(lines.last() + QStringLiteral(" ") + text.mid(end).trimmed(), Qt::ElideRight, width);
    }
    return lines.join(u'\n');
}

QPushButton* actionButton(const QString& objectName, const QString& text, const QString& icon, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // An empty icon name stands for a button without an icon, as the close button uses it.
    if (!icon.isEmpty()) button->setIcon(AppIcons::icon(icon, AppTheme::current().onPrimary));
    return button;
}

// Line height of `size`-point text in the sheet's face, in points.
double textHeight(const QString& text, double size, bool bold, double width) {
    // Measured at 100 times the size so that rounding to whole pixels does not show.
    QFont font = PdfFonts::font(bold ? PdfFonts::Face::bold : PdfFonts::Face::regular);
    // A size of 22 is measured as 2200 pixels in a box 100 times as wide, and the height found is
    // divided by 100 again.
    font.setPixelSize(int(size * 100));
    const QFontMetricsF metrics(font);
    // Wraps at the given width, so a long name yields the height of all its lines together. The
    // box height of 1e7 only has to be larger than any text.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width * 100, 1e7), Qt::TextWordWrap | Qt::AlignHCenter, text);
    return box.height() / 100;
}

}  // namespace

QCoro::Task<> showSchoolLocalQrDialog(QWidget* context, QString localApiUrl, std::optional<QString> schoolId,
                                      std::optional<QString> schoolName, std::optional<QString> localWebUrl) {
    // The trimmed address is both what is tested and what is encoded, so an address of blanks
    // counts as missing.
    const QString api = localApiUrl.trimmed();
    if (api.isEmpty()) {
        SnackBar::validation(context, QStringLiteral("Configuration école requise."));
        co_return;
    }
    const SchoolLocalQrPayload payload{api, localWebUrl, schoolId, schoolName};
    QString text;
    try {
        // Encoding comes before the dialog is created, so when it throws there is nothing to close
        // or delete.
        text = payload.encodeForQr();
    } catch (const std::exception& e) {
        // A web address that is no URL: say so rather than open nothing.
        SnackBar::error(context, QString::fromUtf8(e.what()));
        co_return;
    }
    // Trimming affects only the name on display and on the sheet; the payload was given the name
    // as it came in.
    auto* dialog = new SchoolLocalQrDialog(text, schoolName ? schoolName->trimmed() : QString(), context);
    co_await Dialogs::open(dialog);
}

// Everything is built once from the two strings, which do not change afterwards; only the card's
// width, its position and the direction of the buttons vary later. m_card and m_buttons must exist
// before fitToParent is called at the end.
SchoolLocalQrDialog::SchoolLocalQrDialog(QString qrText, QString schoolName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_qrText(std::move(qrText)),
      m_schoolName(std::move(schoolName)) {
    setObjectName(QStringLiteral("schoolLocalQrDialog"));
    setWindowTitle(QStringLiteral("QR école"));
    // The dialog covers its window with a scrim; a press on the scrim closes it.
    setAttribute(Qt::WA_TranslucentBackground);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("schoolQrCard"));
    m_card->setProperty("card", true);
    m_card->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("QR école"), m_card);
    title->setObjectName(QStringLiteral("schoolQrTitle"));
    title->setProperty("role", "titleMedium");
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    auto* panel = new QFrame(m_card);
    panel->setObjectName(QStringLiteral("schoolQrPanel"));
    panel->setStyleSheet(
        QStringLiteral("#schoolQrPanel { background: #ffffff; border: 1px solid rgba(0,0,0,31); "
                       "border-radius: 12px; } #schoolQrPanel QLabel { background: transparent; }"));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    inner->setSpacing(8);

    // The code is drawn in device pixels to stay sharp: at a ratio of 2 the image is 480 pixels
    // wide with a margin of 20, and setDevicePixelRatio shows it at 240 logical pixels again.
    const qreal ratio = devicePixelRatioF();
    // Low correction needs the fewest modules for a given text, which makes each of them larger on
    // the screen.
    const QImage code = qrImage(m_qrText, int(kQrSide * ratio), int(kQrMargin * ratio), true);
    if (!code.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(code);
        pixmap.setDevicePixelRatio(ratio);
        auto* image = new QLabel(panel);
        image->setObjectName(QStringLiteral("schoolQrImage"));
        image->setPixmap(pixmap);
        image->setFixedSize(kQrSide, kQrSide);
        inner->addWidget(image, 0, Qt::AlignHCenter);
    } else {
        // Takes the place of a null image and has the same height as the code, so the card keeps
        // its layout.
        auto* error = new QLabel(QStringLiteral("Impossible d'afficher le QR."), panel);
        error->setObjectName(QStringLiteral("schoolQrError"));
        error->setAlignment(Qt::AlignCenter);
        error->setFixedHeight(kQrSide);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
        inner->addWidget(error);
    }

    auto* scanMe = new QLabel(QStringLiteral("Scan me"), panel);
    scanMe->setObjectName(QStringLiteral("schoolQrScanMe"));
    scanMe->setAlignment(Qt::AlignCenter);
    QFont scanFont = scanMe->font();
    scanFont.setWeight(QFont::ExtraBold);
    scanFont.setPixelSize(18);
    scanFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    scanMe->setFont(scanFont);
    scanMe->setStyleSheet(QStringLiteral("color: #111111;"));
    inner->addWidget(scanMe);

    if (!m_schoolName.isEmpty()) {
        auto* name = new QLabel(panel);
        name->setObjectName(QStringLiteral("schoolQrName"));
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        QFont nameFont = name->font();
        nameFont.setWeight(QFont::DemiBold);
        name->setFont(nameFont);
        name->setStyleSheet(QStringLiteral("color: #111111;"));
        // Room for the name in a card of full width: 40 for the card's padding, 32 for the panel's
        // and 2 for the panel's border of one pixel on each side, 74 in all.
        const int width = kMaxWidth - 2 * kCardPadding - 2 * kPanelPadding - 2;
        name->setText(elideToLines(m_schoolName, nameFont, width, 2));
        // The tooltip keeps the full name within reach when the label shows it cut.
        name->setToolTip(m_schoolName);
        inner->addWidget(name);
    }
    column->addWidget(panel);

    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(8);
    auto* copyButton =
        actionButton(QStringLiteral("copyQrButton"), QStringLiteral("Copier"), QStringLiteral("content_copy"), m_card);
    auto* printButton =
        actionButton(QStringLiteral("printQrButton"), QStringLiteral("Imprimer"), QStringLiteral("print"), m_card);
    auto* closeButton = actionButton(QStringLiteral("closeQrButton"), QStringLiteral("Fermer"), QString(), m_card);
    closeButton->setProperty("variant", "text");
    for (QPushButton* b : {copyButton, printButton, closeButton}) m_buttons->addWidget(b, 1);
    column->addLayout(m_buttons);

    connect(copyButton, &QPushButton::clicked, this, &SchoolLocalQrDialog::copy);
    // printSheet gets copies of both strings as its parameters, so closing the dialog does not
    // take them away from a print job in progress.
    connect(printButton, &QPushButton::clicked, this, [this] { printSheet(this, m_qrText, m_schoolName); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The filter lets the dialog follow its parent's window. Qt drops it by itself when either
    // object is deleted.
    if (QWidget* win = parent ? parent->window() : nullptr) win->installEventFilter(this);
    fitToParent();
}

// Returns a square picture of `side` pixels, or a null image when the text cannot be encoded or
// the two margins leave no room; the caller has to test for null.
QImage SchoolLocalQrDialog::qrImage(const QString& text, int side, int margin, bool lowCorrection) {
    const auto matrix = QrCodeMatrix::encode(
        text.toUtf8(), lowCorrection ? QrCodeMatrix::ErrorCorrection::low : QrCodeMatrix::ErrorCorrection::medium);
    if (!matrix || side <= 2 * margin) return {};
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // With a pen, each module would get an outline and grow into its light neighbours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double module = double(side - 2 * margin) / matrix->size();
    // Edges on whole pixels so neighbouring modules meet without a gap.
    const auto edge = [margin, module](int i) { return margin + int(std::lround(i * module)); };
    for (int y = 0; y < matrix->size(); ++y) {
        for (int x = 0; x < matrix->size(); ++x) {
            if (matrix->isDark(x, y))
                painter.drawRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)));
        }
    }
    return image;
}

// Lays out one A4 page in points. The height is worked out by hand before the document exists,
// because the top margin that centres the contents is part of the page format.
QCoro::Task<QByteArray> SchoolLocalQrDialog::buildSheet(QString qrText, QString schoolName) {
    constexpr double kMargin = 48;
    constexpr double kCode = 280;
    constexpr double kGap = 20;
    constexpr double kNameGap = 10;
    const QSizeF a4(595.28, 841.89);
    const double width = a4.width() - 2 * kMargin;
    // Must come before textHeight, which measures with these fonts.
    PdfFonts::loadAll();
    // The sizes 22 and 16, the bold face and the gaps must stay equal to those passed to doc.add
    // below, or the contents are no longer centred.
    double height = kCode + kGap + textHeight(QStringLiteral("Scan me"), 22, true, width);
    if (!schoolName.isEmpty()) height += kNameGap + textHeight(schoolName, 16, false, width);
    // Centred on the page: the free height goes to the top margin (spacers are dropped at a page top).
    const double top = kMargin + std::max(0.0, (a4.height() - 2 * kMargin - height) / 2);

    PdfDocument doc(PdfPageFormat(a4, QMarginsF(kMargin, top, kMargin, kMargin)));
    doc.setTitle(QStringLiteral("QR local — ") + schoolName);
    // The sheet uses medium correction, more than the screen, so the code stays readable with more
    // of it damaged. The zero spaceAfter matters too: the gap comes from the spacer and is counted
    // once in the height.
    doc.add(PdfQrCode{.data = qrText,
                      .size = kCode,
                      .errorCorrection = PdfQrCode::ErrorCorrection::medium,
                      .alignment = Qt::AlignHCenter,
                      .spaceAfter = 0});
    doc.add(PdfSpacer{kGap});
    doc.add(PdfParagraph::text(QStringLiteral("Scan me"), PdfTextStyle{.size = 22, .bold = true}, Qt::AlignHCenter));
    if (!schoolName.isEmpty()) {
        doc.add(PdfSpacer{kNameGap});
        doc.add(PdfParagraph::text(schoolName, PdfTextStyle{.size = 16}, Qt::AlignHCenter));
    }
    co_return co_await doc.buildAsync();
}

QCoro::Task<> SchoolLocalQrDialog::printSheet(QWidget* context, QString qrText, QString schoolName) {
    // The dialog may be closed while the sheet is built; the guard then turns null, and an error
    // is logged without a message on screen.
    QPointer<QWidget> guard(context);
    try {
        const QByteArray pdf = co_await buildSheet(qrText, schoolName);
        auto* printing = Plugins::registry().printing;
        // Thrown inside the try block so that a missing print service is logged and shown like a
        // failure of the printing itself.
        if (!printing) throw std::runtime_error("aucun service d'impression disponible");
        // Without a school name the job name is made from "qr-local-ecole.pdf".
        const QString jobName =
            FileNames::sanitize(QStringLiteral("qr-local-") +
                                (schoolName.isEmpty() ? QStringLiteral("ecole") : schoolName) + QStringLiteral(".pdf"));
        co_await printing->printPdf(guard, pdf, jobName);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[SchoolLocalQr] impression impossible : ") + QString::fromUtf8(e.what()));
        if (guard) SnackBar::error(guard, QStringLiteral("Impression impossible : ") + QString::fromUtf8(e.what()));
    }
}

// Takes the string the code itself carries, in the form that ScanSchoolLocalQrPage also accepts in
// its paste field.
void SchoolLocalQrDialog::copy() {
    if (auto* sharing = Plugins::registry().sharing) sharing->copyText(m_qrText);
    SnackBar::success(this, QStringLiteral("Données QR copiées"));
}

// Places the dialog over the window and sizes the card to it. The order counts: the direction of
// the buttons and the card's width decide its height, so adjustSize comes after both and the
// centring last.
void SchoolLocalQrDialog::fitToParent() {
    QWidget* win = parentWidget() ? parentWidget()->window() : nullptr;
    if (win) setGeometry(win->geometry());
    // Without a parent window the gaps are added and taken off again, which leaves exactly
    // kMaxWidth.
    const int available = (win ? win->width() : kMaxWidth + 2 * kScreenGap) - 2 * kScreenGap;
    // The lower bound of 0 keeps a window narrower than the two gaps from giving a negative width.
    const int cardWidth = std::max(0, std::min(kMaxWidth, available));
    m_buttons->setDirection(cardWidth >= kRowMinWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_card->setFixedWidth(cardWidth);
    m_card->adjustSize();
    // A card higher than the window starts at kScreenGap instead of a negative position, so its
    // title stays visible and the overflow is at the bottom.
    m_card->move((width() - m_card->width()) / 2, std::max(kScreenGap, (height() - m_card->height()) / 2));
}

void SchoolLocalQrDialog::mousePressEvent(QMouseEvent* event) {
    // The scrim is the dialog's own surface, so a press outside the card's rectangle is a press on
    // the scrim.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SchoolLocalQrDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black at 138 of 255, about 54 %. The window shows through only because the constructor set
    // the translucent background.
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void SchoolLocalQrDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Centres the card again for the new size by the same rule as fitToParent, but leaves its
    // width and the buttons alone.
    m_card->move((width() - m_card->width()) / 2, std::max(kScreenGap, (height() - m_card->height()) / 2));
}

bool SchoolLocalQrDialog::eventFilter(QObject* watched, QEvent* event) {
    // Moves count as well as resizes, because the dialog is a window of its own and would
    // otherwise stay behind when its parent's window is dragged.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) fitToParent();
    // The event is handed on to the base class and not swallowed here.
    return QDialog::eventFilter(watched, event);
}
