#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

// Image attachments of the timeline, loaded on first sight through the shared image loader and
// kept drawn at the box they fill with rounded corners, so scrolling never decodes again.
class MessagePictureCache : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };

    explicit MessagePictureCache(QObject *parent = nullptr);

    // Where the picture of the URL stands; the first call for a URL starts its load.
    State state(const QString &url);
    // The same without starting a load: Loading also for a URL never asked for.
    State knownState(const QString &url) const;
    // The picture filling `box` (cropped to it) with corners of `radius`, or a null pixmap
    // unless the state is Ready.
    QPixmap picture(const QString &url, const QSize &box, int radius, qreal devicePixelRatio);
    // The size of the picture as kept (at most 1024 on its longer side); empty unless Ready.
    QSize sourceSize(const QString &url) const;
    // Forgets the drawn pictures (the decoded ones stay), e.g. after the sizes changed.
    void clearDrawn();

signals:
    void pictureArrived(const QString &url);
    // The picture cannot be shown; its placeholder takes another height.
    void pictureFailed(const QString &url);

private:
    void load(const QString &url);
    void settle(const QString &url, const QImage &image);

    QHash<QString, QImage> m_sources;
    QHash<QString, QPixmap> m_drawn;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};
