/*
 * Holds the availability states as value, translated label and dot colour in one list that both
 * lookups search, so a state added to options() is found by each. A value outside the list gets a
 * generic label and a grey dot.
 */
#include "availability.h"

#include "theme.h"

#include <QCoreApplication>

namespace Availability {

// Built anew on each call, so labels follow the translator installed at that moment.
QList<Option> options() {
    return {
        {QStringLiteral("online"), QCoreApplication::translate("Availability", "Disponível"),
         Theme::success},
        {QStringLiteral("busy"), QCoreApplication::translate("Availability", "Ocupado"),
         Theme::busyAmber},
        {QStringLiteral("offline"), QCoreApplication::translate("Availability", "Invisível"),
         Theme::mutedGrey},
    };
}

QString labelFor(const QString &value) {
    for (const Option &option : options()) {
        if (option.value == value)
            return option.label;
    }
    return QCoreApplication::translate("Availability", "Status");
}

QColor dotFor(const QString &value) {
    for (const Option &option : options()) {
        if (option.value == value)
            return option.dot;
    }
    return Theme::mutedGrey;
}

} // namespace Availability
