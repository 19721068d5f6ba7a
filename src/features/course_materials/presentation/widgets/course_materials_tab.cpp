/*
 * Shows a course's materials of one category and lets the user open, download, add or delete them.
 * loadMaterials() resolves the course UUID, fetches the lists and has rebuildList() make the
 * sections, while refresh() picks the loading, error or list page. m_courseApiId is set once the
 * course is resolved and gates the actions; m_busy admits one write or PDF fetch at a time. Writes
 * end in finishWrite(), which reloads the list on success. The tab may be destroyed during an
 * await, so the coroutines test a QPointer to it before touching members again.
 */
#include "features/course_materials/presentation/widgets/course_materials_tab.h"

#include "features/course_materials/data/datasources/course_materials_remote_datasource.h"
#include "features/course_materials/domain/course_uuid_lookup.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/network_image_cache.h"
#include "core/media/pdf_preview_actions.h"
#include "core/media/youtube_floating_player_controller.h"
#include "core/media/youtube_url_utils.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/widgets/busy_overlay.h"
#include "core/widgets/dialog_buttons.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "platform/plugin_registry.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The preview of a tile: the video's picture through the persistent cache, a dark box with a
// play badge when there is none, or the red PDF box.
class PreviewThumb : public QWidget {
public:
    PreviewThumb(const CourseMaterialModel& material, QWidget* parent)
        : QWidget(parent), m_isVideo(material.mediaType == CourseMaterialMediaType::youtube) {
        setObjectName(QStringLiteral("courseMaterialPreview"));
        // A PDF tile stops here: it needs no picture and so listens to no cache signal.
        if (!m_isVideo) return;
        if (const auto url = youtubeThumbnailUrl(material.externalUrl)) m_url = QUrl(*url);
        // A video whose link gives no thumbnail address keeps the dark box, without the waiting
        // arc.
        if (m_url.isEmpty()) return;
        auto& cache = NetworkImageCache::instance();
        m_image = cache.image(m_url);
        // The arc stands for a request still under way; a picture that is neither stored nor
        // pending leaves the plain dark box.
        m_waiting = m_image.isNull() && cache.isPending(m_url);
        // The cache is shared and reports every address it loads, so each thumb keeps to its own.
        // Passing `this` as context ends the connection when the thumb is destroyed, which happens
        // whenever the list is rebuilt.
        connect(&cache, &NetworkImageCache::imageLoaded, this, [this](const QUrl& url) {
            if (url != m_url) return;
            m_image = NetworkImageCache::instance().image(m_url);
            m_waiting = false;
            update();
        });
        connect(&cache, &NetworkImageCache::imageFailed, this, [this](const QUrl& url) {
            if (url != m_url) return;
            m_waiting = false;
            update();
        });
    }
    bool isVideo() const { return m_isVideo; }
    bool showsPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 10, 10);
        // Rounds the corners of all that follows and cuts off the parts of the picture that
        // overflow the box.
        p.setClipPath(clip);
        if (!m_isVideo) {
            p.fillRect(rect(), QColor(0xFE, 0xE2, 0xE2));
            p.setPen(QColor(0xB9, 0x1C, 0x1C));
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("PDF"));
            return;
        }
        if (!m_image.isNull()) {
            // Fills the box and crops the excess instead of leaving bands. A 480 x 360 picture in
            // a 220 x 124 box scales to 220 x 165 and is drawn from y = -20, losing 20 px at the
            // top and 21 at the bottom.
            const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            p.drawImage(target, m_image);
        } else {
            p.fillRect(rect(), QColor(0x1F, 0x29, 0x37));
        }
        // Half the shorter side, at most 44 px: a 220 x 124 box gets 44, a box 60 px high gets 30.
        const int d = qMin(44, qMin(width(), height()) / 2);
        const QRectF badge(width() / 2.0 - d / 2.0, height() / 2.0 - d / 2.0, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(badge);
        p.setBrush(Qt::white);
        const QPointF c = badge.center();
        // The triangle scales with the badge. For d = 44, s is 8.8: the base lies 7.04 px left of
        // the centre and the tip 9.68 px right of it, well inside the radius of 22.
        const double s = d / 5.0;
        const QPointF tri[3] = {c + QPointF(-s * 0.8, -s), c + QPointF(-s * 0.8, s), c + QPointF(s * 1.1, 0)};
        p.drawPolygon(tri, 3);
        if (m_waiting) {
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, so this is three quarters of a
            // circle. It does not turn; it goes when a cache signal clears m_waiting.
            p.drawArc(QRectF(width() - 22, 6, 14, 14), 0, 270 * 16);
        }
    }

