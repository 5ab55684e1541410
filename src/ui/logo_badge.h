#pragma once

#include <QColor>
#include <QLabel>

// The app's logo centred on a rounded square or, with a radius of half the side, a circle.
class LogoBadge : public QLabel {
    Q_OBJECT
public:
    LogoBadge(int side, int logoSide, int radius, const QColor &background,
              QWidget *parent = nullptr);
};
