#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// An approved WhatsApp template of an inbox (the inbox's "message_templates"): the only kind of
// message the channel delivers once the customer's 24 hours have passed.
struct MessageTemplate {
    QString name;
    QString language;
    QString category;
    QString body; // the text of its BODY component

    // The approved templates that can go as they are: those whose body has placeholders
    // ("{{1}}") need values this app does not ask for yet, and are left out.
    static QList<MessageTemplate> sendableOf(const QJsonArray &templates);
    // What a message sent from it carries as "template_params".
    QJsonObject params() const;
};
