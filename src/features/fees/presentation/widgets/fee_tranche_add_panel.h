// The "Nouvelles tranches" panel: several tranches typed at once, each with a title, a start and
// an end day and a currency. Every line keeps the UUID its tranche is created with, so sending the
// same line again after a failure names the same record.
//
// Children: "trancheAddPanel", "addDraftLineButton", "closeAddPanelButton", per line i (from 0)
// "draftTitle_i", "draftStart_i", "draftEnd_i", "draftCurrency_i", "draftRemove_i";
// "cancelDraftsButton", "createDraftsButton".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/treasury/data/models/currency_model.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct FeeTrancheDraft {
    QString title;  // trimmed
    QDate start;
    QDate end;
    qint64 currencyId = 0;
    QString uuid;
};

class FeeTrancheAddPanel : public QFrame {
    Q_OBJECT
public:
    FeeTrancheAddPanel(std::function<void()> onClose, std::function<void()> onSubmit, QWidget* parent = nullptr);

    // Starts again with one empty line.
    void reset(const QList<CurrencyModel>& currencies);
    void addLine();
    void removeLine(int index);
    int lineCount() const { return int(m_lines.size()); }
    // Lines with a title, both days and a currency, in panel order.
    QList<FeeTrancheDraft> completeLines() const;
    // Keeps only the lines whose UUID is listed (the ones still to create), in their order.
    void keepOnly(const QStringList& uuids);
    void setCompact(bool compact);
    void setBusy(bool busy);

    // "Créer 3 tranches".
    static QString createLabel(int lines);

private:
    struct Line {
        QWidget* box = nullptr;
        QLineEdit* title = nullptr;
        QPushButton* start = nullptr;
        QPushButton* end = nullptr;
        QComboBox* currency = nullptr;
        QToolButton* remove = nullptr;
        std::optional<QDate> startDate;
        std::optional<QDate> endDate;
        QString uuid;
    };
    Line makeLine();
    void pick(QWidget* line, bool start);
    void relayout();
    void refresh();

    QList<CurrencyModel> m_currencies;
    QList<Line> m_lines;
    QVBoxLayout* m_linesLayout;
    QPushButton* m_create;
    QPushButton* m_cancel;
    QToolButton* m_addLine;
    std::function<void()> m_onSubmit;
    bool m_compact = false;
    bool m_busy = false;
};
