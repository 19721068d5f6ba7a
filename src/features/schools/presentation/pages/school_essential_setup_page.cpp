#include "features/schools/presentation/pages/school_essential_setup_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"
#include "features/schools/presentation/utils/school_essential_setup_storage.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QStringList kStepLabels = {QStringLiteral("Sections"), QStringLiteral("Détails"), QStringLiteral("Options"),
                                 QStringLiteral("Jours"), QStringLiteral("Heures")};

QString sectionName(const DegreeModel& degree) {
    const QString label = degreeLabel(degree);
    return label.isEmpty() ? QStringLiteral("Section") : label;
}

}  // namespace

struct SchoolEssentialSetupPage::Private {
    SchoolModel school;
    std::function<void()> onDone;
    int step = 0;
    bool loading = true;
    bool saving = false;
    std::optional<QString> error;
    QList<DegreeSchoolModel> existingDegreeSchools;
    QList<DegreeModel> degrees;
    QSet<QString> selectedDegreeKeys;
    std::optional<AddressModel> schoolAddress;
    std::optional<SchoolYearModel> currentSchoolYear;
    QList<int> tabs = {0, 0, 0, 0, 0};

    QPushButton* later = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    QWidget* body = nullptr;

    QList<DegreeModel> selectedDegrees() const {
        QList<DegreeModel> out;
        for (const DegreeModel& degree : degrees) {
            const QString key = degreeIdentityKey(degree);
            if (!key.isEmpty() && selectedDegreeKeys.contains(key)) out.append(degree);
        }
        return out;
    }
    bool hasExistingFor(const QString& key) const {
        return std::any_of(existingDegreeSchools.begin(), existingDegreeSchools.end(),
                           [&](const DegreeSchoolModel& ds) { return degreeSchoolDegreeKey(ds) == key; });
    }
};

SchoolEssentialSetupPage::SchoolEssentialSetupPage(SchoolModel school, QList<DegreeSchoolModel> degreeSchools,
                                                   std::function<void()> onDone, QWidget* parent)
    : QWidget(parent), d(new Private) {
    setObjectName(QStringLiteral("schoolEssentialSetupPage"));
    d->school = std::move(school);
    d->onDone = std::move(onDone);
    d->existingDegreeSchools = std::move(degreeSchools);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new PageAppBar(QStringLiteral("Configuration de l'école"), false, this);
    d->later = new QPushButton(QStringLiteral("Plus tard"), bar);
    d->later->setObjectName(QStringLiteral("essentialSetupLaterButton"));
    d->later->setProperty("variant", QStringLiteral("text"));
    connect(d->later, &QPushButton::clicked, this, [this] { skipForLater(); });
    bar->addActionWidget(d->later);
    page->addWidget(bar);

    d->content = new QWidget(this);
    d->contentLayout = new QVBoxLayout(d->content);
    d->contentLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(d->content, 1);
    rebuild();
    bootstrap();
}

SchoolEssentialSetupPage::~SchoolEssentialSetupPage() = default;

int SchoolEssentialSetupPage::step() const { return d->step; }

QCoro::Task<> SchoolEssentialSetupPage::bootstrap() {
    QPointer<SchoolEssentialSetupPage> self(this);
    d->loading = true;
    d->error.reset();
    rebuild();
    try {
        AuthRemoteDataSource source;
        SchoolYearModel year = co_await source.getCurrentSchoolYear();
        if (!self) co_return;
        d->currentSchoolYear = year;
        SchoolModel used = d->school;
        if (!used.addresses || used.addresses->isEmpty()) {
            const QList<SchoolModel> mine = co_await source.getMySchools();
            if (!self) co_return;
            for (const SchoolModel& candidate : mine) {
                if (candidate.apiRouteId() == d->school.apiRouteId()) {
                    used = candidate;
                    break;
                }
            }
        }
        d->schoolAddress.reset();
        if (used.addresses && !used.addresses->isEmpty()) d->schoolAddress = used.addresses->first();
        QList<DegreeModel> degrees = co_await source.getAllDegrees();
        if (!self) co_return;
        std::stable_sort(degrees.begin(), degrees.end(), DegreeModel::compareByOrder);
        d->degrees = degrees;
        d->selectedDegreeKeys.clear();
        for (const DegreeSchoolModel& ds : d->existingDegreeSchools) {
            const QString key = degreeSchoolDegreeKey(ds);
            if (!key.isEmpty()) d->selectedDegreeKeys.insert(key);
        }
        if (d->existingDegreeSchools.isEmpty()) d->step = 0;
    } catch (const std::exception& e) {
        if (!self) co_return;
        d->error = UserFacingError::message(e);
    }
    if (!self) co_return;
    d->loading = false;
    rebuild();
}

