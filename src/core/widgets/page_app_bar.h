// The title bar of a page. Children: "appBarBackButton", "appBarTitle", "appBarSubtitle".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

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
