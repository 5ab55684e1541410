#pragma once

class QObject;

// Deletes the object while the application object still exists, before Qt's own teardown.
// Anything holding a QNetworkAccessManager needs this: the manager's worker thread keeps
// delivering events, and one delivered after the application is gone crashes.
void deleteBeforeApplicationEnds(QObject *object);
