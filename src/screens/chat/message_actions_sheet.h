#pragma once

#include "models/chat_message.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class Navigator;

// What the agent can do with one message.
struct MessageAction {
    enum Kind { Copy, Open, SaveAs, Retry, Discard };
    Kind kind = Copy;
    int attachment = -1; // the attachment Open and SaveAs act on
};

// The sheet a long press (a right click, Enter, the menu key) on a message opens: the text, cut
// to three lines, and a row for each thing to do with it: send again a message the channel
// refused, with its reason above, or try again or discard a send the server refused; copy the
// text; open or save each picture and file; save each recording. Every row is a button a screen
// reader can press.
class MessageActionsSheet : public QWidget {
    Q_OBJECT
public:
    explicit MessageActionsSheet(const ChatMessage &message, QWidget *parent = nullptr);

    // The things the message offers, in the order of the rows.
    static QList<std::pair<MessageAction, QString>> actionsOf(const ChatMessage &message);

    // Shows the sheet and answers the row chosen; nothing when dismissed. Copy is carried out
    // here: the whole body goes to the clipboard as plain text.
    static QCoro::Task<std::optional<MessageAction>> choose(Navigator *navigator,
                                                            ChatMessage message);

signals:
    void chosen(int row);
};
