/*
 * Shows a student the logo and name of their section, or of the school when the section has no
 * title, with a sign-out control below. StudentSchoolLogo rereads both cubits in refresh()
 * whenever either changes; the name is set at once, while the logo arrives later from
 * DegreeSchoolLogoCache. Until then, and whenever no usable logo comes back, the school icon is
 * shown. A request counter ties each reply to the refresh that asked for it.
 */
#include "features/home/presentation/widgets/home_student_sidebar_footer.h"

#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/divider_line.h"
#include "features/auth/presentation/widgets/home_logout_action.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Fits the image into a square of the given side without distorting it, so the result may be
// smaller one way: 200 by 100 at side 56 becomes 56 by 28. The rounded corners follow that fitted
// size, not the square.
QPixmap roundedLogo(const QImage& image, int side) {
    const QImage fitted = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap out(fitted.size());
    // A new pixmap has undefined content, and the corners outside the clip are never painted, so
    // they must be made transparent first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(out.rect()), 8, 8);
    p.setClipPath(clip);
    p.drawImage(0, 0, fitted);
    return out;
}

}  // namespace

// Both forms show the divider and the logo; they differ in the sign-out control, a centred icon
// button when compact and an inset tile otherwise.
HomeStudentSidebarFooter::HomeStudentSidebarFooter(bool compact, QWidget* parent) : QWidget(parent) {
    setObjectName(compact ? QStringLiteral("homeStudentFooterCompact") : QStringLiteral("homeStudentFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = DividerLine::create(this);
    column->addWidget(line);
    column->addSpacing(8);
    column->addWidget(new StudentSchoolLogo(compact, this));
    if (compact) {
        column->addWidget(new HomeLogoutIconButton(this), 0, Qt::AlignHCenter);
    } else {
        auto* inset = new QVBoxLayout;
        inset->setContentsMargins(8, 0, 8, 0);
        inset->addWidget(new HomeLogoutTile(this));
        column->addLayout(inset);
    }
    column->addSpacing(8);
}

StudentSchoolLogo::StudentSchoolLogo(bool compact, QWidget* parent) : QWidget(parent), m_compact(compact) {
    setObjectName(QStringLiteral("homeStudentSchoolLogo"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("homeStudentLogoImage"));
    m_logo->setAlignment(Qt::AlignCenter);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    if (compact) {
        column->setContentsMargins(0, 0, 0, 4);
    } else {
        column->setContentsMargins(16, 0, 16, 8);
        m_gap = new QWidget(this);
        m_gap->setFixedHeight(8);
        column->addWidget(m_gap);
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("homeStudentSchoolName"));
        m_name->setTextFormat(Qt::PlainText);
        m_name->setProperty("role", "labelMedium");
        m_name->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
        m_name->setAlignment(Qt::AlignCenter);
        m_name->setWordWrap(true);
        // Caps the wrapped name at two lines plus 4 pixels; with a line spacing of 16 that is 36
        // pixels.
        m_name->setMaximumHeight(m_name->fontMetrics().lineSpacing() * 2 + 4);
        column->addWidget(m_name);
    }
    // Either cubit may be absent; there is then no subscription to it, and refresh() treats its
    // school or section as unset.
    if (auto* schools = Scope::of<SchoolCubit>(this))
        connect(schools, &StateHolder::changed, this, &StudentSchoolLogo::refresh);
    if (auto* sections = Scope::of<DegreeSchoolCubit>(this))
        connect(sections, &StateHolder::changed, this, &StudentSchoolLogo::refresh);
    refresh();
}

// isVisibleTo() asks whether the label would show if this widget did, so the name is right even
// before the window is on screen.
QString StudentSchoolLogo::name() const { return m_name && m_name->isVisibleTo(this) ? m_name->text() : QString(); }

void StudentSchoolLogo::refresh() {
    auto* schools = Scope::of<SchoolCubit>(this);
    auto* sections = Scope::of<DegreeSchoolCubit>(this);
    const std::optional<SchoolModel> school = schools ? schools->state() : std::nullopt;
    const std::optional<DegreeSchoolModel> section = sections ? sections->state() : std::nullopt;

    if (m_name) {
        QString name;
        // A title of nothing but spaces counts as missing and lets the school's name through.
        if (section && !section->title.trimmed().isEmpty())
            name = section->title.trimmed();
        else if (school)
            name = school->name.trimmed();
        m_name->setText(name);
        m_name->setVisible(!name.isEmpty());
        m_gap->setVisible(!name.isEmpty());
    }

    // Drawn before the request so that the logo of the previous section does not stay up while the
    // new one loads, or for good if there is none.
    showIcon();
    // Replies may come back out of order. After two quick refreshes numbered 1 and 2, a late reply
    // to 1 finds m_request at 2 and is dropped, so it cannot cover the newer logo.
    const int request = ++m_request;
    QPointer<StudentSchoolLogo> self(this);
    auto task = DegreeSchoolLogoCache::instance().bytesForDegreeSchool(section);
    QCoro::connect(std::move(task), this, [self, request](const std::optional<QByteArray>& bytes) {
        // The guard has to be tested first, since the counter is read through it.
        if (!self || request != self->m_request) return;
        if (bytes && !bytes->isEmpty()) self->showLogo(*bytes);
    });
}

void StudentSchoolLogo::showLogo(const QByteArray& bytes) {
    const QImage image = QImage::fromData(bytes);
    // Bytes that do not decode leave the icon in place and showsLogo() false.
    if (image.isNull()) return;
    m_logo->setPixmap(roundedLogo(image, m_compact ? 32 : 56));
    m_showsLogo = true;
}

void StudentSchoolLogo::showIcon() {
    const int size = m_compact ? 28 : 40;
    m_logo->setPixmap(AppIcons::pixmap(QStringLiteral("school_rounded"), size, AppTheme::current().primary));
    m_showsLogo = false;
}
