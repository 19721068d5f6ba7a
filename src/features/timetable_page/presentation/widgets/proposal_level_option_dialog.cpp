#include "features/timetable_page/presentation/widgets/proposal_level_option_dialog.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kContentWidth = 380;

template <typename T>
bool holdsId(const QList<T>& list, std::optional<qint64> id) {
    return id && std::any_of(list.begin(), list.end(), [&](const T& t) { return t.id == *id; });
}

QComboBox* combo(const QString& objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Long titles are cut with an ellipsis instead of widening the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

}  // namespace

ProposalLevelOptionDialog::ProposalLevelOptionDialog(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("proposalScopeDialog"));
    setWindowTitle(QStringLiteral("Planification horaire"));
    if (holdsId(m_options.levels, m_options.initialLevelId)) {
        m_levelId = m_options.initialLevelId;
        if (holdsId(optionItems(), m_options.initialOptionId)) m_optionId = m_options.initialOptionId;
    }
    m_allClasses = !m_levelId || !m_optionId;

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Planification horaire"), this);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    column->addWidget(title);

    auto* content = new QWidget(this);
    // 380 px wide, narrower only on a window that has less room.
    content->setMaximumWidth(kContentWidth);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(QStringLiteral("Si un horaire existe déjà, il sera affiché. Vous pourrez en générer un autre "
                                           "depuis l’écran suivant."),
                            content);
    note->setObjectName(QStringLiteral("proposalScopeNote"));
    note->setWordWrap(true);
    QFont small = note->font();
    FontScale::scale(small, 0.9);
    note->setFont(small);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().secondaryText.name()));
    body->addWidget(note);

    m_all = new QCheckBox(QStringLiteral("Toutes les classes"), content);
    m_all->setObjectName(QStringLiteral("proposalScopeAll"));
    // As wide as its text: the whole of it answers a click.
    body->addWidget(m_all, 0, Qt::AlignLeft);
    auto* subtitle = new QLabel(QStringLiteral("Sans sélection de niveau ni d’option"), content);
    subtitle->setFont(small);
    subtitle->setStyleSheet(note->styleSheet());
    subtitle->setContentsMargins(24, 0, 0, 0);
    body->addWidget(subtitle);

    body->addWidget(new QLabel(QStringLiteral("Niveau (optionnel)"), content));
    m_level = combo(QStringLiteral("proposalScopeLevel"), content);
    body->addWidget(m_level);
    body->addWidget(new QLabel(QStringLiteral("Option (optionnel)"), content));
    m_option = combo(QStringLiteral("proposalScopeOption"), content);
    body->addWidget(m_option);

    auto* priority = new QPushButton(AppIcons::onFilled(QStringLiteral("low_priority")),
                                     QStringLiteral("Priorité des agents"), content);
    priority->setObjectName(QStringLiteral("proposalScopePriority"));
    body->addWidget(priority);
    column->addWidget(content);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("proposalScopeCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    m_continue = buttons->addButton(QStringLiteral("Continuer"), QDialogButtonBox::AcceptRole);
    m_continue->setObjectName(QStringLiteral("proposalScopeContinue"));
    m_continue->setDefault(true);
    column->addWidget(buttons);

    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating) return;
        m_allClasses = on;
        if (on) {
            m_levelId.reset();
            m_optionId.reset();
        }
        refresh();
    });
    connect(m_level, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_level->itemData(i);
        m_levelId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        m_optionId.reset();
        refresh();
    });
    connect(m_option, &QComboBox::activated, this, [this](int i) {
        const QVariant v = m_option->itemData(i);
        m_optionId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        refresh();
    });
    connect(priority, &QPushButton::clicked, this, [this] {
        m_answer = Answer::priority;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (!m_continue->isEnabled()) return;
        m_answer = m_allClasses ? Answer::all : Answer::scope;
        accept();
    });
    refresh();
    // 380 px of content; on a phone no wider than the window it opens over (and its screen), less
    // a margin, so that nothing of it (its buttons on the right) falls off the screen.
    const QMargins margins = column->contentsMargins();
    int width = kContentWidth + margins.left() + margins.right();
    int room = width;
    if (const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr) room = std::min(room, over->width() - 16);
    if (const QScreen* screen = this->screen()) room = std::min(room, screen->availableGeometry().width() - 16);
    width = std::max(room, 240);
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
}

QList<OptionModel> ProposalLevelOptionDialog::optionItems() const {
    if (!m_levelId || !m_options.optionsForLevel) return {};
    return m_options.optionsForLevel(*m_levelId);
}

void ProposalLevelOptionDialog::refresh() {
    m_updating = true;
    m_all->setChecked(m_allClasses);
    // A drop-down shows its value only while the switch is off and the value is among its entries.
    auto fill = [this](QComboBox* box, const auto& items, std::optional<qint64> value) {
        box->clear();
        box->addItem(QString());
        int current = 0;
        for (const auto& item : items) {
            box->addItem(item.title, item.id);
            if (!m_allClasses && value && item.id == *value) current = box->count() - 1;
        }
        box->setCurrentIndex(current);
        return current > 0;
    };
    const bool levelShown = fill(m_level, m_options.levels, m_levelId);
    const bool optionShown = fill(m_option, optionItems(), m_optionId);
    m_level->setEnabled(!m_allClasses);
    m_option->setEnabled(!m_allClasses && m_levelId.has_value());
    m_continue->setEnabled(m_allClasses || (levelShown && optionShown));
    m_updating = false;
}
