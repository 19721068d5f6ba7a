/*
 * Builds the loading, failed and notice pages and switches a stack between them. The failed and
 * notice pages start from centredColumn(), then add their own widgets and the closing stretch. A
 * screen puts the pages in its stack and, at each change of its state, calls showState() or
 * showLoadingOrFailed(), which write the error into the failed page's label before showing it.
 */
#include "core/widgets/load_state_pages.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace LoadStatePages {

namespace {

// The column of a page whose content sits in the middle: the opening stretch and the icon (none
// when `icon` is empty); the caller adds the rest and the closing stretch.
QVBoxLayout* centredColumn(QWidget* page, const QString& pageName, const QString& icon, int iconSize,
                           const QColor& iconColour) {
    if (!pageName.isEmpty()) page->setObjectName(pageName);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    // Without an icon no label is made at all, so no empty row pushes the text off the middle.
    if (!icon.isEmpty()) {
        auto* image = new QLabel(page);
        image->setPixmap(AppIcons::pixmap(icon, iconSize, iconColour));
        image->setAlignment(Qt::AlignCenter);
        column->addWidget(image);
    }
    return column;
}

}  // namespace

QWidget* loading(QWidget* parent, const QString& name) {
    auto* page = new QWidget(parent);
    if (!name.isEmpty()) page->setObjectName(name);
    (new QVBoxLayout(page))->addWidget(new LoadingIndicator(page), 0, Qt::AlignCenter);
    return page;
}

Failed failed(QWidget* parent, const QString& messageName, const QString& retryName, std::function<void()> onRetry,
              const FailedLook& look) {
    const AppTheme& theme = AppTheme::current();
    auto* page = new QWidget(parent);
    QVBoxLayout* column = centredColumn(page, look.pageName, look.icon, look.iconSize, theme.error);
    // Starts empty; the text arrives when a load fails, through the message pointer returned
    // below.
    QLabel* message = PlainLabel::centred(QString(), page, messageName);
    if (look.accented) message->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    column->addWidget(message);
    const QColor iconColour = look.accented ? theme.primary : QColor();
    auto* retry =
        look.retryIcon || look.accented
            ? new QPushButton(AppIcons::icon(QStringLiteral("refresh"), iconColour), QStringLiteral("Réessayer"), page)
            : new QPushButton(QStringLiteral("Réessayer"), page);
    retry->setObjectName(retryName);
    // The page is the context of the connection, so the callback goes when the page does. It is
    // called unchecked: onRetry must hold a function.
    QObject::connect(retry, &QPushButton::clicked, page, [onRetry = std::move(onRetry)] { onRetry(); });
    column->addWidget(retry, 0, look.retryAlignment);
    column->addStretch(1);
    // The struct owns nothing: the label and the button are children of the page and die with it.
    return {page, message, retry};
}

Notice notice(QWidget* parent, const QString& text, const QString& textName, const NoticeLook& look) {
    auto* page = new QWidget(parent);
    QVBoxLayout* column = centredColumn(page, look.pageName, look.icon, look.iconSize, look.iconColour);
    QLabel* label = PlainLabel::centred(text, page, textName);
    column->addWidget(label);
    column->addStretch(1);
    return {page, label};
}

// The pages are found by index, so the stack must hold the loading page first and the failed one
// second. An error that holds an empty string still counts as an error.
bool showLoadingOrFailed(QStackedWidget* stack, bool loading, const std::optional<QString>& error, QLabel* message) {
    if (loading) {
        stack->setCurrentIndex(0);
        return true;
    }
    if (!error) return false;
    message->setText(*error);
    stack->setCurrentIndex(1);
    return true;
}

bool showState(QStackedWidget* stack, const StatePages& pages, bool isLoading, const std::optional<QString>& error,
               bool isEmpty) {
    // Loading is tested first, so a retry covers the error of the attempt before it even if that
    // error is still set; an empty result shows only when neither applies.
    if (isLoading) {
        stack->setCurrentWidget(pages.loading);
        return true;
    }
    if (error) {
        pages.message->setText(*error);
        stack->setCurrentWidget(pages.failed);
        return true;
    }
    if (isEmpty) {
        stack->setCurrentWidget(pages.empty);
        return true;
    }
    // The stack is left on the page it had: the caller must switch to its content itself.
    return false;
}

}  // namespace LoadStatePages
