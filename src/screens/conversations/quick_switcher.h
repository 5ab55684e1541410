#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class Navigator;
class QLineEdit;
class QListWidget;

// Ctrl+K: a field and, under it, the places that match what is typed: the conversations the
// lists have loaded (by the contact's name, phone or the conversation's number) and the
// account's screens. Up and Down choose, Enter goes, Escape closes.
class QuickSwitcher : public QWidget {
    Q_OBJECT
public:
    struct Target {
        enum Kind { Conversation, Screen };
        Kind kind = Conversation;
        qint64 id = 0;  // the conversation, or the screen's own number
        QString title;  // what the row shows
        QString detail; // under it, quieter: the phone and number, or "Tela"
        QString phone;
    };

    explicit QuickSwitcher(QList<Target> targets, QWidget *parent = nullptr);

    // Shows the switcher; answers the target chosen, nothing when it is closed.
    static QCoro::Task<std::optional<Target>> choose(Navigator *navigator, QList<Target> targets);

    QLineEdit *field() const { return m_field; }
    QListWidget *list() const { return m_list; }
    // The targets shown for a query, best first.
    static QList<int> matches(const QList<Target> &targets, const QString &query);

signals:
    void chosen(int target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refill();
    void chooseCurrent();

    QList<Target> m_targets;
    QLineEdit *m_field;
    QListWidget *m_list;
};
