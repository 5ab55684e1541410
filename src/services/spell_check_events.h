#pragma once

#include <QObject>
#include <QString>

// What every open composer's spell check follows: the agent's switch, and words the agent
// told it to accept.
class SpellCheckEvents : public QObject {
    Q_OBJECT
signals:
    void enabledChanged(bool enabled);
    // Added to the dictionary or ignored for this run: no longer marked anywhere.
    void wordAccepted(const QString &word);
};
