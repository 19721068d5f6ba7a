/*
 * Builds the small widgets the payroll screens share and returns them to the caller, owned through
 * Qt's parent tree. `resetTiles` builds nothing: it prepares an existing list and answers whether
 * the caller should fill it, for instance with `ruleTile`. No state is kept between calls.
 */
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "features/payroll/domain/payroll_records.h"
#include "features/payroll/presentation/widgets/payroll_text_styles.h"

#include "core/theme/app_icons.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace PayrollWidgetParts {

// Pages are appended, so the numbers 0 and 1 hold only if the stack is still empty here; add the
// content pages afterwards.
QLabel* addLoadPages(QStackedWidget* stack, const QString& messageName, const QString& retryName,
                     std::function<void()> retry) {
    stack->addWidget(LoadStatePages::loading(stack));
    const LoadStatePages::Failed failed = LoadStatePages::failed(stack, messageName, retryName, std::move(retry));
    stack->addWidget(failed.widget);
    return failed.message;
}

// Adding `editor` and `below` to the column makes them children of `cell`, so they are deleted
// with it.
QWidget* labelled(QWidget* parent, const QString& label, QWidget* editor, QWidget* below, bool wrapLabel) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(PlainLabel::create(label, cell, QString(), wrapLabel));
    column->addWidget(editor);
    if (below) column->addWidget(below);
    return cell;
}

QLabel* mutedLabel(const QString& text, QWidget* parent, const QString& name) {
    QLabel* label = PlainLabel::create(text, parent, name);
    PayrollTextStyles::setRole(label, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(label, "secondary");
    return label;
}

QPlainTextEdit* noteEdit(QWidget* parent, const QString& name, const QString& text, int lines) {
    auto* edit = new QPlainTextEdit(parent);
    if (!name.isEmpty()) edit->setObjectName(name);
    edit->setPlainText(text);
    edit->setTabChangesFocus(true);
    // The height is fixed: with a line spacing of 24 px or less, three lines give 3 * 24 + 32 + 8
    // = 112 px, and longer text scrolls.
    PayrollTextStyles::setLines(edit, lines);
    return edit;
}

// `loading` wins over `isEmpty`, so the empty text stays hidden until the list is known. The old
// tiles go in both cases, and a caller that gets true adds its tiles to the cleared layout.
bool resetTiles(QWidget* spinner, QWidget* empty, QVBoxLayout* tiles, bool loading, bool isEmpty) {
    spinner->setVisible(loading);
    empty->setVisible(!loading && isEmpty);
    LayoutClearing::detachAndDeleteLater(tiles);
    return !loading;
}

QWidget* ruleTile(QWidget* parent, const QString& name, const TileTexts& title, const TileTexts& subtitle,
                  QWidget* action) {
    auto* tile = new QWidget(parent);
    tile->setObjectName(name);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(PlainLabel::create(title.text, tile, title.name));
    QLabel* small = PlainLabel::create(subtitle.text, tile, subtitle.name);
    PayrollTextStyles::setRole(small, AppTheme::TextRole::bodySmall);
    texts->addWidget(small);
    row->addLayout(texts, 1);
    // The tile takes `action` over from whatever parent it was built with, and deletes it with
    // itself.
    action->setParent(tile);
    row->addWidget(action, 0, Qt::AlignVCenter);
    return tile;
}

QToolButton* headerButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent,
                          const QColor& colour) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(icon, colour));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    return button;
}

QComboBox* groupCombo(QWidget* parent, const QString& name, const QList<JsonObject>& groups,
                      const std::optional<QString>& category, std::function<void(std::optional<QString>)> onPick) {
    auto* combo = new QComboBox(parent);
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->setObjectName(name);
    // "No group" is stored as an invalid QVariant, which the pick handler can tell apart from a
    // group whose value is an empty text.
    for (const auto& [label, value] : PayrollRecords::groupDropdownItems(groups, category))
        combo->addItem(label, value ? QVariant(*value) : QVariant());
    // `findData` gives -1, hence no selection, for a value that is not among the items, so the
    // list must contain the stored category.
    combo->setCurrentIndex(category ? combo->findData(*category) : 0);
    // `activated` fires on a user's pick and not on `setCurrentIndex`, so neither the selection
    // above nor a later one made in code calls `onPick`.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onPick = std::move(onPick)](int index) {
        const QVariant value = combo->itemData(index);
        onPick(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    return combo;
}

}  // namespace PayrollWidgetParts
