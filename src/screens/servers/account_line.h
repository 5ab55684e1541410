#pragma once

#include "models/chat_account.h"

#include <QAbstractButton>

// One account of a server card: a building icon, the account's name and a chevron. Pressing it
// (mouse, Space, Enter or a screen reader's press action) opens the account.
class AccountLine : public QAbstractButton {
    Q_OBJECT
public:
    explicit AccountLine(const ChatAccount &account, QWidget *parent = nullptr);

    const ChatAccount &account() const { return m_account; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ChatAccount m_account;
};
