/*
 * Displays a list of sections as a table, or as cards on a narrow screen, and passes the user's
 * actions to callbacks given at construction. The widget changes no section itself: the owner
 * supplies new rows, selection and running deletions through setData. That call, like a switch
 * between the two layouts, goes through rebuild, which replaces the whole content. Both layouts
 * are drawn from the same members, so a rule for a row, such as the spinner during a deletion, has
 * to be kept in both.
 */
#include "features/classes/presentation/widgets/sections_data_table.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/tailwind_data_table.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString codeOrDash(const DegreeModel& section) { return section.code.isEmpty() ? QStringLiteral("—") : section.code; }

// The parent may be null, as for a card's trailing widget, which is handed over through the card's
// options.
QWidget* spinner(QWidget* parent) {
    auto* ring = new CircularSpinner(16, 2, parent);
    ring->setObjectName(QStringLiteral("sectionDeletingSpinner"));
    return ring;
}

// The spinner at the right end of the actions cell, where the buttons were.
QWidget* deletingSpinner() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(spinner(box));
    return box;
}

}  // namespace

SectionsDataTable::SectionsDataTable(QList<DegreeModel> sections, std::optional<qint64> selectedSectionId,
                                     Action onSelect, Action onViewCourses, Action onEdit, Action onDelete,
                                     QSet<qint64> deletingIds, QWidget* parent)
    : QWidget(parent),
      m_sections(std::move(sections)),
      m_selectedId(selectedSectionId),
      m_onSelect(std::move(onSelect)),
      m_onViewCourses(std::move(onViewCourses)),
      m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)),
      m_deletingIds(std::move(deletingIds)) {
    setObjectName(QStringLiteral("sectionsDataTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    new ResponsiveWatcher(this, false, [this] {
        const bool mobile = ResponsiveHelper::isMobile(this);
        // A size change that stays within the same layout needs no rebuild; only crossing between
        // mobile and desktop replaces the content.
        if (m_content && mobile == m_mobile) return;
        rebuild();
    });
    rebuild();
}

// The three values are replaced together before the single rebuild, so the rows are never drawn
// with the selection or deletions of an earlier list.
void SectionsDataTable::setData(QList<DegreeModel> sections, std::optional<qint64> selectedSectionId,
                                QSet<qint64> deletingIds) {
    m_sections = std::move(sections);
    m_selectedId = selectedSectionId;
    m_deletingIds = std::move(deletingIds);
    rebuild();
}

void SectionsDataTable::rebuild() {
    m_mobile = ResponsiveHelper::isMobile(this);
    if (m_content) {
        layout()->removeWidget(m_content);
        // deleteLater acts only once control is back in the event loop, so the old content is
        // hidden to keep it from showing beside the new one.
        m_content->hide();
        m_content->deleteLater();  // a row action may be running inside it
    }
    m_content = build(this, m_mobile);
    layout()->addWidget(m_content);
}

QWidget* SectionsDataTable::build(QWidget* parent, bool mobile) {
    return mobile ? buildCards(parent) : buildTable(parent);
}

QWidget* SectionsDataTable::buildTable(QWidget* parent) {
    auto* table = new TailwindDataTable(parent);
    table->setObjectName(QStringLiteral("sectionsTable"));
    QList<TailwindTableRow> rows;
    for (int i = 0; i < m_sections.size(); ++i) {
        // The copy is captured by the callbacks below. A reference into m_sections would dangle
        // once setData replaces the list.
        const DegreeModel section = m_sections[i];
        TailwindTableRow row;
        // The number is the position in the list received, not the section's id: the first row
        // shows 1 whatever the sort or the filter.
        row.cells << TailwindTableCell{QString::number(i + 1), {}};
        row.cells << TailwindTableCell{section.title, [section] {
                                           auto* name = new QLabel(section.title);
                                           // Plain text keeps a title that contains markup from
                                           // being interpreted: "<b>A</b>" appears exactly as
                                           // typed.
                                           name->setTextFormat(Qt::PlainText);
                                           name->setStyleSheet(QStringLiteral("font-weight: 600;"));
                                           return name;
                                       }};
        row.cells << TailwindTableCell{codeOrDash(section), {}};
        // The running deletion is recognized by id, so the spinner stays with its section even if
        // the rows change order between two rebuilds.
        if (m_deletingIds.contains(section.id)) {
            row.cells << TailwindTableCell{QString(), [] { return deletingSpinner(); }};
        } else {
            row.cells << TailwindTableCell{QString(), {}, std::nullopt, rowActions(section)};
        }
        // Without a selected id no row is marked.
        row.selected = m_selectedId && *m_selectedId == section.id;
        const bool deleting = m_deletingIds.contains(section.id);
        // A row being deleted gets no selection callback, nor does any row when the owner gave
        // none.
        if (m_onSelect && !deleting) row.onSelectChanged = [this, section] { m_onSelect(section); };
        rows << row;
    }
    table->setContent({{QStringLiteral("N°")},
                       {QStringLiteral("NOM")},
                       {QStringLiteral("CODE")},
                       {QStringLiteral("ACTIONS"), Qt::AlignRight | Qt::AlignVCenter}},
                      rows);
    return table;
}

