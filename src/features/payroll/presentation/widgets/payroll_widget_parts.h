// Small pieces the payroll screens build alike: the pages of a first load, a label above its
// editor, the tool buttons of a detail's header, a muted hint, and the component group picker.
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace PayrollWidgetParts {

// Pages 0 and 1 of `stack`: the loading ring of the first load, then its failure (the message
// named `messageName` above "Réessayer", named `retryName`, which runs `retry`). Returns the
// failure's message.
QLabel* addLoadPages(QStackedWidget* stack, const QString& messageName, const QString& retryName,
                     std::function<void()> retry);

// `label` above `editor`, then `below` (a hint or an error line) when there is one. The label
// wraps unless `wrapLabel` is false.
QWidget* labelled(QWidget* parent, const QString& label, QWidget* editor, QWidget* below = nullptr,
                  bool wrapLabel = true);

// A small text in the muted tone, for hints and subtitles.
QLabel* mutedLabel(const QString& text, QWidget* parent, const QString& name = {});

// A multi-line field named `name` holding `text`, `lines` lines high; Tab moves to the next field.
QPlainTextEdit* noteEdit(QWidget* parent, const QString& name, const QString& text, int lines);

// The states of a tile list: the spinner while `loading`, the empty text when loaded and empty,
// the old tiles cleared. True when the caller is to build the tiles (the list is loaded).
bool resetTiles(QWidget* spinner, QWidget* empty, QVBoxLayout* tiles, bool loading, bool isEmpty);

// A tile of a rule list named `name`: `title` over a small `subtitle` (each label named), then
// `action` on the right, centred.
struct TileTexts {
    QString text;
    QString name;
};
QWidget* ruleTile(QWidget* parent, const QString& name, const TileTexts& title, const TileTexts& subtitle,
                  QWidget* action);

// A flat icon button of a detail's header, its icon tinted `colour` when one is given.
QToolButton* headerButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent,
                          const QColor& colour = {});

// The component group picker named `name`: the catalogue's groups, the stored `category` kept even
// when the catalogue no longer lists it, and selected. A wheel turned over it scrolls the form; it
// never changes the value. `onPick` hears the group the user picks (none for no group).
QComboBox* groupCombo(QWidget* parent, const QString& name, const QList<JsonObject>& groups,
                      const std::optional<QString>& category, std::function<void(std::optional<QString>)> onPick);

}  // namespace PayrollWidgetParts
