#pragma once

#include <QFrame>
#include <QList>

class QKeyEvent;
class QScrollArea;
class QVBoxLayout;
class SuggestionRow;

// A list of suggestions above the composer row for what the agent is typing: a bordered,
// rounded panel at most 200 px high that scrolls. It follows the keys of the text field it
// listens to while it shows, so that the keyboard alone picks: Up and Down move the current
// row, Enter or Tab takes it, Escape closes the panel. While it shows, Enter never reaches the
// field, so it cannot send what is half typed.
class SuggestionPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int maxPanelHeight = 200;

    explicit SuggestionPanel(QWidget *parent = nullptr);

    // Takes the keys above from `field` while the panel shows.
    void listenTo(QWidget *field);
    // Replaces the rows (the panel owns them); the first becomes current. None hides the panel.
    void setRows(const QList<SuggestionRow *> &rows);
    const QList<SuggestionRow *> &rows() const { return m_rows; }
    int currentRow() const { return m_current; }

signals:
    // A row was taken, by a click or by the keyboard; its index in rows().
    void picked(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether the key is one of the panel's while it shows.
    static bool isPanelKey(const QKeyEvent *event);
    void handleKey(const QKeyEvent *event);
    void setCurrent(int row);
    void fitHeight();

    QScrollArea *m_scroll;
    QWidget *m_body;
    QVBoxLayout *m_layout;
    QList<SuggestionRow *> m_rows;
    int m_current = -1;
};