// Builds the buttons of one table row; cardMenu offers the same actions on a card. "Voir les
// cours" is left out when it has no callback, while the other two are present regardless and test
// theirs when clicked. The colours are read from the current theme at this moment, so they change
// only with a rebuild.
QList<TailwindCellAction> SectionsDataTable::rowActions(const DegreeModel& section) {
    const AppTheme& theme = AppTheme::current();
    QList<TailwindCellAction> actions;
    if (m_onViewCourses) {
        actions << TailwindCellAction{QStringLiteral("sectionViewCoursesButton"), QStringLiteral("visibility"),
                                      QStringLiteral("Voir les cours"), theme.icon,
                                      [this, section] { m_onViewCourses(section); }};
    }
    actions << TailwindCellAction{QStringLiteral("sectionEditButton"), QStringLiteral("edit"),
                                  QStringLiteral("Modifier"), theme.icon, [this, section] {
                                      if (m_onEdit) m_onEdit(section);
                                  }};
    actions << TailwindCellAction{QStringLiteral("sectionDeleteButton"), QStringLiteral("delete"),
                                  QStringLiteral("Supprimer"), theme.error, [this, section] {
                                      if (m_onDelete) m_onDelete(section);
                                  }};
    return actions;
}

QWidget* SectionsDataTable::buildCards(QWidget* parent) {
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("sectionsCards"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < m_sections.size(); ++i) {
        const DegreeModel section = m_sections[i];
        const bool deleting = m_deletingIds.contains(section.id);
        QList<MobileListCardField> fields{{QStringLiteral("Code"), codeOrDash(section)}};
        // A card has no selected look set here, so the selection is written out as an extra field.
        if (m_selectedId && *m_selectedId == section.id)
            fields << MobileListCardField{QStringLiteral("Statut"), QStringLiteral("Sélectionnée")};
        MobileListCardOptions options;
        options.index = QString::number(i + 1);
        if (m_onSelect && !deleting) options.onTap = [this, section] { m_onSelect(section); };
        // The spinner takes the place of the menu, so a second deletion cannot be started from the
        // card while the first one runs.
        options.trailing = deleting ? spinner(nullptr) : cardMenu(section, nullptr);
        auto* card = new MobileListCard(section.title, fields, options, list);
        card->setObjectName(QStringLiteral("sectionCard_%1").arg(i));
        column->addWidget(card);
    }
    return list;
}

QWidget* SectionsDataTable::cardMenu(const DegreeModel& section, QWidget* parent) {
    QToolButton* button = HomeIconButton::create(QStringLiteral("sectionMenuButton"), QStringLiteral("more_vert"),
                                                 QStringLiteral("Actions"), {}, parent, AppTheme::current().icon, 18);
    // InstantPopup opens the menu as soon as the button is pressed, so the button needs no click
    // handler of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu does not take ownership, so the menu is made a child of the button and
    // is destroyed with it.
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("sectionMenu"));
    if (m_onViewCourses)
        menu->addAction(QStringLiteral("Voir les cours"), button, [this, section] { m_onViewCourses(section); });
    menu->addAction(QStringLiteral("Modifier"), button, [this, section] {
        if (m_onEdit) m_onEdit(section);
    });
    QAction* remove = menu->addAction(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().error),
                                      QStringLiteral("Supprimer"));
    // The button serves as context object: the connection ends when the card is destroyed, and the
    // callback cannot run after that.
    connect(remove, &QAction::triggered, button, [this, section] {
        if (m_onDelete) m_onDelete(section);
    });
    button->setMenu(menu);
    return button;
}
