// The detail of one checked class on the deliberation page: its name and the scope of the check,
// counters, the class's status and what the colours mean, then the grade matrix. A failed check
// shows only its message.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/deliberation/domain/class_check_result.h"

#include <QWidget>

#include <functional>

// A counter pill: "label : value", tinted red when highlighted.
class StatChip : public QWidget {
    Q_OBJECT
public:
    StatChip(const QString& label, const QString& value, bool highlighted, QWidget* parent = nullptr);
    QString text() const;
    bool isHighlighted() const { return m_highlighted; }

private:
    QLabel* m_text = nullptr;
    bool m_highlighted = false;
};

class DeliberationClassDetailContent : public QWidget {
    Q_OBJECT
public:
    // `classLabel`: how the page names the class among its classes.
    DeliberationClassDetailContent(ClassCheckResult result, QString classLabel, QString scopeLabel,
                                   std::function<void()> onBack, QWidget* parent = nullptr);

    // The status chip's text and the explanation under the chips, for a check without error.
    static QString statusText(const ClassCheckResult& result);
    static QString explanation(const ClassCheckResult& result);

    static inline const QString kMissingMatrixNotice = QStringLiteral(
        "Le tableau de délibération est absent de la réponse API. Vérifiez que le serveur est à jour et "
        "redémarré, puis relancez « Contrôler » (le champ matrix vient de POST /proclamations/check-deliberation).");

private:
    ClassCheckResult m_result;
};
