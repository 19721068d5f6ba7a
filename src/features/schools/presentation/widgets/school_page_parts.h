// Pieces shared by the school, section and set-up screens: the page's title bar, a scrolling
// column held to a maximum width per window class, the round icon badge, labels with a text role
// and the fade-in of entrance animations.
#pragma once

#include "core/utils/responsive_helper.h"
#include "platform/plugins.h"

#include <QFrame>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The title bar of a page: a back arrow (when asked for, and only while the page is a route its
// navigator can close), the title with an optional second line, and actions at the right.
class PageAppBar : public QWidget {
    Q_OBJECT
public:
    explicit PageAppBar(const QString& title, bool showBack = true, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    // An icon button at the right end; the bar owns it.
    QToolButton* addIconAction(const QString& objectName, const QString& iconName, const QString& tooltip);
    void addActionWidget(QWidget* widget);
    QLabel* titleLabel() const { return m_title; }
    QToolButton* backButton() const { return m_back; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* m_back;
    QLabel* m_title;
    QLabel* m_subtitle;
    QHBoxLayout* m_actions;
};

// A vertically scrolling column, centred and held to a maximum width that depends on the window
// class (none on mobile unless given), with margins per class. With `centreVertically` short
// content sits in the middle of the height.
class ResponsiveColumn : public QWidget {
    Q_OBJECT
public:
    struct Widths {
        std::optional<int> mobile;
        std::optional<int> tablet;
        std::optional<int> desktop;
    };
    struct Margins {
        int mobile = 24;
        int tablet = 32;
        int desktop = 48;
    };

    ResponsiveColumn(Widths widths, Margins margins, bool centreVertically = false, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    QWidget* columnWidget() const { return m_inner; }
    QScrollArea* scrollArea() const { return m_scroll; }
    std::optional<int> maxWidthNow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth();

    Widths m_widths;
    Margins m_margins;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QVBoxLayout* m_column;
    ResponsiveWatcher* m_watcher;
};

// A card the user taps (or activates with Space or Enter) to choose what it shows.
class TappableCard : public QFrame {
    Q_OBJECT
public:
    explicit TappableCard(QWidget* parent = nullptr);

    // Selected: 2-wide border in the primary colour on a faint primary tint; else a 1-wide divider border.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setEnabledTap(bool enabled) { m_tapEnabled = enabled; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();
    bool m_selected = false;
    bool m_tapEnabled = true;
};

namespace SchoolPageParts {

// A label with a text role of the theme ("titleLarge", "bodyMedium"…), plain text.
QLabel* label(const QString& text, const QString& role, QWidget* parent = nullptr, bool wrap = true);
// Muted (secondary) text.
QLabel* mutedLabel(const QString& text, const QString& role = QStringLiteral("bodyMedium"), QWidget* parent = nullptr);
// A filled circle of `diameter` in a tint of `tint`, holding the icon.
QLabel* iconBadge(const QString& iconName, int diameter, int iconSize, const QColor& tint, const QColor& iconColour,
                  QWidget* parent = nullptr);
// Holds `widget` to at most the width of its window class (none: no limit), followed on resize.
void limitWidth(QWidget* widget, ResponsiveColumn::Widths widths);
// Fades `widget` in over `durationMs` after `delayMs` (nothing when animations are off).
void fadeIn(QWidget* widget, int durationMs, int delayMs = 0);
// Shows a small spinner (18 px) in place of the button's label while busy, and the label again after.
void setButtonBusy(QWidget* button, bool busy);
bool isButtonBusy(const QWidget* button);
// Once the rights are known: the full-width filled action (56 high) `name`, running `onTap`, added
// to `slot` and faded in, only for a user who may create a school.
void addSchoolCreatorAction(QWidget* owner, QVBoxLayout* slot, const QString& text, const QString& name,
                            std::function<void()> onTap);
// A horizontal line in the divider colour.
QWidget* divider(QWidget* parent = nullptr);
// A block with `message` in the error colour and an outlined "Réessayer" button named `retryName`
// that runs `onRetry`; the label is handed back through `label` when asked.
QWidget* errorWithRetry(const QString& message, const QString& retryName, std::function<void()> onRetry,
                        QWidget* parent, QLabel** label = nullptr);
// The image kinds a section logo may be picked from.
QList<FileFilter> logoFileFilters();

}  // namespace SchoolPageParts
