/*
 * Lays out one class's check result: a heading with a back button, an optional scope line, then
 * either the result's error alone or its figures, an explanation and the deliberation table. The
 * status chip and the explanation are both worked out from the same ClassCheckResult, through two
 * functions that test its state in a fixed order. Where there is no table, a stretch takes its
 * place so the texts stay at the top.
 */
#include "features/deliberation/presentation/widgets/deliberation_class_detail_content.h"

#include "features/deliberation/presentation/widgets/deliberation_matrix_table.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/static_text.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/plain_label.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Style sheets read the #AARRGGBB form with the alpha first: F9DEDC at 0.6 becomes #99f9dedc.
QString rgba(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour.name(QColor::HexArgb);
}

constexpr StaticText kBlockedText =
    u"Les cellules en rouge signalent une cotation manquante ou incomplète. Les cellules orange signalent une "
    u"cote modifiée après proclamation. Touchez une cellule pour voir le détail.";
constexpr StaticText kCompleteText = u"Tous les élèves sont cotés pour cette période/examen.";
constexpr StaticText kChangedText =
    u"Des cotes ont été modifiées après la proclamation (cellules orange). Touchez une cellule pour le détail. "
    u"Une re-proclamation peut être nécessaire.";

}  // namespace

StatChip::StatChip(const QString& label, const QString& value, bool highlighted, QWidget* parent)
    : QWidget(parent), m_highlighted(highlighted) {
    setObjectName(QStringLiteral("statChip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = PlainLabel::create(label + QStringLiteral(" : ") + value, this, QStringLiteral("statChipText"));
    // Keeps label and value on one line, so the flow layout moves whole chips to the next row
    // instead of breaking their text.
    m_text->setWordWrap(false);
    const AppTheme& theme = AppTheme::current();
    // The highlight has its own red for the dark and the light theme, drawn at 0.6 alpha; other
    // chips use the opaque input colour.
    const QString background = highlighted ? rgba(theme.isDark ? QColor(0x8C, 0x1D, 0x18) : QColor(0xF9, 0xDE, 0xDC), 0.6)
                                           : rgba(theme.inputFill, 1.0);
    m_text->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 12px; padding: 4px 10px; "
                                         "font-weight: 600; font-size: 9pt; }")
                              .arg(background));
    layout->addWidget(m_text);
}

QString StatChip::text() const { return m_text->text(); }

QString DeliberationClassDetailContent::statusText(const ClassCheckResult& result) {
    // Readiness is tested first, so a class proclaimed earlier still reads "Bloqué" when its
    // latest result is not ready.
    if (!result.ready()) return QStringLiteral("Bloqué");
    if (!result.alreadyProclaimed()) return QStringLiteral("Prêt");
    return result.hasPostProclamationChanges() ? QStringLiteral("Proclamé · modifié") : QStringLiteral("Déjà proclamé");
}

QString DeliberationClassDetailContent::explanation(const ClassCheckResult& result) {
    // Comes before the readiness test: without evaluations there are no cells to tap, so the text
    // says what to create instead of explaining the colours.
    if (result.hasNoEvaluation())
        return QStringLiteral(
                   "Aucune évaluation n'a encore été créée pour %1 dans cette classe : créez-les dans "
                   "chaque cours (onglet « Évaluations ») et saisissez les cotes, puis relancez "
                   "« Contrôler ».")
            .arg(result.targetPhrase());
    if (!result.ready()) return kBlockedText;
    return result.hasPostProclamationChanges() ? kChangedText : kCompleteText;
}

// Takes its own copy of the result, which the whole layout below is built from. An empty
// scopeLabel leaves out its line, and an empty onBack leaves the button without effect.
DeliberationClassDetailContent::DeliberationClassDetailContent(ClassCheckResult result, QString classLabel,
                                                               QString scopeLabel, std::function<void()> onBack,
                                                               QWidget* parent)
    : QWidget(parent), m_result(std::move(result)) {
    setObjectName(QStringLiteral("deliberationClassDetail"));
    const AppTheme& theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto* heading = new QHBoxLayout;
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("detailBackButton"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    back->setToolTip(QStringLiteral("Retour"));
    back->setAutoRaise(true);
    // The callback is moved into the connection and lives as long as this widget, so whatever it
    // captures must remain valid for that time.
    connect(back, &QToolButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    heading->addWidget(back, 0, Qt::AlignTop);
    auto* title = PlainLabel::create(classLabel, this, QStringLiteral("detailClassLabel"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleLarge);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // Limits a long class name to two lines plus 4 pixels, so a line spacing of 24 gives 52.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4);
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    if (!scopeLabel.isEmpty()) {
        auto* scope = PlainLabel::create(scopeLabel, this, QStringLiteral("detailScopeLabel"));
        scope->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme.secondaryText.name()));
        layout->addWidget(scope);
    }

    // With an error, no figures, status or table are built: the message stands alone under the
    // heading, held at the top by the stretch.
    if (m_result.error()) {
        auto* error = PlainLabel::create(*m_result.error(), this, QStringLiteral("detailError"));
        error->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
        layout->addWidget(error);
        layout->addStretch(1);
        return;
    }

    auto* chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("detailStatChips"));
    auto* flow = new FlowLayout(chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const int anomalies = m_result.anomaliesCount();
    const int modified = m_result.modifiedAfterProclamationCount();
    flow->addWidget(new StatChip(QStringLiteral("Élèves"), QString::number(m_result.studentsCount()), false, chips));
    flow->addWidget(new StatChip(QStringLiteral("Cours"), QString::number(m_result.coursesCount()), false, chips));
    // Shown even at 0, without the highlight, so that the absence of anomalies can be read; the
    // chip for modified marks appears only from 1 upwards.
    flow->addWidget(new StatChip(QStringLiteral("Anomalies"), QString::number(anomalies), anomalies > 0, chips));
    if (modified > 0)
        flow->addWidget(new StatChip(QStringLiteral("Cotes modifiées"), QString::number(modified), true, chips));
    // Highlights a class that is blocked or has changes since its proclamation. A ready class
    // without changes stays plain, whether it reads "Prêt" or "Déjà proclamé".
    const bool statusHighlighted = !m_result.ready() || m_result.hasPostProclamationChanges();
    flow->addWidget(new StatChip(QStringLiteral("Statut"), statusText(m_result), statusHighlighted, chips));
    layout->addWidget(chips);

    layout->addWidget(PlainLabel::create(explanation(m_result), this, QStringLiteral("detailExplanation")));

    // Three cases: a table, no evaluation at all, or evaluations without a table. Only the last
    // needs a notice of its own, because the explanation above does not account for the gap.
    if (m_result.matrix().isNotEmpty()) {
        auto* matrixTitle =
            PlainLabel::create(QStringLiteral("Tableau de délibération"), this, QStringLiteral("detailMatrixTitle"));
        QFont bold = matrixTitle->font();
        bold.setBold(true);
        matrixTitle->setFont(bold);
        layout->addWidget(matrixTitle);
        // The stretch factor gives the table all the height left under the texts.
        layout->addWidget(new DeliberationMatrixTable(m_result.matrix(), this), 1);
    } else if (m_result.hasNoEvaluation()) {
        layout->addStretch(1);  // the explanation says why there is no table
    } else {
        auto* notice = PlainLabel::create(kMissingMatrixNotice, this, QStringLiteral("detailMissingMatrix"));
        notice->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 10px; "
                                             "font-size: 9pt; font-weight: 600; }")
                                  .arg(rgba(theme.primary, 0.08)));
        layout->addWidget(notice);
        layout->addStretch(1);
    }
}
