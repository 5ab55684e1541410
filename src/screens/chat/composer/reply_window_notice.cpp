/*
 * Shows a fixed warning with a templates button below it. The button appears only through
 * setTemplatesOffered(), and its click is passed on as templatesRequested(), leaving the response
 * to whoever is connected.
 */
#include "reply_window_notice.h"

#include "theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReplyWindowNotice::ReplyWindowNotice(QWidget *parent)
    : QFrame(parent)
    , m_text(new QLabel(text(), this))
    , m_templates(new QPushButton(tr("Enviar modelo aprovado"), this)) {
    setObjectName(QStringLiteral("replyWindowNotice"));
    // The selector matches the object name set above, which keeps the background off the label and
    // the button.
    setStyleSheet(QStringLiteral("#replyWindowNotice { background: %1; }")
                      .arg(Theme::dangerTint.name(QColor::HexRgb)));
    m_text->setObjectName(QStringLiteral("replyWindowText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(Theme::danger.name(QColor::HexRgb)));
    m_templates->setObjectName(QStringLiteral("templatesButton"));
    m_templates->setCursor(Qt::PointingHandCursor);
    // Hidden explicitly, because showing the notice would otherwise show its children too.
    m_templates->hide();
    connect(m_templates, &QPushButton::clicked, this, &ReplyWindowNotice::templatesRequested);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(4);
    column->addWidget(m_text);
    column->addWidget(m_templates, 0, Qt::AlignLeft);
}

QString ReplyWindowNotice::text() {
    return tr("A janela de 24 horas do WhatsApp fechou: só é possível enviar um modelo aprovado.");
}

void ReplyWindowNotice::setTemplatesOffered(bool offered) {
    // While the notice itself is hidden, this only settles whether the button appears along with
    // it.
    m_templates->setVisible(offered);
}
