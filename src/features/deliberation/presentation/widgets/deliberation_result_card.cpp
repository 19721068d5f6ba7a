/*
 * Fills a card with one class's check result: the label, a one-line summary, a border coloured by
 * status and a detail button. The constructor derives the border and the summary from the result
 * once and does not keep it, so a new result needs a new card. A click on the button is passed on
 * as detailRequested.
 */
#include "features/deliberation/presentation/widgets/deliberation_result_card.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/plain_label.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// The order of the tests decides: a class that is not ready gets the error colour even when marks
// were changed after its proclamation.
QColor borderOf(const ClassCheckResult& result) {
    const AppTheme& theme = AppTheme::current();
    if (!result.ready()) return withAlpha(theme.error, 0.45);
    if (result.hasPostProclamationChanges()) return withAlpha(QColor(0xE6, 0x51, 0x00), 0.55);
    return withAlpha(theme.primary, 0.45);
}

}  // namespace

// The first match wins. An error hides every count, and changed marks come before the plain
// "already proclaimed" text, which would leave them out. The last two cases are reached only by a
// class that is not ready.
QString DeliberationResultCard::subtitle(const ClassCheckResult& result) {
    if (result.error()) return *result.error();
    if (result.ready() && result.hasPostProclamationChanges())
        return QStringLiteral("Déjà proclamé · %1 cote(s) modifiée(s) · %2 élèves")
            .arg(result.modifiedAfterProclamationCount())
            .arg(result.studentsCount());
    if (result.ready() && result.alreadyProclaimed())
        return QStringLiteral("Prêt · déjà proclamé · %1 élèves").arg(result.studentsCount());
    if (result.ready())
        return QStringLiteral("Prêt · %1 élèves · %2 cours").arg(result.studentsCount()).arg(result.coursesCount());
    if (result.hasNoEvaluation())
        return QStringLiteral("Aucune évaluation pour %1 · %2 élèves")
            .arg(result.targetPhrase())
            .arg(result.studentsCount());
    return QStringLiteral("%1 anomalie(s) · %2 élèves").arg(result.anomaliesCount()).arg(result.studentsCount());
}

DeliberationResultCard::DeliberationResultCard(const ClassCheckResult& result, const QString& classLabel,
                                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("resultCard"));
    // HexArgb keeps the transparency: an alpha of 0.45 becomes the leading 73 of #73RRGGBB.
    const QString border = borderOf(result).name(QColor::HexArgb);
    setProperty("borderColour", border);
    // The rule names the card by its object name because a QLabel is a QFrame too, and a bare
    // QFrame rule would also put a border around labels inside the card.
    setStyleSheet(QStringLiteral("QFrame#resultCard { border: 1.5px solid %1; border-radius: 10px; }").arg(border));
    auto* row = new QHBoxLayout(this);
    auto* texts = new QVBoxLayout;
    auto* title = PlainLabel::create(classLabel, this, QStringLiteral("resultCardTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addWidget(PlainLabel::create(subtitle(result), this, QStringLiteral("resultCardSubtitle")));
    // The stretch of 1 gives the texts all spare width and keeps the button at the edge.
    row->addLayout(texts, 1);
    auto* eye = new QToolButton(this);
    eye->setObjectName(QStringLiteral("resultCardDetail"));
    eye->setIcon(AppIcons::icon(QStringLiteral("visibility")));
    eye->setToolTip(QStringLiteral("Voir le détail"));
    eye->setAutoRaise(true);
    row->addWidget(eye, 0, Qt::AlignVCenter);
    connect(eye, &QToolButton::clicked, this, &DeliberationResultCard::detailRequested);
}
