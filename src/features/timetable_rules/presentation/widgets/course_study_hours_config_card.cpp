/*
 * Builds a one-line strip with a numeric field and a confirm button, and keeps it in step with
 * what the host reports. A click or Enter goes to submit(), which checks the text and hands the
 * number to m_onSave; the strip itself does not change then. The check mark, the label and the
 * busy ring change when the host calls setValues().
 */
#include "features/timetable_rules/presentation/widgets/course_study_hours_config_card.h"

#include "features/timetable_rules/domain/course_study_hours_helper.h"
#include "features/timetable_rules/presentation/widgets/hours_field.h"

#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/numeric_field.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>


CourseStudyHoursConfigCard::CourseStudyHoursConfigCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("courseStudyHoursConfigCard"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("schedule"), 18));
    row->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Barème"), this);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    row->addWidget(title);
    row->addWidget(new QLabel(QStringLiteral("(max 10 →"), this));
    m_controller = new HoursField(6, this);
    m_controller->setObjectName(QStringLiteral("courseStudyHoursConfigField"));
    m_controller->setFixedWidth(64);
    m_controller->setAlignment(Qt::AlignCenter);
    // The right margin of 12 keeps the typed text clear of the "h", which HoursField paints 6
    // pixels from the edge.
    m_controller->setTextMargins(2, 0, 12, 0);
    // Hours for a maximum of 10 points: 0 to 100, two decimals.
    NumericField::attach(m_controller, NumericSpec::decimal(0, 100, 2));
    row->addWidget(m_controller);
    row->addWidget(new QLabel(QStringLiteral(")"), this));
    m_check = new QLabel(this);
    m_check->setObjectName(QStringLiteral("courseStudyHoursConfigConfirmed"));
    m_check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 18, QColor(0x16, 0xA3, 0x4A)));
    m_check->setToolTip(QStringLiteral("Barème confirmé"));
    m_check->hide();
    row->addWidget(m_check);
    row->addStretch(1);
    m_button = new QPushButton(QStringLiteral("Confirmer"), this);
    m_button->setObjectName(QStringLiteral("courseStudyHoursConfigButton"));
    NumericField::gate(m_button, {m_controller});
    m_ring = new BusyButtonRing(m_button, 16, 2.0);
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { submit(); });
    // Enter confirms too, also while a save runs (the host decides what a second save does).
    connect(m_controller, &QLineEdit::returnPressed, this, [this] { submit(); });
    // Comes last, since it uses the field, the check mark, the button and the ring.
    // m_hoursPerMaxTen is still empty here, so this first call fills the field.
    setValues(1.0, false, false);
}

void CourseStudyHoursConfigCard::setValues(double hoursPerMaxTen, bool confirmed, bool saving) {
    if (!m_hoursPerMaxTen || *m_hoursPerMaxTen != hoursPerMaxTen) {
        // A decimal the user typed stays as typed; what the field was only shown follows the
        // host, so "OK" never sends a scale that is no longer the stored one.
        const QString text = m_controller->text();
        // With 1 as the scale and "2.5" typed, a host value of 3 is remembered but the field keeps
        // "2.5"; an untouched field would change to the new scale.
        const bool typedDecimal = m_hoursPerMaxTen && text != m_shownText && text.contains(QLatin1Char('.'));
        m_hoursPerMaxTen = hoursPerMaxTen;
        if (!typedDecimal) {
            m_shownText = CourseStudyHoursHelper::formatHours(hoursPerMaxTen);
            m_controller->setText(m_shownText);
        }
    }
    m_check->setVisible(confirmed);
    // The ring keeps the label it found: set the label once the ring is off.
    if (!saving) m_ring->setBusy(false);
    // A repeated call during a save finds the ring busy and leaves the label alone.
    if (!m_ring->isBusy()) m_button->setText(confirmed ? QStringLiteral("OK") : QStringLiteral("Confirmer"));
    if (saving) m_ring->setBusy(true);
    m_button->setEnabled(!saving);
}

void CourseStudyHoursConfigCard::submit() {
    const std::optional<double> value = CourseStudyHoursHelper::parseHoursInput(m_controller->text());
    // The field's own message wins over the general one below, which is for text that yields no
    // number or a negative one.
    if (const QString error = NumericField::error(m_controller); !error.isEmpty()) {
        SnackBar::validation(this, error);
        return;
    }
    if (!value || *value < 0) {
        SnackBar::validation(this, QStringLiteral("Valeur invalide"));
        return;
    }
    // Without a host callback a valid value goes nowhere.
    if (m_onSave) m_onSave(*value);
}
