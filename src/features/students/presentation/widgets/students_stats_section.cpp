#include "features/students/presentation/widgets/students_stats_section.h"

#include "core/widgets/widget_tones.h"
#include "features/students/presentation/state/students_cubit.h"

#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* counter(QWidget* parent, QHBoxLayout* row, const QString& glyph, const QColor& colour, const QString& label,
                const QString& valueName) {
    auto* card = new QFrame(parent);
    card->setObjectName(valueName + QStringLiteral("Card"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* line = new QHBoxLayout(card);
    auto* icon = new QLabel(glyph, card);
    QColor tint = colour;
    tint.setAlphaF(0.12);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(36, 36);
    icon->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:8px;font-size:18px;}")
                            .arg(colour.name(), tint.name(QColor::HexArgb)));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* value = new QLabel(QStringLiteral("0"), card);
    value->setObjectName(valueName);
    QFont bold = value->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    value->setFont(bold);
    auto* caption = new QLabel(label, card);
    caption->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(WidgetTones::readableMutedCss()));
    texts->addWidget(value);
    texts->addWidget(caption);
    line->addLayout(texts, 1);
    row->addWidget(card, 1);
    return value;
}

}  // namespace

StudentsStatsSection::StudentsStatsSection(StudentsCubit* cubit, QWidget* parent) : QWidget(parent), m_cubit(cubit) {
    setObjectName(QStringLiteral("studentsStats"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_total = counter(this, row, QStringLiteral("👥"), AppTheme::current().primary, QStringLiteral("Total"),
                      QStringLiteral("statTotal"));
    m_male = counter(this, row, QStringLiteral("♂"), QColor(0x21, 0x96, 0xF3), QStringLiteral("Masculin"),
                     QStringLiteral("statMale"));
    m_female = counter(this, row, QStringLiteral("♀"), QColor(0xE9, 0x1E, 0x63), QStringLiteral("Féminin"),
                       QStringLiteral("statFemale"));
    if (m_cubit) connect(m_cubit, &StateHolder::changed, this, &StudentsStatsSection::refresh);
    refresh();
}

StudentsStatsSection::Counts StudentsStatsSection::countsOf(const StudentsState& state) {
    return {.total = state.pagination ? state.pagination->total : int(state.students.size()),
            .male = state.maleCount,
            .female = state.femaleCount};
}

void StudentsStatsSection::refresh() {
    if (!m_cubit) return;
    const Counts c = countsOf(m_cubit->state());
    // A count not known yet (being asked, or the request failed) shows no figure rather than a wrong one.
    const auto figure = [](const std::optional<int>& n) { return n ? QString::number(*n) : QStringLiteral("—"); };
    m_total->setText(QString::number(c.total));
    m_male->setText(figure(c.male));
    m_female->setText(figure(c.female));
}
