#pragma once

#include <QFrame>

struct ProfileResult;

// Who the agent is on a validated server and which of its accounts were found.
class ProfileCard : public QFrame {
    Q_OBJECT
public:
    explicit ProfileCard(const ProfileResult &profile, QWidget *parent = nullptr);
};
