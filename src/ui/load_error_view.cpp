/*
 * Stacks an icon, a message, a detail line and a retry button in one column, kept in the middle by
 * a stretch above and below. The detail label is in the layout from the start but hidden, so it
 * takes no room until setDetail() gives it text. A click is only passed on as retryRequested():
 * loading again is up to whoever listens.
 */
#include "load_error_view.h"

#include "icons.h"
#include "theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoadErrorView::LoadErrorView(const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_retry(new QPushButton(tr("Tentar de novo"), this))
    , m_detail(new QLabel(this))
    , m_icon(new IconLabel(QStringLiteral("error_outline"), Theme::danger, 48, this)) {
    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("loadErrorMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    Theme::setFontRole(text, FontRole::BodyLarge);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    m_detail->setObjectName(QStringLiteral("loadErrorDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    // Plain text, because QLabel would otherwise guess the format and could render a detail
    // containing angle brackets as rich text.
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::danger.name(QColor::HexRgb)));
    m_detail->hide();
    layout->addWidget(m_detail);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &LoadErrorView::retryRequested);
}

void LoadErrorView::setDetail(const QString &detail) {
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

QString LoadErrorView::detail() const {
    return m_detail->text();
}

void LoadErrorView::setRetryIcon(const QString &iconName) {
    m_retry->setIcon(Icons::icon(iconName, Theme::primary));
}

void LoadErrorView::setIcon(const QString &iconName) {
    m_icon->setIcon(iconName, Theme::danger);
}
