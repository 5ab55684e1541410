/*
 * Lays the lock page out as one centred column over a painted gradient. It verifies nothing
 * itself: a click on the fingerprint button is passed on as unlockRequested, and whoever shows the
 * page answers it.
 */
#include "lock_screen.h"

#include "fingerprint_button.h"
#include "theme.h"
#include "ui/logo_badge.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel *line(const QString &text, FontRole role, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    Theme::setFontRole(label, role);
    // HexArgb writes the alpha too, so a translucent colour stays translucent in the style sheet.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return label;
}

} // namespace

LockScreen::LockScreen(QWidget *parent)
    : QWidget(parent)
    , m_fingerprint(new FingerprintButton(this)) {
    m_fingerprint->setAccessibleName(tr("Toque para desbloquear"));
    connect(m_fingerprint, &FingerprintButton::clicked, this, &LockScreen::unlockRequested);

    auto *title = line(tr("Voro RUV"), FontRole::Title, Theme::onPrimary, this);
    title->setObjectName(QStringLiteral("lockTitle"));
    auto *hint = line(tr("Toque para desbloquear"), FontRole::BodyLarge, Theme::onPrimary, this);
    // Appended, because setStyleSheet replaces the whole sheet and the colour set by line() would
    // be lost.
    hint->setStyleSheet(hint->styleSheet() + QStringLiteral(" font-weight: 600;"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    // This stretch and its twin at the end share the spare height equally, which keeps the column
    // in the middle.
    layout->addStretch();
    auto *logo = new LogoBadge(96, 64, 24, Qt::white, this);
    logo->setObjectName(QStringLiteral("lockLogo"));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(title);
    layout->addWidget(line(tr("App bloqueado"), FontRole::Caption, Theme::onPrimaryMuted, this));
    layout->addSpacing(32);
    layout->addWidget(m_fingerprint, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(hint);
    layout->addStretch();
}

void LockScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The gradient is computed from the current rectangle on each paint, so it follows a resize.
    painter.fillRect(rect(), Theme::headerGradient(QRectF(rect())));
}
