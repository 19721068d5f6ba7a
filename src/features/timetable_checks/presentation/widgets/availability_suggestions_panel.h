// The panel of numbered suggestions of the weekly check: a header line that folds or unfolds it,
// one card per shown suggestion with its text and an "Appliquer" button, and "Voir plus" (more
// kept suggestions) or "Autres propositions" (ask the server for others).
//
// Children: "suggestionsHeader", "suggestionsFold", "suggestionsApplyCurrent", "suggestionsList",
// one "suggestionCard_<rank>" (with "suggestionText_<rank>" and "suggestionApply_<rank>") per
// shown suggestion, "suggestionsMore".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/timetable_rules/data/models/recovery_check_result.h"

#include <QFrame>

#include <functional>
#include <optional>

class AvailabilitySuggestionsPanel : public QFrame {
    Q_OBJECT
public:
    struct State {
        QList<RecoverySuggestionView> visible;
        std::optional<qint64> appliedRank;
        bool expanded = true;
        bool busy = false;
        bool loading = false;
        bool hasMoreCached = false;
    };
    using Describe = std::function<QString(const RecoverySuggestionView&)>;

    explicit AvailabilitySuggestionsPanel(Describe describe, QWidget* parent = nullptr);
    void setState(State state);
    // The suggestion's message (else "Proposition N") and its description, blank parts left out.
    static QString cardText(const RecoverySuggestionView& suggestion, const QString& description);

signals:
    void foldToggled();
    void applyRequested(const RecoverySuggestionView& suggestion);
    void moreRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const RecoverySuggestionView* current() const;
    void rebuildCards();
    void fitListHeight();

    Describe m_describe;
    State m_state;
    QToolButton* m_arrow;
    QLabel* m_headerText;
    QPushButton* m_fold;
    QPushButton* m_applyCurrent;
    QScrollArea* m_list;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QPushButton* m_more;
    QWidget* m_header;
    QList<RecoverySuggestionView> m_builtFor;
    std::optional<qint64> m_builtRank;
};
