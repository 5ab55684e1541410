#pragma once

#include <QString>

// The server's rules for values an agent types, checked before sending so the agent learns at
// once what to change instead of meeting a refusal.
namespace ServerRules {

// A label title: two or more letters, digits, "_" or "-", the first a letter or a digit.
bool isLabelTitle(const QString &title);
// A contact's phone: "+", the country code and the number, 2 to 15 digits, the first not 0.
bool isPhoneNumber(const QString &phone);

} // namespace ServerRules
