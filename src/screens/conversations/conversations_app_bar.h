#pragma once

#include <QWidget>

class LiveLine;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// The title bar of the conversation list, on the header gradient: the drawer's menu button,
// the account's name with the live line (or the search field while searching), the search and
// status filter actions, and the three tabs with their counts.
class ConversationsAppBar : public QWidget {
    Q_OBJECT
public:
    explicit ConversationsAppBar(QWidget *parent = nullptr);

    void setAccountName(const QString &name);
    void setLive(bool live);
    void setCounts(qint64 mine, qint64 unassigned, qint64 all);
    // The status filter whose menu item carries the check mark.
    void setStatus(const QString &status);
    void setCurrentTab(int index);
    int currentTab() const;

    bool isSearchOpen() const { return m_searchOpen; }
    void setSearchOpen(bool open);

    QTabBar *tabBar() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *menuButton() const { return m_menuButton; }
    QToolButton *searchButton() const { return m_searchButton; }
    QToolButton *bellButton() const { return m_bellButton; }
    // The unread count of the server's notifications, beside the bell.
    void setNotificationCount(qint64 unread);
    QMenu *statusMenu() const { return m_statusMenu; }
    QString liveText() const;

    // The status filter words with their menu labels, in menu order.
    static QList<std::pair<QString, QString>> statuses();

signals:
    void menuClicked();
    void bellClicked();
    void accountClicked();
    void searchTextChanged(const QString &text);
    void statusChosen(const QString &status);
    void tabChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elideAccountName();
    QWidget *buildTitle();
    QToolButton *actionButton(const QString &iconName, const QString &name);

    QToolButton *m_menuButton;
    QToolButton *m_searchButton;
    QToolButton *m_bellButton;
    QToolButton *m_filterButton;
    QMenu *m_statusMenu;
    QStackedWidget *m_titleStack;
    QLabel *m_accountName;
    LiveLine *m_liveLine;
    QLineEdit *m_search;
    QTabBar *m_tabs;
    QString m_accountFullName;
    bool m_searchOpen = false;
};
