#include "load_error_view.h"

#include "icons.h"
#include "theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoadErrorView::LoadErrorView(const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_retry(new QPushButton(tr("Tentar de novo"), this)) {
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
    layout->addWidget(new IconLabel(QStringLiteral("error_outline"), Theme::danger, 48, this), 0,
                      Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &LoadErrorView::retryRequested);
}
