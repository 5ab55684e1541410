#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// One custom attribute definition of an account, for contacts or for conversations.
struct CustomFieldDef {
    QString attributeKey;
    QString displayName;
    QString attributeModel;
    QString displayType = QStringLiteral("text");
    QStringList allowedValues;

    bool isContact() const { return attributeModel.contains(QLatin1String("contact")); }
    bool isConversation() const { return attributeModel.contains(QLatin1String("conversation")); }

    // Never fails: every field takes the text form of what it finds, or its default.
    static CustomFieldDef fromJson(const QJsonObject &json);

    friend bool operator==(const CustomFieldDef &, const CustomFieldDef &) = default;
};
