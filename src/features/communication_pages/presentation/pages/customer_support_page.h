// Menu 35, "Service client": how to reach the operator's support (WhatsApp, telephone, e-mail,
// each with copy and open buttons) and the AI assistant's card, read from the server each time
// the page opens; pulling down reads them again.
//
// Children: "supportLoading", "supportError" ("supportErrorText", "supportRetry"), "supportContent"
// with "supportCardWhatsApp", "supportCardPhone", "supportCardEmail" (each "supportValue",
// "supportCopy", "supportAction") and "supportAiCard" ("supportAiBadge", "supportAiMessage").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/customer_support_setting_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class CustomerSupportPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerSupportPage(QWidget* parent = nullptr);

    QCoro::Task<> reload();
    bool isLoading() const { return m_loading; }

    // The digits of a number in international form: "0 81 234 5678" gives "243812345678"; a number
    // already with 243 is kept; no digit gives the empty text.
    static QString normalizedNumber(const std::optional<QString>& value);

private:
    void show(const CustomerSupportSettingModel& settings);
    void copyValue(const QString& label, const QString& value);
    void openUrl(const QUrl& url);

    bool m_loading = true;
    int m_loadCounter = 0;
    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
};
