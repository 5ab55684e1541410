#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QList>

class QComboBox;
class QVBoxLayout;

// What notifies, one drop-down per registered account, each stored as soon as it changes. It
// reads the server list itself and stays empty (hidden) while no account is registered.
class NotifyChoicesCard : public QFrame {
    Q_OBJECT
public:
    explicit NotifyChoicesCard(QWidget *parent = nullptr);

    // In the order of the stored servers and their accounts.
    QList<QComboBox *> choiceBoxes() const { return m_boxes; }
    bool isLoaded() const { return m_loaded; }

signals:
    void loaded();

private:
    QCoro::Task<> load();

    QVBoxLayout *m_layout;
    QList<QComboBox *> m_boxes;
    bool m_loaded = false;
};
