// The app's button in three looks (filled, outlined, text), styled by the theme. Without an action
// it is shown disabled. The label stays on one line and is cut with an ellipsis when space is
// short; an icon (20 px) stays whole before it.
//
//     auto* save = new CustomButton(QStringLiteral("Enregistrer"), [this] { save(); });
//     save->setObjectName(QStringLiteral("saveButton"));
//     auto* wide = new CustomButton(QStringLiteral("Confirmer"), confirm, ButtonVariant::filled,
//                                   QStringLiteral("check"), CustomButton::kFullWidth, 56);
#pragma once

#include <QPushButton>

#include <functional>
#include <limits>
#include <optional>

enum class ButtonVariant { filled, outlined, text };

class CustomButton : public QPushButton {
    Q_OBJECT
    // The whole label, also while the text drawn is cut.
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
public:
    // Fills the width available (the button's `width` set to infinity).
    static constexpr double kFullWidth = std::numeric_limits<double>::infinity();

    // `width`: none for the natural width, kFullWidth for the whole width, else at most that many
    // pixels. `height`: exact (56 for a page's main action, 48 in cards, forms and dialogs).
    CustomButton(QString text, std::function<void()> onPressed, ButtonVariant variant = ButtonVariant::filled,
                 QString iconName = {}, std::optional<double> width = std::nullopt, int height = 48,
                 QWidget* parent = nullptr);

    // An empty action disables the button.
    void setOnPressed(std::function<void()> onPressed);
    bool hasAction() const { return static_cast<bool>(m_onPressed); }
    void setLabel(const QString& text);
    QString label() const { return m_label; }
    void setIconName(const QString& name);
    ButtonVariant variant() const { return m_variant; }
    // The label as drawn in the current width.
    QString displayedLabel() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void labelChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int horizontalPadding() const;
    int iconRoom() const;
    void refreshIcon();
    void refreshLabel();

    QString m_label;
    QString m_iconName;
    std::function<void()> m_onPressed;
    ButtonVariant m_variant;
};
