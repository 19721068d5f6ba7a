// The frame of the two sign-in pages: a vertically scrolling column that holds the page's parts.
// On a mobile-width window the column takes the whole width with 24 of padding; on a tablet it is
// a box of at most 500 with 32 of padding, on a desktop at most 600 with 48, centred on the
// screen. The title size of the page follows: 34 on mobile, 38 otherwise.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/utils/responsive_helper.h"

#include <QWidget>

#include <functional>

class CustomButton;
class LoadingIndicator;

class AuthPageFrame : public QWidget {
    Q_OBJECT
public:
    explicit AuthPageFrame(QWidget* parent = nullptr);

    // The column the page fills, top to bottom.
    QVBoxLayout* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }
    DeviceType deviceType() const { return m_type; }
    int titleSize() const { return m_type == DeviceType::mobile ? 34 : 38; }

    // Called with the new title size whenever the width class changes (and once when first shown).
    void setOnTitleSizeChanged(std::function<void(int)> onChange);

    // A page's sign-in button (full width, 56 high, running `onSubmit`) and the loading ring that
    // takes its place while the sign-in runs, added to the column in a slot named `<prefix>SubmitSlot`.
    struct SubmitSlot {
        QStackedLayout* slot;
        CustomButton* button;
        LoadingIndicator* loading;
    };
    SubmitSlot addSubmitSlot(const QString& prefix, const QString& text, std::function<void()> onSubmit,
                             const QString& buttonName, const QString& loadingName);

private:
    void apply();

    QScrollArea* m_scroll;
    QWidget* m_box;
    QVBoxLayout* m_column;
    DeviceType m_type = DeviceType::mobile;
    bool m_applied = false;
    std::function<void(int)> m_onTitleSize;
};
