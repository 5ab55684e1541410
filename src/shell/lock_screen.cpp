#include "lock_screen.h"

#include "fingerprint_button.h"
#include "theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel *logoTile(QWidget *parent) {
    auto *tile = new QLabel(parent);
    tile->setObjectName(QStringLiteral("lockLogo"));
    tile->setFixedSize(96, 96);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: white; border-radius: 24px;"));
    const QPixmap logo(QStringLiteral(":/assets/images/ruv_logo.png"));
    tile->setPixmap(logo.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    tile->setAccessibleName(QStringLiteral("RUV CHAT"));
    return tile;
}

QLabel *line(const QString &text, FontRole role, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    Theme::setFontRole(label, role);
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
    hint->setStyleSheet(hint->styleSheet() + QStringLiteral(" font-weight: 600;"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(logoTile(this), 0, Qt::AlignHCenter);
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
    painter.fillRect(rect(), Theme::headerGradient(QRectF(rect())));
}
