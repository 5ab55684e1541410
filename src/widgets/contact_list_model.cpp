/*
 * Serves a flat list of JSON contacts to a view. Replacing the contacts resets the model, while a
 * next page is announced as inserted rows. The display and accessible texts are derived through
 * ContactRow on every request, so they can't drift from the stored objects.
 */
#include "contact_list_model.h"

#include "contact_row.h"

ContactListModel::ContactListModel(QObject *parent)
    : QAbstractListModel(parent) {}

void ContactListModel::setContacts(const QList<QJsonObject> &contacts) {
    beginResetModel();
    m_contacts = contacts;
    endResetModel();
}

void ContactListModel::appendContacts(const QList<QJsonObject> &contacts) {
    // With 20 rows and an empty page the range would run from 20 to 19, which beginInsertRows
    // doesn't accept.
    if (contacts.isEmpty())
        return;
    const int first = int(m_contacts.size());
    beginInsertRows({}, first, first + int(contacts.size()) - 1);
    m_contacts.append(contacts);
    endInsertRows();
}

int ContactListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_contacts.size());
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const {
    // Stops an invalid or out-of-range index before at(), which requires a row inside the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QJsonObject &contact = m_contacts.at(index.row());
    switch (role) {
    case ContactRole:
        return contact;
    case IdRole:
        return contact.value(QLatin1String("id")).toInteger();
    case Qt::DisplayRole:
        return ContactRow::of(contact).name;
    case Qt::AccessibleTextRole: {
        const ContactRow row = ContactRow::of(contact);
        return QStringList{row.name, row.subtitle}.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ContactListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ContactRole, "contact");
    names.insert(IdRole, "contactId");
    return names;
}
