#include "core/widgets/combo_fit.h"

#include "core/widgets/plain_label.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QToolTip>

namespace {

constexpr char kWatcherName[] = "comboFitWatcher";

// The style option the box paints with, reached through the protected member (the
// using-declaration only makes it nameable here).
struct ComboAccess : QComboBox {
    using QComboBox::initStyleOption;
};

QStyleOptionComboBox styleOption(const QComboBox* box) {
    QStyleOptionComboBox option;
    (box->*(&ComboAccess::initStyleOption))(&option);
    if (box->currentIndex() < 0 && !box->placeholderText().isEmpty()) option.currentText = box->placeholderText();
    return option;
}

// The room the label is drawn in: the style's field, less the icon before the text.
int labelRoom(const QComboBox* box, const QStyleOptionComboBox& option) {
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    int room = field.width() - 2;  // the label is drawn a pixel in from each side of the field
    if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
    return std::max(0, room);
}

// Follows the items of one box and bounds the size it asks for; a child of the box, so it goes
// with it.
class Watcher : public QObject {
public:
    explicit Watcher(QComboBox* box) : QObject(box), m_box(box) {
        setObjectName(QLatin1String(kWatcherName));
        m_policy = box->sizeAdjustPolicy();
        m_minimumContents = box->minimumContentsLength();
    }

    // Later, once: a list filled item by item is measured once, when it is complete.
    void schedule() {
        if (m_scheduled) return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            evaluate();
        });
    }

    void evaluate() {
        follow(m_box->model());
        const QFontMetrics metrics = m_box->fontMetrics();
        bool wide = false;
        // A text of a few characters cannot pass the bound: only the longer ones are measured.
        const int shortest = ComboFit::kMaxTextWidth / std::max(1, metrics.maxWidth());
        for (int i = 0; i < m_box->count() && !wide; ++i) {
            const QString text = m_box->itemText(i);
            wide = text.size() > shortest && metrics.horizontalAdvance(text) > ComboFit::kMaxTextWidth;
        }
        if (wide) {
            if (!m_bounded) m_ownMinimumWidth = m_box->minimumWidth();
            m_bounded = true;
            m_box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // In the font of the moment: measured again when the box is shown in its style's font.
            m_box->setMinimumContentsLength(
                std::max(1, ComboFit::kMaxTextWidth / std::max(1, metrics.horizontalAdvance(QLatin1Char('X')))));
            // Its hint stays the bound; a narrow window may still make it narrower.
            if (m_ownMinimumWidth == 0) m_box->setMinimumWidth(ComboFit::kMinWidth);
        } else if (m_bounded) {
            m_bounded = false;
            m_box->setSizeAdjustPolicy(m_policy);
            m_box->setMinimumContentsLength(m_minimumContents);
            if (m_ownMinimumWidth == 0) m_box->setMinimumWidth(0);
        }
    }

private:
    void follow(QAbstractItemModel* model) {
        if (model == m_model) return;
        if (m_model) disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model) return;
        const auto changed = [this] { schedule(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }

    QComboBox* m_box;
    QPointer<QAbstractItemModel> m_model;
    QComboBox::SizeAdjustPolicy m_policy;
    int m_minimumContents;
    int m_ownMinimumWidth = 0;
    bool m_bounded = false;
    bool m_scheduled = false;
};

// The closed box as QComboBox paints it, its text cut to the field.
void paintCut(QComboBox* box) {
    QStylePainter painter(box);
    painter.setPen(box->palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    (box->*(&ComboAccess::initStyleOption))(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (box->currentIndex() < 0 && !box->placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = box->placeholderText();
    }
    option.currentText = box->fontMetrics().elidedText(option.currentText, Qt::ElideRight, labelRoom(box, option));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QComboBox* comboOfPopup(const QObject* o) {
    if (!o || !o->isWidgetType()) return nullptr;
    const auto* w = static_cast<const QWidget*>(o);
    if (w->windowType() != Qt::Popup) return nullptr;
    return qobject_cast<QComboBox*>(w->parentWidget());
}

// The open list within the window the box stands in (a phone-width window gets a phone-width list).
void boundPopup(QWidget* popup, QComboBox* box) {
    const QWidget* top = box->window();
    QRect bounds(top->mapToGlobal(QPoint(0, 0)), top->size());
    if (const QScreen* screen = box->screen()) bounds &= screen->availableGeometry();
    if (bounds.isEmpty()) return;
    QRect g = popup->geometry();
    if (g.width() > bounds.width()) g.setWidth(bounds.width());
    if (g.right() > bounds.right()) g.moveRight(bounds.right());
    if (g.left() < bounds.left()) g.moveLeft(bounds.left());
    if (g != popup->geometry()) popup->setGeometry(g);
}

// The whole text of an item drawn cut in the open list.
bool showItemTip(QAbstractItemView* view, QHelpEvent* help) {
    const QModelIndex index = view->indexAt(help->pos());
    if (!index.isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect rect = view->visualRect(index);
    // The item delegate keeps a small margin on each side of the text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    if (view->fontMetrics().horizontalAdvance(text) + 2 * margin <= rect.width()) return false;
    QToolTip::showText(help->globalPos(), PlainLabel::toolTip(text), view->viewport(), rect);
    return true;
}

bool g_installed = false;

class Rule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
                if (auto* box = qobject_cast<QComboBox*>(watched)) ComboFit::apply(box);
                break;
            case QEvent::Paint:
                if (auto* box = qobject_cast<QComboBox*>(watched); box && ComboFit::isCurrentTextCut(box)) {
                    paintCut(box);
                    return true;
                }
                break;
            case QEvent::ToolTip:
                if (auto* box = qobject_cast<QComboBox*>(watched); box && ComboFit::isCurrentTextCut(box)) {
                    const auto* help = static_cast<QHelpEvent*>(event);
                    QToolTip::showText(help->globalPos(), PlainLabel::toolTip(styleOption(box).currentText), box);
                    return true;
                }
                if (auto* view = watched->parent() ? qobject_cast<QAbstractItemView*>(watched->parent()) : nullptr;
                    view && watched == view->viewport() && comboOfPopup(view->window()) &&
                    showItemTip(view, static_cast<QHelpEvent*>(event)))
                    return true;
                break;
            case QEvent::Show:
                // A model given after the polish is measured when the box is shown.
                if (auto* box = qobject_cast<QComboBox*>(watched)) ComboFit::apply(box);
                if (QComboBox* box = comboOfPopup(watched)) boundPopup(static_cast<QWidget*>(watched), box);
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

namespace ComboFit {

void install() {
    static Rule* rule = nullptr;
    if (rule || !qApp) return;
    rule = new Rule(qApp);
    qApp->installEventFilter(rule);
    g_installed = true;
}

bool isInstalled() { return g_installed; }

void apply(QComboBox* box) {
    if (!box) return;
    QObject* found = box->findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly);
    auto* watcher = found ? static_cast<Watcher*>(found) : new Watcher(box);
    watcher->evaluate();
}

bool isCurrentTextCut(const QComboBox* box) {
    if (!box || box->isEditable()) return false;
    const QStyleOptionComboBox option = styleOption(box);
    if (option.currentText.isEmpty()) return false;
    return box->fontMetrics().horizontalAdvance(option.currentText) > labelRoom(box, option);
}

}  // namespace ComboFit
