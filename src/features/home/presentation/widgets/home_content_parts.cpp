/*
 * Builds ready-made pieces of the home pages as free functions that keep no state of their own.
 * The cards are HomeCard objects filled through body(), with text made by HomeLabels; todaySection
 * combines sectionTitle with either messageCard or listCard. Each widget is created under the
 * given parent, except the announcement entry, which has none until something such as listCard
 * adopts it. Theme colours are read at the time of the call.
 */
#include "features/home/presentation/widgets/home_content_parts.h"

#include "features/home/presentation/widgets/home_card.h"
#include "core/widgets/divider_line.h"
#include "core/widgets/home_labels.h"
#include "features/home/presentation/widgets/home_list_entry.h"
#include "features/communication/data/models/announcement_model.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/widgets/entrance_animation.h"
#include "core/widgets/widget_tones.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace HomeContentParts {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    return HomeLabels::make(text, QStringLiteral("titleSmall"), {.weight = 700}, parent);
}

HomeCard* messageCard(const QString& text, bool muted, QWidget* parent) {
    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    HomeLabels::Style style;
    // When the text is not muted, the style keeps its default colour.
    if (muted) style.colour = WidgetTones::onSurfaceVariant(AppTheme::current());
    auto* label = HomeLabels::make(text, QStringLiteral("bodyMedium"), style, card);
    label->setObjectName(QStringLiteral("homeMessageText"));
    card->body()->addWidget(label);
    return card;
}

HomeCard* listCard(const QList<HomeListEntry*>& entries, QWidget* parent) {
    auto* card = new HomeCard(QMargins(0, 4, 0, 4), parent);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The divider goes before each entry but the first, so three entries get two dividers and
        // a single entry gets none.
        if (i > 0) {
            auto* divider = DividerLine::create(card);
            card->body()->addWidget(divider);
        }
        // The card becomes the entry's parent and so deletes it along with itself; the caller must
        // not delete the entries afterwards. The pointers are used unchecked, so the list must not
        // hold null.
        entries[i]->setParent(card);
        card->body()->addWidget(entries[i]);
    }
    return card;
}

HomeCard* errorCard(const QString& message, std::function<void()> onRetry, QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("homeErrorCard"));
    auto* text = HomeLabels::make(message, QStringLiteral("bodyMedium"), {.colour = theme.error}, card);
    text->setObjectName(QStringLiteral("homeErrorText"));
    text->setAlignment(Qt::AlignCenter);
    card->body()->addWidget(text);
    card->body()->addSpacing(8);
    auto* retry = new QPushButton(AppIcons::icon(QStringLiteral("refresh"), theme.textButtonText),
                                  QStringLiteral("Réessayer"), card);
    retry->setObjectName(QStringLiteral("homeRetryButton"));
    retry->setProperty("variant", "text");
    retry->setIconSize(QSize(16, 16));
    // The card is the context object, so the connection ends when the card is destroyed. The
    // callback is moved into the lambda and may be empty, in which case a press does nothing.
    QObject::connect(retry, &QPushButton::clicked, card, [onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    card->body()->addWidget(retry, 0, Qt::AlignCenter);
    return card;
}

HomeCard* classHeaderCard(const NamedText& heading, const std::optional<NamedText>& line, int spacing,
                          QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* card = new HomeCard(QMargins(16, 16, 16, 16), parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("class_outlined"), 24, theme.primary));
    icon->setFixedSize(24, 24);
    // Top alignment keeps the icon level with the heading when the text column is taller than its
    // 24 pixels.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(spacing);
    auto* title = HomeLabels::make(heading.text, QStringLiteral("titleMedium"), {.weight = 700}, card);
    title->setObjectName(heading.objectName);
    texts->addWidget(title);
    // Without a second line no label is created at all, so a search for its object name finds
    // nothing.
    if (line) {
        auto* detail = HomeLabels::make(line->text, QStringLiteral("bodySmall"),
                                        {.colour = WidgetTones::onSurfaceVariant(theme)}, card);
        detail->setObjectName(line->objectName);
        texts->addWidget(detail);
    }
    // The layout nests both texts in one column, and the stretch of 1 gives that column the width
    // the icon leaves.
    row->addLayout(texts, 1);
    card->body()->addLayout(row);
    // The animation starts once the card has its full content.
    EntranceAnimation::play(card, {.dy = 100, .durationMs = 400});
    return card;
}

QWidget* todaySection(const QString& objectName, const QList<HomeListEntry*>& entries, QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName(objectName);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Aujourd'hui"), section));
    // An empty list gets a muted message instead of a list card, so the section still has
    // something under its heading.
    if (entries.isEmpty())
        column->addWidget(messageCard(QStringLiteral("Aucun cours prévu aujourd'hui."), true, section));
    else
        column->addWidget(listCard(entries, section));
    return section;
}

HomeListEntry* announcementEntry(const AnnouncementModel& announcement, std::function<void()> onTap) {
    // Trimming comes before the empty test, so a title made only of spaces also falls back to
    // "Annonce".
    const QString title = announcement.title.trimmed();
    // The formatted text, not createdAt itself, is tested for emptiness below, which decides
    // between the date and "Nouvelle annonce".
    const QString date = DateTimeFormat::formatDate(announcement.createdAt);
    return new HomeListEntry({.icon = QStringLiteral("campaign_outlined"),
                              .iconColour = AppTheme::current().primary,
                              .title = title.isEmpty() ? QStringLiteral("Annonce") : title,
                              .subtitle = date.isEmpty() ? QStringLiteral("Nouvelle annonce") : date,
                              .chevron = true,
                              .onTap = std::move(onTap)});
}

}  // namespace HomeContentParts
