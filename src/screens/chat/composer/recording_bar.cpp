/*
 * Lays out the controls of a running recording in one row and passes the clicks on its two buttons
 * out as signals. It keeps no clock and no recording state: its owner supplies the seconds and the
 * sending state.
 */
#include "recording_bar.h"

#include "composer_icon_button.h"
#include "pulsing_dot.h"
#include "round_send_button.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>

RecordingBar::RecordingBar(QWidget *parent)
    : QWidget(parent)
    , m_trash(new ComposerIconButton(QStringLiteral("delete"), Theme::danger,
                                     tr("Cancelar gravação"), this))
    , m_dot(new PulsingDot(this))
    , m_time(new QLabel(_fmtRec(0), this))
    , m_hint(new QLabel(tr("Gravando áudio… arraste a lixeira p/ cancelar"), this))
    , m_send(new RoundSendButton(this)) {
    m_time->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg(Theme::darkInk.name()));
    Theme::setFontRole(m_time, FontRole::BodyLarge);
    m_time->setAccessibleName(tr("Tempo gravado"));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    // Wraps rather than pushing the send button away on a narrow window.
    m_hint->setWordWrap(true);
    m_hint->setMinimumWidth(0);
    // Ignored lets the layout shrink the label below the width its text asks for; with the stretch
    // of 1 it takes whatever the other controls leave.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_send->setAction(QStringLiteral("send"), tr("Enviar áudio"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_trash);
    layout->addWidget(m_dot);
    layout->addWidget(m_time);
    layout->addWidget(m_hint, 1);
    layout->addWidget(m_send);

    connect(m_trash, &QToolButton::clicked, this, &RecordingBar::cancelRequested);
    connect(m_send, &RoundSendButton::clicked, this, &RecordingBar::sendRequested);
}

QString RecordingBar::_fmtRec(int seconds) {
    // Minutes are not wrapped into hours and the seconds are padded with a zero: 605 gives 10 and
    // 5, shown as "10:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void RecordingBar::setSeconds(int seconds) {
    m_time->setText(_fmtRec(seconds));
}

void RecordingBar::setSending(bool sending) {
    // Only the send button is affected; the trash button still emits cancelRequested.
    m_send->setEnabled(!sending);
}
