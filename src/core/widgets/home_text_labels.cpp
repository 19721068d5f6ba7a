/*
 * Fits texts to a width they do not choose. LabelFit changes a label's type size through its style
 * sheet, trying smaller sizes until a test holds. ElidedLabel measures with a copy of its font,
 * sets the size found, then shows the whole text or a cut one. FitTextLabel paints itself: fitTo()
 * alone decides the size and the lines, and painting, tooltip and line count all ask it, so they
 * agree. Its refit() follows changes of text, width and limits to keep the tooltip and the height
 * hint in step.
 */
#include "core/widgets/home_text_labels.h"
#include "core/widgets/plain_label.h"

#include <QEvent>
#include <QPainter>

namespace LabelFit {

// The label's own sheet is saved in a property on the first call, and later sheets are built from
// that copy, so font sizes do not pile up. An own sheet "color: red" with size 11 gives "color:
// red; font-size: 11px;". A sheet set on the label after the first call is replaced by the next
// one.
void applyPixelSize(QLabel* label, int pixelSize) {
    static const char* const kOwnSheet = "labelFitOwnSheet";
    QVariant own = label->property(kOwnSheet);
    if (!own.isValid()) {
        own = label->styleSheet().trimmed();
        label->setProperty(kOwnSheet, own);
    }
    QString sheet = own.toString();
    if (!sheet.isEmpty() && !sheet.endsWith(u';')) sheet += u';';
    sheet += QStringLiteral(" font-size: %1px;").arg(pixelSize);
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

int shrinkToFit(QLabel* label, int basePixelSize, int floorPixelSize, const std::function<bool(const QLabel*)>& fits) {
    // The size is applied before the test because `fits` measures the label itself. The floor is
    // accepted without a test, so the loop always ends; from 18 to 12 it tries seven sizes at
    // most.
    for (int size = basePixelSize;; --size) {
        applyPixelSize(label, size);
        if (size <= floorPixelSize || fits(label)) return size;
    }
}

bool fitsItsWidth(const QLabel* label) { return label->sizeHint().width() <= label->width(); }

}  // namespace LabelFit

// elide() is virtual, and a base constructor cannot reach this class's version, so it is called
// here.
ElidedLabel::ElidedLabel(QString text, QWidget* parent) : ElidingLabel(text, parent) { elide(); }

void ElidedLabel::setFitPixelSizes(int basePixelSize, int floorPixelSize) {
    m_basePixelSize = basePixelSize;
    m_minPixelSize = std::min(floorPixelSize, basePixelSize);
    elide();
}

// No minimum width: a layout may squeeze the label, and elide() then cuts the text.
QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

// Measured on the whole text, not the one shown; a hint taken from a cut text would keep the label
// too narrow to show the rest.
QSize ElidedLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(fullText()), fontMetrics().height()}; }

void ElidedLabel::elide() {
    if (m_fitting) return;
    const QString full = fullText();
    setToolTip(PlainLabel::toolTip(full));
    const int available = contentsRect().width();
    // With no room to measure against, the whole text is set and the type size is left alone.
    if (available <= 0) {
        setText(full);
        return;
    }
    if (m_basePixelSize > 0) {
        // The size is found on a copy of the font; the label's style changes once, if at all.
        QFont f = font();
        int size = m_basePixelSize;
        // The floor is taken without being measured; a text still too wide there is cut below.
        for (; size > m_minPixelSize; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).horizontalAdvance(full) <= available) break;
        }
        m_fitting = true;  // the style change comes back here through changeEvent
        LabelFit::applyPixelSize(this, size);
        m_fitting = false;
    }
    // elidedText() would cut a text exactly as wide as the room (it measures fractional advances).
    setText(fontMetrics().horizontalAdvance(full) <= available
                ? full
                : fontMetrics().elidedText(full, Qt::ElideRight, available));
}