private:
    bool m_isVideo;
    QUrl m_url;
    QImage m_image;
    bool m_waiting = false;
};

// A material's card: the preview beside the text from 560 px, above it when narrower.
class MaterialTile : public QFrame {
public:
    // onOpen is kept as a member because both a click on the card and open() run it. The other two
    // callbacks move straight into their buttons, and go unused when the button is not made: no
    // download for a video, no deletion without `deletable`.
    MaterialTile(const CourseMaterialModel& material, bool deletable, std::function<void()> onOpen,
                 std::function<void()> onDownload, std::function<void()> onDelete, QWidget* parent)
        : QFrame(parent), m_onOpen(std::move(onOpen)) {
        setObjectName(QStringLiteral("courseMaterialTile_") + material.routeId());
        setFrameShape(QFrame::StyledPanel);
        // The selector names this one frame because QLabel is itself a QFrame: a bare "QFrame"
        // rule would draw the border round the texts inside as well. The object name must
        // therefore be set before this line.
        setStyleSheet(
            QStringLiteral("QFrame#%1 { border: 1px solid #E5E7EB; border-radius: 12px; }").arg(objectName()));
        setCursor(Qt::PointingHandCursor);
        m_isVideo = material.mediaType == CourseMaterialMediaType::youtube;
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(10, 10, 10, 10);
        m_layout->setSpacing(12);
        m_preview = new PreviewThumb(material, this);
        m_layout->addWidget(m_preview);

        auto* info = new QWidget(this);
        auto* row = new QHBoxLayout(info);
        row->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(4);
        auto* title = PlainLabel::create(material.title, info, "courseMaterialTitle");
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        texts->addWidget(title);
        QString type = m_isVideo ? QStringLiteral("Vidéo YouTube") : QStringLiteral("Document PDF");
        // For example "Document PDF · plan.pdf"; a video never shows a file name.
        if (!m_isVideo && material.fileName && !material.fileName->isEmpty())
            type += QStringLiteral(" · ") + *material.fileName;
        auto* typeLine = PlainLabel::create(type, info, "courseMaterialType");
        typeLine->setWordWrap(false);
        texts->addWidget(typeLine);
        if (material.description && !material.description->trimmed().isEmpty())
            texts->addWidget(PlainLabel::create(material.description->trimmed(), info, "courseMaterialDescription"));
        auto* hint = PlainLabel::create(m_isVideo ? QStringLiteral("Appuyer pour lire")
                                                  : QStringLiteral("Appuyer pour ouvrir · icône pour télécharger"),
                                        info, "courseMaterialHint");
        hint->setStyleSheet(QStringLiteral("color: #6B7280;"));
        texts->addWidget(hint);
        row->addLayout(texts, 1);
        if (!m_isVideo) {
            auto* download = new QToolButton(info);
            download->setObjectName(QStringLiteral("courseMaterialDownload"));
            download->setIcon(AppIcons::icon(QStringLiteral("download")));
            download->setToolTip(QStringLiteral("Télécharger le PDF"));
            // The button consumes its own mouse events, so a click on it does not also open the
            // card.
            connect(download, &QToolButton::clicked, this, std::move(onDownload));
            row->addWidget(download, 0, Qt::AlignTop);
        }
        if (deletable) {
            auto* remove = new QToolButton(info);
            remove->setObjectName(QStringLiteral("courseMaterialDelete"));
            remove->setIcon(AppIcons::icon(QStringLiteral("delete_outline"), AppTheme::current().error));
            remove->setToolTip(QStringLiteral("Supprimer"));
            connect(remove, &QToolButton::clicked, this, std::move(onDelete));
            row->addWidget(remove, 0, Qt::AlignTop);
        }
        m_layout->addWidget(info, 1);
        // Gives the card a valid arrangement before its first resize event.
        place(width());
    }

