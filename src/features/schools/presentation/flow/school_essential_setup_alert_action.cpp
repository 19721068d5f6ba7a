/*
 * Puts a warning button with a count in the home app bar while the shared set-up controller's
 * status asks for it, and opens a bottom sheet listing what is missing. Each `changed` signal
 * discards the button and rebuilds it from the controller's present state, so the widget holds no
 * status of its own. The sheet works from values copied as it opens; its two buttons close it,
 * then lead to the set-up page or to the menu of the first missing item. Handlers reach this
 * widget, the navigator and the page through guarded pointers, since any of them may be gone by
 * then.
 */
#include "features/schools/presentation/flow/school_essential_setup_alert_action.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"
#include "core/widgets/home_icon_button.h"
#include "shell/home_menu_navigator.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/pages/school_essential_setup_page.h"
#include "features/schools/presentation/state/school_essential_setup_controller.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

SchoolEssentialSetupAlertAction::SchoolEssentialSetupAlertAction(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("essentialSetupAlert"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&SchoolEssentialSetupController::instance(), &SchoolEssentialSetupController::changed, this,
            &SchoolEssentialSetupAlertAction::rebuild);
    // The signal tells of later changes, so the state the controller already holds is drawn here.
    // The layout must exist by now: rebuild() adds the button through layout().
    rebuild();
}

// The numbers are handed to MenuIds::fromIndex by showSheet(), so they must follow that numbering.
// Sections give none, and the sheet's menu button then just closes the sheet.
std::optional<int> SchoolEssentialSetupAlertAction::menuIndexFor(SchoolEssentialMissingKind kind) {
    switch (kind) {
        case SchoolEssentialMissingKind::options: return 3;
        case SchoolEssentialMissingKind::studyDays: return 40;
        case SchoolEssentialMissingKind::studyHours: return 6;
        case SchoolEssentialMissingKind::sections: break;
    }
    return std::nullopt;
}

void SchoolEssentialSetupAlertAction::rebuild() {
    delete m_button;
    // Cleared at once because the early return below leaves no button; a stale pointer would be
    // deleted again by the next rebuild.
    m_button = nullptr;
    const auto& status = SchoolEssentialSetupController::instance().status();
    if (!status || !status->shouldShowAlertBadge()) {
        setVisible(false);
        return;
    }
    const AppTheme& theme = AppTheme::current();
    m_button = HomeIconButton::create(QStringLiteral("essentialSetupAlertButton"), QStringLiteral("warning_amber_rounded"),
                                      QStringLiteral("Configuration incomplète"), [this] { showSheet(); }, this,
                                      theme.error);
    // The badge: the number of missing items over the icon's corner.
    auto* badge = new QLabel(QString::number(status->missing.size()), m_button);
    badge->setObjectName(QStringLiteral("essentialSetupAlertBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumSize(16, 16);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; font-size: 10px; padding: 0 3px;")
                             .arg(WidgetTones::css(theme.error), WidgetTones::css(theme.onError)));
    // The badge sits in no layout, so it takes its size here, before its width is used to place
    // it. The button has not been laid out yet, hence its size hint: a hint of 40 and a badge of
    // 16 put the badge at x = 24.
    badge->adjustSize();
    badge->move(m_button->sizeHint().width() - badge->width(), 0);
    layout()->addWidget(m_button);
    setVisible(true);
}

void SchoolEssentialSetupAlertAction::showSheet() {
    SchoolEssentialSetupController& controller = SchoolEssentialSetupController::instance();
    // Guards the dereference below: the controller holds an optional status.
    if (!controller.status()) return;
    // Taken when the sheet opens, as the list then shown.
    const SchoolEssentialSetupStatus status = *controller.status();
    const std::optional<SchoolModel> school = controller.school();
    const QList<DegreeSchoolModel> degreeSchools = controller.degreeSchools();
    const AppTheme& theme = AppTheme::current();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(10);
    QLabel* heading = SchoolPageParts::label(QStringLiteral("Configuration indispensable"), QStringLiteral("titleMedium"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(heading);
    column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral(
        "Pour que le système fonctionne (classes, horaires…), complétez les éléments suivants :")));
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < status.missing.size(); ++i) {
        auto* line = new QWidget(list);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        auto* icon = new QLabel(line);
        icon->setPixmap(AppIcons::pixmap(QStringLiteral("error_outline"), 18, theme.error));
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel* text = SchoolPageParts::label(status.missing.at(i).label(), QStringLiteral("bodyMedium"), line);
        text->setObjectName(QStringLiteral("essentialSetupAlertItem_%1").arg(i));
        row->addWidget(text, 1);
        lines->addWidget(line);
    }
    // The list alone scrolls, so the heading and both buttons stay in view when the sheet reaches
    // its maximum height.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* configure =
        new QPushButton(AppIcons::onFilled(QStringLiteral("tune")), QStringLiteral("Configurer maintenant"));
    configure->setObjectName(QStringLiteral("essentialSetupAlertConfigureButton"));
    // The set-up page is built from a school, so without one the button is disabled.
    configure->setEnabled(school.has_value());
    column->addWidget(configure);
    auto* openMenu = new QPushButton(QStringLiteral("Ouvrir le menu concerné"));
    openMenu->setObjectName(QStringLiteral("essentialSetupAlertOpenMenuButton"));
    openMenu->setProperty("variant", QStringLiteral("outlined"));
    column->addWidget(openMenu);

    QDialog* sheet = Dialogs::makeBottomSheet(this, content);
    // Three quarters of the window: a window 800 high caps the sheet at 600.
    if (QWidget* window = this->window()) sheet->setMaximumHeight(window->height() * 3 / 4);
    QPointer<SchoolEssentialSetupAlertAction> self(this);
    connect(configure, &QPushButton::clicked, sheet, [self, sheet, school, degreeSchools] {
        sheet->close();
        if (!self || !school) return;
        Navigator* navigator = Navigator::of(self);
        if (!navigator) return;
        // The page's callback needs a pointer to the page, which does not exist until the
        // constructor returns. The shared holder is captured first and filled by the assignment;
        // being a QPointer, it reads null once the page is deleted.
        auto page = std::make_shared<QPointer<SchoolEssentialSetupPage>>();
        *page = new SchoolEssentialSetupPage(*school, degreeSchools, [page, navigator = QPointer<Navigator>(navigator)] {
            if (navigator && *page) navigator->popRoute(*page);
            HomeSchoolFlowHandler::refresh();
        });
        navigator->push(*page);
    });
    connect(openMenu, &QPushButton::clicked, sheet, [self, sheet, status] {
        sheet->close();
        if (!self || status.missing.isEmpty()) return;
        // The first missing item alone decides the destination: study hours at the head of the
        // list give 6, whatever follows.
        const std::optional<int> menu = menuIndexFor(status.missing.first().kind);
        if (const std::optional<MenuId> id = menu ? MenuIds::fromIndex(*menu) : std::nullopt)
            HomeMenuNavigator::go(self, *id);
    });
    // Every opening builds a new sheet, so a closed one has to delete itself.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}
