// "Configuration de l’horaire": the rules card of the selected section under a title, with a
// back arrow when the opener gives a close action.
//
// Children: "timetableRulesBack" (with a close action), "timetableRulesTitle", the card.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class TimetableRulesCard;

class TimetableRulesView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool editable = true;
        std::function<void()> onClose;
        std::optional<bool> superAdmin;  // none: asked of the signed-in user
    };
    explicit TimetableRulesView(Options options, QWidget* parent = nullptr);

    TimetableRulesCard* card() const { return m_card; }

private:
    TimetableRulesCard* m_card;
};
