/*
 * Lays out one organised option as a scrollable page, with a header above a body made by a factory
 * registered elsewhere. The factory is shared by all instances and read once, while the
 * constructor runs, so it has to be set before a page is created; a later registration does not
 * change pages already open. The fallback card takes the body's place when there is no option, no
 * factory, or the factory returns null.
 */
#include "features/academic_pages/presentation/widgets/option_detail_content.h"

#include "core/widgets/home_icon_button.h"
#include "core/widgets/responsive_padding_builder.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace {
// A static inside the function is created on first use, so a registration made during static
// initialisation of another source file still finds it ready.
OptionDetailContent::BodyFactory& bodyFactory() {
    static OptionDetailContent::BodyFactory factory;
    return factory;
}
}  // namespace

OptionDetailContent::OptionDetailContent(OptionDegreeSchoolModel organised, std::function<void()> onBack,
                                         QWidget* parent)
    : QWidget(parent), m_organised(std::move(organised)) {
    setObjectName(QStringLiteral("optionDetailContent"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    header->addWidget(HomeIconButton::create(QStringLiteral("optionDetailBack"), QStringLiteral("arrow_back"),
                                             QStringLiteral("Retour"), std::move(onBack), content));
    auto* title = new QLabel(optionDisplayName(m_organised.option), content);
    title->setObjectName(QStringLiteral("optionDetailTitle"));
    // Names are data, so characters that look like markup are shown as typed.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Limits the wrapped title to two lines plus 2 pixels: a line spacing of 20 gives 42. The bold
    // font must be set first, as the metrics are taken from it.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    header->addWidget(title, 1);
    column->addLayout(header);

    // The factory is tested before the call because invoking an empty std::function throws.
    QWidget* body = m_organised.option && bodyFactory() ? bodyFactory()(*m_organised.option, content) : nullptr;
    if (body) {
        column->addWidget(body, 1);
    } else {
        auto* card = new QFrame(content);
        card->setFrameShape(QFrame::StyledPanel);
        auto* cardLayout = new QVBoxLayout(card);
        auto* text = new QLabel(QStringLiteral("Option indisponible"), card);
        text->setObjectName(QStringLiteral("optionDetailUnavailable"));
        text->setAlignment(Qt::AlignCenter);
        cardLayout->addWidget(text);
        column->addWidget(card);
        // The stretch takes the spare height and keeps the card at the top, whereas a real body is
        // given that height itself.
        column->addStretch(1);
    }
    scroll->setWidget(new ResponsivePaddingBuilder(content));
    root->addWidget(scroll);
}

void OptionDetailContent::setBodyFactory(BodyFactory factory) { bodyFactory() = std::move(factory); }

// A title " Sciences " with abbreviation "SC" gives "Sciences / SC"; a blank title leaves "SC"
// alone, with no separator.
QString OptionDetailContent::optionDisplayName(const std::optional<OptionModel>& option) {
    QStringList parts;
    if (option) {
        const QString title = option->title.trimmed();
        const QString abbreviation = option->abbreviation.value_or(QString()).trimmed();
        if (!title.isEmpty()) parts << title;
        if (!abbreviation.isEmpty()) parts << abbreviation;
    }
    return parts.isEmpty() ? QStringLiteral("Option") : parts.join(QStringLiteral(" / "));
}