void SchoolEssentialSetupPage::skipForLater() {
    if (d->saving) return;
    [](QPointer<SchoolEssentialSetupPage> self, QString ref) -> QCoro::Task<> {
        try {
            co_await SchoolEssentialSetupStorage::setSkipped(ref);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("[EssentialSetup] report impossible à enregistrer: ") +
                         QString::fromUtf8(e.what()));
        }
        if (self && self->d->onDone) self->d->onDone();
    }(this, d->school.apiRouteId());
}

void SchoolEssentialSetupPage::goToStep(int step) {
    if (step == d->step || step < 0 || step > 4) return;
    d->step = step;
    rebuild();
}

void SchoolEssentialSetupPage::onPrimary() {
    if (d->saving) return;
    if (d->step == 0) {
        if (d->selectedDegreeKeys.isEmpty() || d->selectedDegrees().isEmpty()) {
            SnackBar::error(this, QStringLiteral("Sélectionnez au moins une section organisée."));
            return;
        }
        if (!d->schoolAddress || !d->schoolAddress->resolvedCityRef()) {
            SnackBar::error(this, QStringLiteral("Adresse de l'école introuvable. Complétez d'abord l'adresse."));
            return;
        }
        d->tabs[1] = 0;
        goToStep(1);
        return;
    }
    if (d->step < 4) {
        d->tabs[d->step + 1] = 0;
        goToStep(d->step + 1);
    }
}

QWidget* SchoolEssentialSetupPage::buildStepBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    if (d->step == 0) {
        if (d->degrees.isEmpty()) {
            column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Aucune section disponible dans le catalogue."),
                                                          QStringLiteral("bodyMedium"), body));
            column->addStretch(1);
            return body;
        }
        column->addWidget(
            SchoolPageParts::label(QStringLiteral("Quelles sections organisez-vous ?"), QStringLiteral("titleMedium"), body));
        column->addWidget(SchoolPageParts::mutedLabel(
            QStringLiteral("Cochez ou décochez les sections. Vous pouvez revenir ici pour ajuster."),
            QStringLiteral("bodySmall"), body));
        for (const DegreeModel& degree : d->degrees) {
            const QString key = degreeIdentityKey(degree);
            auto* row = new QWidget(body);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 4, 0, 4);
            auto* box = new QCheckBox(row);
            box->setObjectName(QStringLiteral("essentialSetupDegree_") + key);
            box->setChecked(!key.isEmpty() && d->selectedDegreeKeys.contains(key));
            box->setEnabled(!d->saving && !key.isEmpty());
            connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
                if (on) d->selectedDegreeKeys.insert(key);
                else d->selectedDegreeKeys.remove(key);
            });
            rowLayout->addWidget(box, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            const QString title = degree.title.trimmed().isEmpty() ? degree.code : degree.title;
            texts->addWidget(SchoolPageParts::label(title, QStringLiteral("bodyLarge"), row));
            texts->addWidget(SchoolPageParts::mutedLabel(
                d->hasExistingFor(key) ? QStringLiteral("Déjà sur le serveur — retrait seulement à Terminer")
                                       : QStringLiteral("Brouillon — enregistrée à Terminer"),
                QStringLiteral("bodySmall"), row));
            rowLayout->addLayout(texts, 1);
            column->addWidget(row);
        }
        column->addStretch(1);
        return body;
    }

    const QList<DegreeModel> sections = d->selectedDegrees();
    if (sections.isEmpty()) {
        column->addWidget(SchoolPageParts::mutedLabel(QStringLiteral("Sélectionnez d'abord une section."),
                                                      QStringLiteral("bodyMedium"), body));
        column->addStretch(1);
        return body;
    }
    int& tab = d->tabs[d->step];
    tab = std::clamp(tab, 0, int(sections.size()) - 1);
    const QString current = sectionName(sections.at(tab));
    QString heading;
    QString help;
    switch (d->step) {
    case 1:
        heading = QStringLiteral("Compléter la section");
        help = QStringLiteral("Le nom est celui de l'école ; la section « ") + current +
               QStringLiteral(" » reste indiquée ci-dessous. Devise et logo optionnels. Enregistrement à Terminer.");
        break;
    case 2:
        heading = QStringLiteral("Options organisées");
        help = QStringLiteral("Cochez les options de chaque section. Enregistrement à Terminer.");
        break;
    case 3:
        heading = QStringLiteral("Jours d'étude");
        help = QStringLiteral("Par défaut tout est coché. Enregistrement à Terminer.");
        break;
    default:
        heading = QStringLiteral("Heures d'étude");
        help = QStringLiteral("Propositions 1ère → 7ème heure. Supprimez ou ajoutez des heures. Touchez Début/Fin "
                              "pour choisir l'horaire. Terminer enregistre tout.");
        break;
    }
    column->addWidget(SchoolPageParts::label(heading, QStringLiteral("titleMedium"), body));
    column->addWidget(SchoolPageParts::mutedLabel(help, QStringLiteral("bodySmall"), body));
    if (sections.size() >= 2) {
        auto* chips = new QScrollArea(body);
        chips->setFrameShape(QFrame::NoFrame);
        chips->setWidgetResizable(true);
        chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* strip = new QWidget;
        auto* stripLayout = new QHBoxLayout(strip);
        stripLayout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < sections.size(); ++i) {
            auto* chip = new QPushButton(sectionName(sections.at(i)), strip);
            chip->setObjectName(QStringLiteral("essentialSetupSectionChip_%1").arg(i));
            chip->setCheckable(true);
            chip->setChecked(i == tab);
            chip->setProperty("variant", i == tab ? QString() : QStringLiteral("outlined"));
            connect(chip, &QPushButton::clicked, this, [this, i] {
                d->tabs[d->step] = i;
                rebuild();
            });
            stripLayout->addWidget(chip);
        }
        stripLayout->addStretch(1);
        chips->setWidget(strip);
        chips->setFixedHeight(strip->sizeHint().height() + 4);
        column->addWidget(chips);
    }
    QLabel* name = SchoolPageParts::label(current, QStringLiteral("titleSmall"), body);
    name->setObjectName(QStringLiteral("essentialSetupSectionName"));
    column->addWidget(name);
    column->addStretch(1);
    return body;
}