    void open() { m_onOpen(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to fall inside the card, so dragging away before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_onOpen();
        QFrame::mouseReleaseEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        place(width());
    }

private:
    // Sets the direction and the preview's size for a card of width `w`. Each branch must also
    // lift the limits the other one left, because the same card crosses 560 px in both directions
    // as the window is resized.
    void place(int w) {
        if (w >= 560) {
            m_layout->setDirection(QBoxLayout::LeftToRight);
            m_preview->setFixedWidth(m_isVideo ? 220 : 140);
            m_preview->setMinimumHeight(m_isVideo ? 124 : 80);
            // Lifts the maximum that setFixedHeight() set in the narrow arrangement, so that the
            // preview can grow with the text beside it.
            m_preview->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            m_layout->setDirection(QBoxLayout::TopToBottom);
            // 20 is the left and right margins of 10 each; the lower bound keeps the height from
            // going negative on a very narrow card.
            const int inner = qMax(0, w - 20);
            // This line and the next undo the setFixedWidth() of the wide arrangement; without
            // them the preview would stay 220 or 140 px wide above the text.
            m_preview->setMinimumWidth(0);
            m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
            // A card 380 px wide leaves 360 inside: a video gets 202 px of height (360 / (16 / 9)
            // = 202.5, cut) and a PDF 163.
            m_preview->setFixedHeight(int(inner / (m_isVideo ? 16.0 / 9.0 : 2.2)));
        }
    }

    std::function<void()> m_onOpen;
    QBoxLayout* m_layout;
    PreviewThumb* m_preview;
    bool m_isVideo = false;
};

// The name under which a PDF is previewed or saved, with the title standing in for a missing or
// blank file name. "notes" becomes "notes.pdf", "Cours.PDF" stays as it is, and the title "Plan"
// alone gives "Plan.pdf".
QString pdfFileName(const CourseMaterialModel& m) {
    QString name = m.fileName && !m.fileName->trimmed().isEmpty() ? *m.fileName : m.title + QStringLiteral(".pdf");
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
    return name;
}

}  // namespace

