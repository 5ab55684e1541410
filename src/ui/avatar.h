#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QUrl>

// A round avatar: the picture from a URL clipped to a circle, or, while there is no picture,
// the first letter of the name in white on a coloured circle.
class Avatar : public QAbstractButton {
    Q_OBJECT
public:
    explicit Avatar(int diameter, QWidget *parent = nullptr);

    void setName(const QString &name);
    // An empty URL shows the letter only; a picture that fails to load leaves the letter.
    void setImageUrl(const QUrl &url);
    // The circle behind the letter; the theme's soft violet unless set.
    void setBackground(const QColor &color);

    QString letter() const { return m_letter; }
    bool showsPicture() const { return !m_picture.isNull(); }

    // The first user-perceived character of the trimmed name, upper-cased, so that an accented
    // letter, an emoji with its skin tone or a flag stays whole; "?" for a blank name.
    static QString letterFor(const QString &name);

    QSize sizeHint() const override;

signals:
    // The picture was loaded, or failed to load and the letter stays.
    void pictureSettled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadPicture();

    int m_diameter;
    QString m_name;
    QString m_letter = QStringLiteral("?");
    QColor m_background;
    QUrl m_url;
    QImage m_picture;
};
