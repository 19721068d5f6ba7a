/*
 * Lays out an announcement's letterhead as a single column of labels, built once in the
 * constructor. Unlike the PDF, which prints a default for a missing school, section or degree, the
 * screen version drops the label. The announcement is read during construction and no reference to
 * it is kept, so a changed announcement needs a new header.
 */
#include "features/communication/presentation/widgets/announcement_document_header.h"

#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"

#include <QFrame>
#include <QVBoxLayout>

AnnouncementDocumentHeader::AnnouncementDocumentHeader(const AnnouncementModel& a, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("announcementDocumentHeader"));
    const AppTheme& theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Values are trimmed before the emptiness tests below, so a name made of blanks is treated as
    // missing. The pointer-like links are tested from the outside in, as `school` and `degree`
    // hang from `degreeSchool`.
    const QString school =
        a.degreeSchool && a.degreeSchool->school ? a.degreeSchool->school->name.trimmed() : QString();
    const QString section = a.degreeSchool ? a.degreeSchool->title.trimmed() : QString();
    const QString degree =
        a.degreeSchool && a.degreeSchool->degree ? a.degreeSchool->degree->title.trimmed() : QString();
    QFont small = theme.font(AppTheme::TextRole::titleSmall);
    QFont strong = small;
    strong.setWeight(QFont::Bold);
    const QFont body = theme.font(AppTheme::TextRole::bodySmall);
    if (!school.isEmpty()) {
        auto* label = PlainLabel::create(school, this, QStringLiteral("announcementHeaderSchool"));
        label->setFont(strong);
        column->addWidget(label);
    }
    if (!section.isEmpty()) {
        // The gap belongs between two labels: without a school the section starts at the very top
        // of the column.
        if (!school.isEmpty()) column->addSpacing(4);
        auto* label = PlainLabel::create(section, this, QStringLiteral("announcementHeaderSection"));
        label->setFont(body);
        column->addWidget(label);
    }
    if (!degree.isEmpty()) {
        column->addSpacing(2);
        auto* label = PlainLabel::create(degree, this, QStringLiteral("announcementHeaderDegree"));
        label->setFont(body);
        QColor faded = theme.bodyText;
        faded.setAlphaF(0.75);
        // The alpha survives in the style sheet because the colour is written as #AARRGGBB.
        label->setStyleSheet(QStringLiteral("color: %1;").arg(faded.name(QColor::HexArgb)));
        column->addWidget(label);
    }
    // Added whatever came before, so the divider sits 8 px below the last known line and 8 px
    // above the recipients.
    column->addSpacing(8);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme.divider.name()));
    column->addWidget(divider);
    column->addSpacing(8);
    auto* recipients = PlainLabel::create(QStringLiteral("Destinataire(s) : ") + a.recipientsFullList(), this,
                                          QStringLiteral("announcementHeaderRecipients"));
    recipients->setFont(body);
    column->addWidget(recipients);
    column->addSpacing(16);
    // A copy of the school's bold font, so the underline does not reach the school label.
    QFont titleFont = strong;
    titleFont.setUnderline(true);
    auto* title =
        PlainLabel::create(QStringLiteral("COMMUNIQUÉ : ") + a.title, this, QStringLiteral("announcementHeaderTitle"));
    title->setFont(titleFont);
    column->addWidget(title);
}