// Builds the three pages once and starts the first load. The course, category and school can
// change later through setInputs(), which leaves the three rights flags as given here.
CourseMaterialsTab::CourseMaterialsTab(CourseModel course, CourseMaterialCategory category,
                                       std::optional<QString> degreeSchoolId, bool canManageGlobal,
                                       bool canManageSchool, bool readOnly, QWidget* parent)
    : QWidget(parent),
      m_course(std::move(course)),
      m_category(category),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_canManageGlobal(canManageGlobal),
      m_canManageSchool(canManageSchool),
      m_readOnly(readOnly) {
    setObjectName(QStringLiteral("courseMaterialsTab"));
    m_stack = ListPageParts::fillWithStack(this);

    // The order of insertion fixes the page numbers that refresh() uses: 0 for loading, 1 for the
    // error, 2 for the list.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("courseMaterialsLoading")));

    auto* errorPage = new QWidget(m_stack);
    auto* errorLayout = new QVBoxLayout(errorPage);
    errorLayout->addStretch();
    auto* icon = new QLabel(errorPage);
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("error_outline"), 40, AppTheme::current().error));
    errorLayout->addWidget(icon, 0, Qt::AlignHCenter);
    m_errorText = PlainLabel::create(QString(), errorPage, "courseMaterialsError");
    m_errorText->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_errorText);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), errorPage);
    retry->setObjectName(QStringLiteral("courseMaterialsRetry"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(retry, &QPushButton::clicked, this, [this] { loadMaterials(); });
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    m_stack->addWidget(errorPage);

    m_listContent = new QWidget;
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(16, 16, 16, 16);
    m_listLayout->setSpacing(12);
    // The scroll area holds this callback, so it gets a guarded pointer. Awaiting the load inside
    // it makes the refresh last until the load has ended.
    QPointer<CourseMaterialsTab> self(this);
    m_scroll = new RefreshScrollArea(m_listContent, [self]() -> QCoro::Task<> {
        if (self) co_await self->loadMaterials();
    });
    m_scroll->setObjectName(QStringLiteral("courseMaterialsList"));
    m_stack->addWidget(m_scroll);

    m_overlay = new BusyOverlay(this);
    refresh();
    loadMaterials();
}

void CourseMaterialsTab::setInputs(const CourseModel& course, CourseMaterialCategory category,
                                   const std::optional<QString>& degreeSchoolId) {
    // Compared before the members are overwritten. The course is stored even when its key is
    // unchanged, so later loads use the newest record, but only a new key, category or school
    // triggers a request.
    const bool changed = CourseUuidLookup::keyOf(course) != CourseUuidLookup::keyOf(m_course) ||
                         category != m_category || degreeSchoolId != m_degreeSchoolId;
    m_course = course;
    m_category = category;
    m_degreeSchoolId = degreeSchoolId;
    if (changed) loadMaterials();
}

QString CourseMaterialsTab::catalogueTitle(CourseMaterialCategory category) {
    switch (category) {
        case CourseMaterialCategory::plan:
            return QStringLiteral("Plan du cours (catalogue)");
        case CourseMaterialCategory::content:
            return QStringLiteral("Contenus (catalogue)");
        case CourseMaterialCategory::exercise:
            return QStringLiteral("Exercices (catalogue)");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString CourseMaterialsTab::emptyCategoryHint(CourseMaterialCategory category) {
    switch (category) {
        case CourseMaterialCategory::plan:
            return QStringLiteral("Aucun plan de cours disponible pour le moment.");
        case CourseMaterialCategory::content:
            return QStringLiteral("Aucun contenu disponible pour le moment.");
        case CourseMaterialCategory::exercise:
            return QStringLiteral("Aucun exercice disponible pour le moment.");
    }
    return {};
}

// Runs in two awaited steps, the UUID and then the lists, and may overlap with itself when the
// inputs change or a refresh is asked for. If load 1 is waiting when load 2 starts, the counter is
// 2; load 1 resumes with request 1, sees the difference and leaves without changing anything, and
// load 2 settles the state.
QCoro::Task<> CourseMaterialsTab::loadMaterials() {
    QPointer<CourseMaterialsTab> self(this);
    const int request = ++m_loadCounter;  // a newer load (another course or school) wins
    // Local copies, because setInputs() may replace the members while this load is suspended.
    const CourseModel course = m_course;
    const CourseMaterialCategory category = m_category;
    const std::optional<QString> school = m_degreeSchoolId;
    const CourseApiId::Cache cache = m_courseIdCache;
    m_loading = true;
    m_error.reset();
    m_courseApiId.reset();  // no action may reach the previous course while this one resolves
    refresh();
    try {
        const QString courseApiId = co_await CourseUuidLookup::resolve(course, cache);
        // `self` is tested first: once the tab is gone, m_loadCounter must not be read either.
        if (!self || request != m_loadCounter) co_return;
        // Set before the lists are fetched, so it stays known if only that second request fails.
        m_courseApiId = courseApiId;
        const CourseMaterialsRemoteDataSource source;
        const CourseMaterialsGroupedModel grouped = co_await source.getMaterials(category, courseApiId, school);
        if (!self || request != m_loadCounter) co_return;
        m_grouped = grouped;
        m_loading = false;
        // Runs on success only. After a failure the previous widgets stay in place, hidden behind
        // the error page.
        rebuildList();
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(e);
        m_loading = false;
    }
    refresh();
}

// Loading takes precedence over an error, and an error over the list, so a reload never leaves an
// old message in view.
void CourseMaterialsTab::refresh() {
    if (m_loading) {
        m_stack->setCurrentIndex(0);
    } else if (m_error) {
        m_errorText->setText(*m_error);
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(2);
    }
}

// The catalogue scope yields none even when the tab has a school. The request then leaves out
// "degree_school_id" and the material is not tied to that school.
std::optional<QString> CourseMaterialsTab::schoolFor(Scope scope) const {
    return scope == Scope::school ? m_degreeSchoolId : std::nullopt;
}

void CourseMaterialsTab::rebuildList() {
    // Empties the layout first, the closing stretch included; otherwise each reload would add its
    // sections below the old ones.
    LayoutClearing::hideAndDeleteLater(m_listLayout);
    // An empty catalogue section is still built for someone who manages it, because its add
    // buttons live inside the section.
    const bool showGlobal = m_canManageGlobal || !m_grouped.global.isEmpty();
    // Without a school there is no such section, whatever the rights. With one, it appears even
    // when empty for those who manage it and in read-only mode, where its empty hint explains the
    // gap.
    const bool showSchool = m_degreeSchoolId && (m_canManageSchool || m_readOnly || !m_grouped.school.isEmpty());
    if (showGlobal) m_listLayout->addWidget(buildSection(Scope::global, m_grouped.global));
    if (showSchool) m_listLayout->addWidget(buildSection(Scope::school, m_grouped.school));
    if (m_grouped.isEmpty() && !m_canManageGlobal && !m_canManageSchool) {
        auto* hint = PlainLabel::create(emptyCategoryHint(m_category), m_listContent, "courseMaterialsCategoryHint");
        hint->setStyleSheet(QStringLiteral("color: #6B7280;"));
        m_listLayout->addWidget(hint);
    }
    m_listLayout->addStretch();
}

// Builds one scope's heading, subtitle, tiles or empty hint, and add buttons. The wording follows
// the rights, so a reader is not invited to add anything.
QWidget* CourseMaterialsTab::buildSection(Scope scope, const QList<CourseMaterialModel>& materials) {
    auto* section = new QWidget(m_listContent);
    section->setObjectName(scope == Scope::global ? QStringLiteral("courseMaterialsGlobalSection")
                                                  : QStringLiteral("courseMaterialsSchoolSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);
    const bool manage = scope == Scope::global ? m_canManageGlobal : (m_canManageSchool && !m_readOnly);
    QString title, subtitle, emptyHint;
    if (scope == Scope::global) {
        title = catalogueTitle(m_category);
        subtitle = m_canManageGlobal ? QStringLiteral("Ressources communes à toutes les écoles")
                                     : QStringLiteral("Ressources du catalogue");
        emptyHint = m_canManageGlobal ? QStringLiteral("Aucune ressource globale. Ajoutez un PDF ou un lien.")
                                      : QStringLiteral("Aucune ressource globale disponible.");
    } else {
        title = QStringLiteral("Ressources de l'établissement");
        subtitle = manage ? QStringLiteral("Complétez ou adaptez le plan pour votre école")
                          : QStringLiteral("Ressources propres à votre école");
        emptyHint = manage ? QStringLiteral("Aucune ressource locale. Ajoutez un PDF ou un lien.")
                           : QStringLiteral("Aucune ressource locale disponible.");
    }
    auto* heading = PlainLabel::create(title, section, "courseMaterialsSectionTitle");
    QFont f = heading->font();
    f.setBold(true);
    FontScale::scale(f, 1.15);
    heading->setFont(f);
    layout->addWidget(heading);
    auto* sub = PlainLabel::create(subtitle, section, "courseMaterialsSectionSubtitle");
    sub->setStyleSheet(QStringLiteral("color: #6B7280;"));
    layout->addWidget(sub);
    // Read-only mode overrides the rights in both scopes: the tiles lose their delete button here
    // and the section its add buttons below.
    const bool deletable = (scope == Scope::global ? m_canManageGlobal : m_canManageSchool) && !m_readOnly;
    // Tiles are created under m_listContent, but adding them to this layout makes them children of
    // the section, so they are destroyed with it.
    for (const CourseMaterialModel& m : materials) layout->addWidget(buildTile(m, deletable));
    if (materials.isEmpty()) {
        auto* hint = PlainLabel::create(emptyHint, section, "courseMaterialsEmptyHint");
        hint->setStyleSheet(QStringLiteral("color: #6B7280;"));
        layout->addWidget(hint);
    }
    const bool addRow = (scope == Scope::global ? m_canManageGlobal : m_canManageSchool) && !m_readOnly;
    if (addRow) layout->addWidget(buildAddRow(scope));
    return section;
}

QWidget* CourseMaterialsTab::buildAddRow(Scope scope) {
    // Both sections can be on screen at once; the suffix keeps their button names distinct, as in
    // "courseMaterialsAddPdfGlobal".
    const QString suffix = scope == Scope::global ? QStringLiteral("Global") : QStringLiteral("School");
    auto* row = new QWidget(m_listContent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pdf = new QPushButton(QStringLiteral("Ajouter un PDF"), row);
    pdf->setObjectName(QStringLiteral("courseMaterialsAddPdf") + suffix);
    connect(pdf, &QPushButton::clicked, this, [this, scope] { pickAndUploadPdf(scope); });
    layout->addWidget(pdf);
    // addYoutubeLink files every video as "content", so a video added from the plan or exercise
    // tab would not appear there after the reload.
    if (m_category == CourseMaterialCategory::content) {
        auto* video = new QPushButton(QStringLiteral("Ajouter YouTube"), row);
        video->setObjectName(QStringLiteral("courseMaterialsAddYoutube") + suffix);
        connect(video, &QPushButton::clicked, this, [this, scope] { showAddYoutubeDialog(scope); });
        layout->addWidget(video);
    }
    layout->addStretch();
    return row;
}

QWidget* CourseMaterialsTab::buildTile(const CourseMaterialModel& material, bool deletable) {
    // The callbacks capture the material by value: m_grouped is replaced by the next load, and a
    // reference into it would be left dangling.
    return new MaterialTile(
        material, deletable, [this, material] { openMaterial(material); },
        [this, material] {
            if (m_courseApiId) openOrDownloadPdf(material, false);
        },
        [this, material] { confirmDelete(material); }, m_listContent);
}

// The flag is what the actions test and the overlay is what the user sees; changing both here
// keeps them in step.
void CourseMaterialsTab::setBusy(bool busy) {
    m_busy = busy;
    m_overlay->setBusy(busy);
}

// Picks a file, checks it and uploads it. The tab is not marked busy while the picker is open,
// only once the upload is about to start.
QCoro::Task<> CourseMaterialsTab::pickAndUploadPdf(Scope scope) {
    if (m_busy || !m_courseApiId) co_return;
    FileSelectionPlugin* picker = Plugins::registry().fileSelection;
    if (!picker) co_return;
    QPointer<CourseMaterialsTab> self(this);
    // Taken before the picker opens: the file goes to the course, category and school shown when
    // the button was pressed, even if the tab has moved to another course since.
    const QString courseApiId = *m_courseApiId;
    const CourseMaterialCategory category = m_category;
    const std::optional<QString> school = schoolFor(scope);
    QList<FileFilter> filters{{QStringLiteral("Documents PDF"), {QStringLiteral("*.pdf")}}};
    const QString title = QStringLiteral("Choisir un PDF");
    const std::optional<PickedFile> file = co_await picker->pickFile(this, title, filters, true);
    // No file means the user cancelled, which ends the action without a message.
    if (!self || !file) co_return;
    if (file->bytes.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Impossible de lire le fichier PDF sélectionné"));
        co_return;
    }
    // A file of exactly kMaxUploadBytes passes. The limit is repeated in words in the message, so
    // both have to change together.
    if (file->bytes.size() > kMaxUploadBytes) {
        SnackBar::error(this, QStringLiteral("Le fichier PDF est trop volumineux (100 Mo au plus)."));
        co_return;
    }
    // Tested again because another action may have started while the picker was open. No await
    // separates this test from setBusy(), so two actions cannot both get past it.
    if (m_busy) co_return;
    setBusy(true);
    const CourseMaterialsRemoteDataSource source;
    // The file name is passed twice: the second one is the title, so a file "plan.pdf" is listed
    // as "plan.pdf". The request starts as the task is created, but its failure surfaces where
    // finishWrite() awaits it.
    co_await finishWrite(source.uploadPdf(file->bytes, category, courseApiId, school, file->name, file->name),
                         QStringLiteral("Fichier PDF ajouté avec succès"));
}

QCoro::Task<> CourseMaterialsTab::showAddYoutubeDialog(Scope scope) {
    if (m_busy || !m_courseApiId) co_return;
    QPointer<CourseMaterialsTab> self(this);
    // As for a PDF, the target is fixed before the dialog opens.
    const QString courseApiId = *m_courseApiId;
    const std::optional<QString> school = schoolFor(scope);

    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("addYoutubeDialog"));
    dialog->setWindowTitle(QStringLiteral("Ajouter une vidéo YouTube"));
    auto* form = new QFormLayout(dialog);
    auto* heading = PlainLabel::create(QStringLiteral("Ajouter une vidéo YouTube"), dialog);
    form->addRow(heading);
    auto* titleField = new QLineEdit(dialog);
    titleField->setObjectName(QStringLiteral("youtubeTitleField"));
    titleField->setPlaceholderText(QStringLiteral("Titre (optionnel)"));
    form->addRow(QStringLiteral("Titre (optionnel)"), titleField);
    auto* linkField = new QLineEdit(dialog);
    linkField->setObjectName(QStringLiteral("youtubeLinkField"));
    linkField->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    linkField->setPlaceholderText(QStringLiteral("https://www.youtube.com/watch?v=..."));
    form->addRow(QStringLiteral("Lien YouTube *"), linkField);
    auto* buttons = DialogButtons::rejectAndAccept(dialog, {QStringLiteral("Annuler"), QStringLiteral("cancelButton")},
                                                   {QStringLiteral("Ajouter"), QStringLiteral("confirmButton")});
    form->addRow(buttons);

    const int result = co_await Dialogs::open(dialog);
    // The fields belong to the dialog, itself a child of the tab, so `self` has to be tested
    // before they are read.
    if (!self || result != QDialog::Accepted) co_return;
    const QString link = linkField->text().trimmed();
    const QString title = titleField->text().trimmed();
    // The dialog is already closed at this point, so the user has to open it again. Only a blank
    // link is refused here; one that the player cannot use is reported by openMaterial().
    if (link.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Le lien YouTube est obligatoire"));
        co_return;
    }
    if (m_busy) co_return;
    const std::optional<QString> optionalTitle = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    setBusy(true);
    const CourseMaterialsRemoteDataSource source;
    co_await finishWrite(source.addYoutubeLink(courseApiId, school, link, optionalTitle),
                         QStringLiteral("Lien YouTube ajouté avec succès"));
}

// The material is taken by value: the coroutine outlives the call that started it, and the tile
// holding the original may be rebuilt while the question is on screen.
QCoro::Task<> CourseMaterialsTab::confirmDelete(CourseMaterialModel material) {
    if (m_busy || !m_courseApiId) co_return;
    QPointer<CourseMaterialsTab> self(this);
    const QString courseApiId = *m_courseApiId;
    const QString text = QStringLiteral("« ") + material.title + QStringLiteral(" » sera supprimé définitivement.");
    const bool confirmed = co_await Dialogs::confirm(this, QStringLiteral("Supprimer cette ressource ?"), text,
                                                     QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // Asking again whether the tab is busy covers an action started while the question was open.
    if (!self || !confirmed || m_busy) co_return;
    setBusy(true);
    const CourseMaterialsRemoteDataSource source;
    co_await finishWrite(source.deleteMaterial(courseApiId, material.routeId()), QStringLiteral("Ressource supprimée"));
}

// Common end of the three writes; the caller must have called setBusy(true). Success shows the
// message, frees the tab and reloads, so the list comes from the server and the write's own result
// is dropped, which also lets it serve a deletion that returns nothing. A failure shows its
// message and leaves the list as it was, without a reload.
template <typename Result>
QCoro::Task<> CourseMaterialsTab::finishWrite(QCoro::Task<Result> write, QString success) {
    QPointer<CourseMaterialsTab> self(this);
    try {
        // A failure stored in the task is thrown again here, which is why the await stands inside
        // the try.
        co_await std::move(write);
        if (!self) co_return;
        SnackBar::show(this, success);
        // The overlay goes first because loadMaterials() shows its own loading page. That load is
        // not awaited, so the write counts as finished before the new list arrives.
        setBusy(false);
        loadMaterials();
        co_return;
    } catch (const std::exception& e) {
        // The write can also fail after the tab has gone; then there is nowhere to show the
        // message.
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    setBusy(false);
}

void CourseMaterialsTab::openMaterial(const CourseMaterialModel& material) {
    // While a course is being resolved its id is unset, so clicks have no effect, even on a video
    // that needs no id.
    if (!m_courseApiId) return;
    if (material.mediaType == CourseMaterialMediaType::youtube) {
        const QString link = material.externalUrl.value_or(QString()).trimmed();
        if (link.isEmpty()) return;
        // Playing neither needs nor sets the busy state, so a video can start while an upload is
        // running.
        if (!YoutubeFloatingPlayerController::instance().play(link, material.title))
            SnackBar::show(this, QStringLiteral("Lien YouTube invalide"));
        return;
    }
    openOrDownloadPdf(material, true);
}

// Fetches the file, then shows it or hands it over for download. The tab stays busy until the
// preview or download step has ended too, not just the request, so no write can start meanwhile.
QCoro::Task<> CourseMaterialsTab::openOrDownloadPdf(CourseMaterialModel material, bool preview) {
    // One fetch at a time: a second would clear the veil while the first still runs.
    if (m_busy || !m_courseApiId) co_return;
    QPointer<CourseMaterialsTab> self(this);
    // Copied because a reload clears m_courseApiId while the request is under way.
    const QString courseApiId = *m_courseApiId;
    setBusy(true);
    try {
        const CourseMaterialsRemoteDataSource source;
        const QByteArray bytes = co_await source.downloadPdf(courseApiId, material.routeId());
        if (!self) co_return;
        const QString fileName = pdfFileName(material);
        if (preview) {
            co_await AppPdfPreviewDialog::show(this, fileName, bytes, material.title, PdfPageFormat::a4());
        } else {
            co_await PdfPreviewActions::downloadPdf(this, material.title, fileName, bytes);
        }
        // The tab may have been closed during the preview or the download; setBusy() must not be
        // reached then.
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(e));
    }
    // Reached after success and after failure alike; leaving it out on either path would block all
    // later writes and PDF fetches.
    setBusy(false);
}
