#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

// Contact pictures of a painted list, loaded on first sight through the shared image loader
// and kept ready to draw as circles, so scrolling never decodes or scales again.
class ConversationPictureCache : public QObject {
    Q_OBJECT
public:
    explicit ConversationPictureCache(QObject *parent = nullptr);

    // The picture clipped to a circle of the diameter, or a null pixmap while it loads and
    // after it failed (the letter stays then). The first call for a URL starts its load.
    QPixmap circle(const QString &url, int diameter, qreal devicePixelRatio);
    // Forgets the drawn circles (the decoded pictures stay), e.g. after the size changed.
    void clearCircles();

signals:
    // A picture arrived; views repaint to show it.
    void pictureArrived();

private:
    void load(const QString &url);
    void settle(const QString &url, const QImage &image);

    QHash<QString, QImage> m_sources; // decoded and reduced to what an avatar can use
    QHash<QString, QPixmap> m_circles;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};
