#pragma once

#include "suggestion_panel.h"

#include <QJsonObject>
#include <QList>

class CannedEntry;

// The canned responses that match what the agent types after a "/", as a suggestion panel
// above the composer row. Hidden when nothing matches or the text does not start with "/".
class CannedPanel : public SuggestionPanel {
    Q_OBJECT
public:
    static constexpr int maxShown = 6;

    explicit CannedPanel(QWidget *parent = nullptr);

    // The responses offered for the text, in the order of `canned`, at most six: none unless
    // the text starts with "/"; all when nothing follows it; otherwise those whose short code
    // or content contains the rest of the text, ignoring case (blanks included).
    static QList<QJsonObject> candidates(const QList<QJsonObject> &canned, const QString &text);

    // Shows the candidates for the text, or hides the panel.
    void follow(const QList<QJsonObject> &canned, const QString &text);
    QList<CannedEntry *> entries() const { return m_entries; }

signals:
    // An entry was taken; its content.
    void chosen(const QString &content);

private:
    QList<CannedEntry *> m_entries;
};