FitTextLabel::FitTextLabel(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {
    // The fixed height comes from sizeHint(), which grows when refit() finds two lines.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void FitTextLabel::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    setToolTip(QString());
    refit();
    // refit() announces a new geometry only when the number of lines changes, but a new text also
    // changes the width hint.
    updateGeometry();
    update();
}

void FitTextLabel::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void FitTextLabel::setMinimumPixelSize(int pixelSize) {
    m_minPixelSize = std::max(1, pixelSize);
    refit();
}

void FitTextLabel::setMaximumLines(int lines) {
    m_maxLines = std::clamp(lines, 1, 2);
    refit();
}

// pixelSize() is -1 for a font whose size was set in points; 18 is used then.
int FitTextLabel::basePixelSize() const { return font().pixelSize() > 0 ? font().pixelSize() : 18; }

namespace {

bool isDigit(QChar c) { return c.isDigit(); }

// Where the text may go onto a second line: at a " · " between items (the break takes the
// separator's place), else at a space that does not group the digits of a number.
QList<std::pair<QString, QString>> lineBreaks(const QString& text) {
    QList<std::pair<QString, QString>> out;
    const QString separator = QStringLiteral(" · ");
    // "A · B · C" gives two choices: "A" over "B · C", and "A · B" over "C".
    for (qsizetype at = text.indexOf(separator); at > 0; at = text.indexOf(separator, at + 1))
        out.append({text.left(at), text.mid(at + separator.size())});
    if (!out.isEmpty()) return out;
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (text.at(at) != u' ') continue;
        // In "1 234 F" the first space groups digits and is skipped, so the only break gives "1
        // 234" over "F". The loop's bounds keep both halves from being empty, and a no-break space
        // is never a break.
        if (isDigit(text.at(at - 1)) && isDigit(text.at(at + 1))) continue;
        out.append({text.left(at), text.mid(at + 1)});
    }
    return out;
}

}  // namespace

// Tries in order: the whole text on one line from the base size down to the floor, two lines at
// the floor if allowed, and last one line cut at the floor.
FitTextLabel::Fit FitTextLabel::fitTo(int width) const {
    QFont f = font();
    const int floor = std::min(m_minPixelSize, basePixelSize());
    for (int size = basePixelSize(); size >= floor; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(m_text) <= width) return {size, {m_text}};
    }
    f.setPixelSize(floor);
    if (m_maxLines >= 2) {
        const QFontMetrics metrics(f);
        const auto breaks = lineBreaks(m_text);
        const std::pair<QString, QString>* best = nullptr;
        int bestWidth = 0;
        for (const auto& pair : breaks) {
            const int widest = std::max(metrics.horizontalAdvance(pair.first), metrics.horizontalAdvance(pair.second));
            // The break whose wider half is narrowest wins, the first one on a tie. Halves of 80
            // and 40 pixels lose to halves of 60 and 60. `best` points into `breaks`, which must
            // therefore outlive it.
            if (widest <= width && (!best || widest < bestWidth)) {
                best = &pair;
                bestWidth = widest;
            }
        }
        if (best) return {floor, {best->first, best->second}};
    }
    return {floor, {QFontMetrics(f).elidedText(m_text, Qt::ElideRight, std::max(0, width))}};
}

int FitTextLabel::fittedPixelSize() const { return fitTo(width()).pixelSize; }

QStringList FitTextLabel::fittedLines() const { return fitTo(width()).lines; }

void FitTextLabel::refit() {
    const Fit fit = fitTo(width());
    const int lines = static_cast<int>(fit.lines.size());
    // Only a cut text needs the tooltip; two lines already show everything.
    setToolTip(fit.lines.size() == 1 && fit.lines.front() != m_text ? m_text : QString());
    // This also runs from resizeEvent(), so the parent's layout is disturbed only when the height
    // hint really changes.
    if (lines != m_lineCount) {
        m_lineCount = lines;
        updateGeometry();
    }
}

void FitTextLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refit();
}

QSize FitTextLabel::sizeHint() const {
    QFont f = font();
    f.setPixelSize(basePixelSize());
    const QFontMetrics fm(f);
    const int oneLine = qRound(fm.height() * 1.1);
    if (m_lineCount < 2) return {fm.horizontalAdvance(m_text), oneLine};
    f.setPixelSize(std::min(m_minPixelSize, basePixelSize()));
    // Two lines are never taller than what their smallest size needs, nor shorter than one line.
    return {fm.horizontalAdvance(m_text), std::max(oneLine, 2 * QFontMetrics(f).height())};
}

QSize FitTextLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FitTextLabel::paintEvent(QPaintEvent*) {
    // Fitted again at each paint, so the drawing follows the current font and width even where
    // refit() has not run.
    const Fit fit = fitTo(width());
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(fit.pixelSize);
    p.setFont(f);
    p.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fit.lines.join(u'\n'));
}