void SchoolEssentialSetupPage::rebuild() {
    d->later->setEnabled(!d->saving);
    if (d->body) {
        d->contentLayout->removeWidget(d->body);
        d->body->hide();
        d->body->deleteLater();
    }
    auto* frame = new ResponsiveColumn({std::nullopt, 600, 720}, {24, 32, 48}, false, d->content);
    d->body = frame;
    d->contentLayout->addWidget(frame);
    QVBoxLayout* column = frame->column();
    column->setSpacing(12);
    QWidget* host = frame->columnWidget();

    if (d->loading) {
        auto* spinner = new LoadingIndicator(host);
        spinner->setObjectName(QStringLiteral("essentialSetupLoading"));
        column->addStretch(1);
        column->addWidget(spinner, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (d->error) {
        column->addStretch(1);
        QLabel* message = SchoolPageParts::label(*d->error, QStringLiteral("bodyMedium"), host);
        message->setObjectName(QStringLiteral("essentialSetupError"));
        message->setAlignment(Qt::AlignCenter);
        column->addWidget(message);
        auto* retry = new CustomButton(QStringLiteral("Réessayer"), [this] { bootstrap(); });
        retry->setObjectName(QStringLiteral("essentialSetupRetryButton"));
        column->addWidget(retry, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }

    const AppTheme& theme = AppTheme::current();
    column->addWidget(
        SchoolPageParts::label(QStringLiteral("Paramètres indispensables"), QStringLiteral("titleLarge"), host));
    column->addWidget(SchoolPageParts::mutedLabel(
        QStringLiteral("Sections, options, jours et heures d'étude pour faire fonctionner horaires et classes."),
        QStringLiteral("bodyMedium"), host));
    auto* marks = new QHBoxLayout;
    marks->setSpacing(6);
    for (int i = 0; i < kStepLabels.size(); ++i) {
        auto* mark = new QVBoxLayout;
        mark->setSpacing(4);
        auto* barLine = new QFrame(host);
        barLine->setFixedHeight(4);
        barLine->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;")
                .arg(WidgetTones::css(i <= d->step ? theme.primary : theme.divider)));
        mark->addWidget(barLine);
        QLabel* label = SchoolPageParts::label(kStepLabels.at(i), QStringLiteral("labelSmall"), host, false);
        label->setObjectName(QStringLiteral("essentialSetupStepLabel_%1").arg(i));
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        if (i == d->step)
            label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(WidgetTones::css(theme.primary)));
        mark->addWidget(label);
        marks->addLayout(mark, 1);
    }
    column->addLayout(marks);
    column->addWidget(SchoolPageParts::divider(host));
    QWidget* stepBody = buildStepBody();
    stepBody->setParent(host);
    stepBody->setObjectName(QStringLiteral("essentialSetupStep_%1").arg(d->step));
    column->addWidget(stepBody, 1);
    column->addWidget(SchoolPageParts::divider(host));

    auto* buttons = new QHBoxLayout;
    if (d->step >= 1) {
        auto* back = new QPushButton(QStringLiteral("Retour"), host);
        back->setObjectName(QStringLiteral("essentialSetupBackButton"));
        back->setProperty("variant", QStringLiteral("text"));
        back->setEnabled(!d->saving);
        connect(back, &QPushButton::clicked, this, [this] { goToStep(d->step - 1); });
        buttons->addWidget(back);
    }
    buttons->addStretch(1);
    auto* primary = new CustomButton(d->step == 4 ? QStringLiteral("Terminer") : QStringLiteral("Continuer"),
                                     [this] { onPrimary(); });
    primary->setObjectName(QStringLiteral("essentialSetupPrimaryButton"));
    // Saving everything at "Terminer" is not available in this build: the button stays off.
    primary->setEnabled(!d->saving && d->step < 4);
    buttons->addWidget(primary);
    column->addLayout(buttons);
}
