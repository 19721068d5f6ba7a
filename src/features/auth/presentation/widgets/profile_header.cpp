/*
 * Shows a user's identity and keeps the full texts apart from what the labels display. setUser()
 * stores the name and the e-mail line, rebuilds the role pills, then calls layoutName(), which
 * cuts both texts to the current label widths. A resize runs layoutName() again from the stored
 * texts, so a widened header gets back what a narrow one had cut. For that reason the accessors
 * for the name and the e-mail read the stored values, never the label texts.
 */
#include "features/auth/presentation/widgets/profile_header.h"

#include "core/theme/app_theme.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/widget_tones.h"
#include "features/auth/presentation/pages/profile_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int kAvatar = 72;

}  // namespace

// Reads the theme at each paint, so it holds no colours that could go stale.
class ProfileHeader::Avatar : public QWidget {
public:
    explicit Avatar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("profileAvatar"));
        setFixedSize(kAvatar, kAvatar);
    }
    void setInitials(const QString& initials) {
        m_initials = initials;
        setAccessibleName(initials);
        update();
    }
    QString initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Runs from the top left corner to the bottom right one, from the full primary colour to
        // the same colour at opacity 0.7.
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, theme.primary);
        gradient.setColorAt(1, WidgetTones::withOpacity(theme.primary, 0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(rect());
        QFont f = font();
        // In pixels, so that the letters keep their proportion to the fixed circle whatever the
        // font's point size.
        f.setPixelSize(26);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(theme.onPrimary);
        p.drawText(rect(), Qt::AlignCenter, m_initials);
    }

private:
    QString m_initials;
};

ProfileHeader::ProfileHeader(QWidget* parent)
    : QWidget(parent),
      m_avatar(new Avatar(this)),
      m_nameLabel(new QLabel(this)),
      m_email(new QLabel(this)),
      m_chips(new QWidget(this)) {
    setObjectName(QStringLiteral("profileHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(m_avatar, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_nameLabel->setObjectName(QStringLiteral("profileName"));
    m_nameLabel->setProperty("role", "titleLarge");
    m_nameLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    // Ignored keeps the text from setting the label's width. Otherwise a long name would widen the
    // header, and the text that layoutName() writes would change the very width it was cut for.
    // The e-mail label below needs the same.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_email->setObjectName(QStringLiteral("profileEmail"));
    m_email->setProperty("role", "bodyMedium");
    m_email->setProperty("tone", "secondary");
    m_email->setTextFormat(Qt::PlainText);
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_chips->setObjectName(QStringLiteral("profileRoleChips"));
    new FlowLayout(m_chips);
    column->addWidget(m_nameLabel);
    column->addWidget(m_email);
    column->addSpacing(4);
    column->addWidget(m_chips);
    row->addLayout(column, 1);
}

// Replaces everything shown before. layoutName() comes last because it reads the name and the
// e-mail stored here and fills the two labels.
void ProfileHeader::setUser(const QString& displayName, const QString& emailLine, const QStringList& roleNames) {
    m_name = displayName;
    m_avatar->setInitials(ProfilePage::initialsFromName(displayName));
    // The uncut line is kept as a property on the label, since the label's own text may be
    // shortened.
    m_email->setProperty("fullText", emailLine);
    QLayout* flow = m_chips->layout();
    // The old pills must be gone before new ones are added: roleChips() finds pills by object name
    // among the children and would also list leftovers.
    LayoutClearing::deleteNow(flow);
    for (const QString& role : roleNames) {
        auto* chip = new QLabel(role, m_chips);
        chip->setObjectName(QStringLiteral("profileRoleChip"));
        chip->setTextFormat(Qt::PlainText);
        chip->setProperty("role", "labelMedium");
        const AppTheme& theme = AppTheme::current();
        chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 4px 10px; }")
                                .arg(WidgetTones::css(WidgetTones::primaryContainer(theme)), WidgetTones::css(theme.primary)));
        flow->addWidget(chip);
    }
    // Without roles the whole strip is hidden, so it takes no room under the e-mail.
    m_chips->setVisible(!roleNames.isEmpty());
    layoutName();
}

QString ProfileHeader::initials() const { return m_avatar->initials(); }
QString ProfileHeader::emailLine() const { return m_email->property("fullText").toString(); }

QStringList ProfileHeader::roleChips() const {
    QStringList out;
    for (auto* chip : m_chips->findChildren<QLabel*>(QStringLiteral("profileRoleChip"))) out << chip->text();
    return out;
}

// The layout has already given the labels their new widths when this runs, so the texts can be cut
// to them.
void ProfileHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutName();
}

// The name on at most two lines and the e-mail on one, each cut with an ellipsis when too long.
void ProfileHeader::layoutName() {
    // At least 1, so that the line width stays positive even when the label has been squeezed to
    // nothing.
    const int width = std::max(m_nameLabel->width(), 1);
    const QFontMetrics fm(m_nameLabel->font());
    QTextLayout text(m_name, m_nameLabel->font());
    QTextOption option;
    // Breaks between words where possible, and inside a word only when that word alone is wider
    // than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(option);
    text.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = text.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line receives the whole rest of the name, not just its wrapped part, so
            // the ellipsis appears exactly when something is left over. If a name would wrap as
            // "Anne Marie", "Dupont", "Lambert", this line elides "Dupont Lambert" to the width. A
            // rest that fits is left unchanged.
            lines << fm.elidedText(m_name.mid(line.textStart()), Qt::ElideRight, width);
        } else {
            // Trimmed because the space at which the line wrapped still belongs to it.
            lines << m_name.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    text.endLayout();
    m_nameLabel->setText(lines.join(u'\n'));
    // Taken from the stored property, not from the label, or each narrower size would cut an
    // already cut text. The tooltip always carries the full line.
    const QString email = emailLine();
    m_email->setText(QFontMetrics(m_email->font()).elidedText(email, Qt::ElideRight, std::max(m_email->width(), 1)));
    m_email->setToolTip(email);
}
