/*
 * Keeps guarded pointers to registered objects and deletes them from a Qt post routine; one
 * already deleted elsewhere reads as null, and deleting null does nothing.
 */
#include "application_scoped.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>

namespace {

QList<QPointer<QObject>> &scoped() {
    static QList<QPointer<QObject>> objects;
    return objects;
}

void deleteScoped() {
    QList<QPointer<QObject>> objects;
    // Emptied before the walk, so a destructor that registers something cannot change the list
    // being iterated.
    objects.swap(scoped());
    // Latest first, as statics would go.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it)
        delete it->data();
}

} // namespace

void deleteBeforeApplicationEnds(QObject *object) {
    if (scoped().isEmpty())
        qAddPostRoutine(&deleteScoped);
    scoped().append(object);
}
