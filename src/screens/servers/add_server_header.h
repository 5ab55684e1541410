#pragma once

#include <QWidget>

class QToolButton;

// The top of the add-server page: the header gradient with rounded lower corners, a white back
// arrow, the logo on a white tile, the title and two lines on what the page does.
class AddServerHeader : public QWidget {
    Q_OBJECT
public:
    explicit AddServerHeader(QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_back;
};
