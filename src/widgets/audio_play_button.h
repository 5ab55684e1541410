#pragma once

#include <QAbstractButton>
#include <QColor>

// The round play/pause button of a voice message: a disc of the message's colour at low
// opacity with the icon in the full colour.
class AudioPlayButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int diameter = 38;

    AudioPlayButton(const QColor &color, QWidget *parent = nullptr);

    // Shows the pause icon while playing and the play icon otherwise; the name read by screen
    // readers says what a press will do.
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    QString iconName() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_playing = false;
};
