#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ChatwootApi;

// The account's labels and the colour the server keeps for each, read once for every list,
// chat and panel of the account that shows a label.
class LabelPalette : public QObject {
    Q_OBJECT
public:
    explicit LabelPalette(ChatwootApi *api, QObject *parent = nullptr);

    // The colour text of the label ("#1f93ff"); empty for a label unknown or without one.
    QString colourOf(const QString &title) const;
    // Reads the labels unless they were read or are being read; a failed reading may be
    // asked again.
    void readOnce();
    // The account's labels as the server lists them.
    void take(const QList<QJsonObject> &labels);

signals:
    void changed();

private:
    QCoro::Task<> read();

    QPointer<ChatwootApi> m_api;
    QHash<QString, QString> m_colours;
    bool m_asked = false;
};
