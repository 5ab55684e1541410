#pragma once

#include <QCoroTask>
#include <QWidget>

class Navigator;

// The sheet a long press on a message opens: the text, cut to three lines, and "Copiar
// mensagem".
class MessageCopySheet : public QWidget {
    Q_OBJECT
public:
    explicit MessageCopySheet(const QString &body, QWidget *parent = nullptr);

    // Shows the sheet; when the agent copies, the whole body goes to the clipboard as plain
    // text and the answer is true.
    static QCoro::Task<bool> offer(Navigator *navigator, QString body);

signals:
    void copyRequested();
};
