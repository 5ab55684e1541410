/*
 * The functions build message and attachment values, and Timeline puts a list of them into a real
 * model and view, so a test can ask the view's own delegate where a row's parts are placed. The
 * functions are inline so that several test sources can include the header.
 */
#pragma once

// Messages and a shown timeline for the tests of the chat's bubbles and rows.
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"
#include "widgets/message_bubble_delegate.h"

#include <QUrl>

inline ChatMessage message(qint64 id, const QString &body, qint64 type = ChatMessage::Incoming,
                           const QList<Attachment> &attachments = {}) {
    ChatMessage m;
    m.id = id;
    m.body = body;
    m.messageType = type;
    m.attachments = attachments;
    return m;
}

inline Attachment attachment(const QString &kind, const QString &url, const QSize &picture = {}) {
    Attachment a;
    a.fileKind = kind;
    a.url = url;
    // Takes the last segment of the path: "media/a.pdf" gives "a.pdf", and an address that ends in
    // a slash gives an empty name.
    a.fileName = QUrl(url).fileName();
    a.pictureSize = picture;
    return a;
}

inline ChatMessage written(qint64 id, const QString &body, const QString &kind, qint64 senderId,
                           const QString &name, bool isPrivate = false) {
    // Only the kind "contact" makes an incoming message; any other kind becomes outgoing.
    ChatMessage m =
        message(id, body, kind == "contact" ? ChatMessage::Incoming : ChatMessage::Outgoing);
    m.senderKind = kind;
    m.senderId = senderId;
    m.senderName = name;
    m.isPrivate = isPrivate;
    return m;
}

inline QList<qint64> ids(const QList<ChatMessage> &messages) {
    QList<qint64> list;
    for (const ChatMessage &m : messages)
        list.append(m.id);
    return list;
}

// A timeline as the chat screen shows it, at window size.
struct Timeline {
    // The order of these members matters. The view is destroyed before the model it shows, and the
    // delegate pointer is initialised from the view, which must exist by then.
    ChatTimelineModel model;
    ChatTimelineView view;
    MessageBubbleDelegate *delegate;

    explicit Timeline(const QList<ChatMessage> &messages, int width = 480)
        : delegate(view.bubbleDelegate()) {
        model.setMessages(messages);
        view.setModel(&model);
        view.resize(width, 760);
        view.show();
    }
    MessageBubbleDelegate::Shown shown(int row) const { return delegate->shown(model.index(row)); }
    QStyleOptionViewItem option(int row) const {
        // Only the rectangle is filled in, from the view's real layout; the other fields keep Qt's
        // defaults. Both bubble() and pieces() measure against it.
        QStyleOptionViewItem option;
        option.rect = view.visualRect(model.index(row));
        return option;
    }
    QRect bubble(int row) const { return delegate->bubbleRect(option(row), model.index(row)); }
    QList<QRect> pieces(int row) const {
        return delegate->attachmentRects(option(row), model.index(row));
    }
    int height(int row) const { return view.visualRect(model.index(row)).height(); }
};
