/*
 * Stateless builders over PlainLabel and LoadStatePages: each takes a parent, applies the look the
 * course tabs share and hands the widgets back for the caller to place. Only the card list is
 * assembled here from bare Qt parts, and its caller fills the returned column.
 */
#include "features/course_workspace_tabs/presentation/widgets/course_tab_parts.h"

#include "core/theme/font_scale.h"
#include "core/widgets/plain_label.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace CourseTabParts {

QLabel* title(const QString& text, QWidget* parent) {
    QLabel* label = PlainLabel::create(text, parent, {}, false);
    QFont f = label->font();
    f.setBold(true);
    FontScale::scale(f, 1.15);
    label->setFont(f);
    return label;
}

LoadStatePages::Failed failedPage(QWidget* parent, const QString& messageName, const QString& retryName,
                                  std::function<void()> onRetry) {
    LoadStatePages::FailedLook look;
    look.retryIcon = true;
    look.retryAlignment = Qt::AlignHCenter;
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(parent, messageName, retryName, std::move(onRetry), look);
    failed.message->setStyleSheet(QStringLiteral("color: #c62828;"));
    return failed;
}

QWidget* noticePage(QWidget* parent, const QString& icon, const QString& text, const QString& textName) {
    const LoadStatePages::NoticeLook look{.icon = icon, .iconColour = QColor(0x9e, 0x9e, 0x9e)};
    return LoadStatePages::notice(parent, text, textName, look).widget;
}

CardList cardList(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // The page follows the viewport's width. With the horizontal bar switched off below, a page of
    // fixed width wider than the viewport would be cut off with no bar to reach the rest.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The scroll area takes ownership of the page, whose layout is already installed, as
    // QScrollArea expects.
    scroll->setWidget(page);
    return {scroll, page, column};
}

}  // namespace CourseTabParts
