#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

// The contacts of the contacts screen, in the server's order. Rows carry the server's objects
// unchanged; the row delegate reads what it shows from them.
class ContactListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ContactRole = Qt::UserRole + 1, // QJsonObject, the server's contact
        IdRole,                         // qint64 "id"
    };

    explicit ContactListModel(QObject *parent = nullptr);

    void setContacts(const QList<QJsonObject> &contacts);
    // Adds rows after the last ones (a next page); the rows already shown stay where they are.
    void appendContacts(const QList<QJsonObject> &contacts);
    const QList<QJsonObject> &contacts() const { return m_contacts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<QJsonObject> m_contacts;
};
