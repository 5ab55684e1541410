#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>

class CannedEntry;
class QScrollArea;
class QVBoxLayout;

// The canned responses that match what the agent types after a "/", shown above the composer
// row: a bordered, rounded panel at most 200 px high that scrolls. Hidden when nothing
// matches or the text does not start with "/".
class CannedPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int maxShown = 6;
    static constexpr int maxPanelHeight = 200;

    explicit CannedPanel(QWidget *parent = nullptr);

    // The responses offered for the text, in the order of `canned`, at most six: none unless
    // the text starts with "/"; all when nothing follows it; otherwise those whose short code
    // or content contains the rest of the text, ignoring case (blanks included).
    static QList<QJsonObject> candidates(const QList<QJsonObject> &canned, const QString &text);

    // Shows the candidates for the text, or hides the panel.
    void follow(const QList<QJsonObject> &canned, const QString &text);
    QList<CannedEntry *> entries() const { return m_entries; }

signals:
    // An entry was pressed; its content.
    void chosen(const QString &content);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QScrollArea *m_scroll;
    QWidget *m_body;
    QVBoxLayout *m_rows;
    QList<CannedEntry *> m_entries;
};
