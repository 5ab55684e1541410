#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractItemView;
class Spinner;

// The end of a list view: it says when the agent comes near it (scrolling down, or a list too
// short to fill the view), and shows a small spinner there while more rows are on their way.
// Nothing is said while the view is hidden, so a list on a tab behind another loads nothing.
class ListTail : public QObject {
    Q_OBJECT
public:
    // Lives as long as the view.
    explicit ListTail(QAbstractItemView *view);

    // How close to the bottom of the view the last row's top must come, in logical pixels.
    static constexpr int nearWithin = 120;

    void setBusy(bool busy);
    bool isBusy() const;
    // Looks again on the next turn of the event loop, once the view has laid out its rows.
    void checkSoon();

signals:
    void reached();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    void placeSpinner();

    QPointer<QAbstractItemView> m_view;
    Spinner *m_spinner;
    QTimer m_soon;
};
