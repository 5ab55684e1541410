#pragma once

#include <QColor>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The body of a dialog route: a title, whatever content goes between, and quiet text actions
// at the bottom right. An action closes the route with its value.
class DialogCard : public QWidget {
    Q_OBJECT
public:
    explicit DialogCard(const QString &title, QWidget *parent = nullptr);

    // Where the content goes, between the title and the actions.
    QVBoxLayout *body() const { return m_body; }
    // A quiet text action in the colour; added left to right.
    QPushButton *addAction(const QString &label, const QColor &color);
    // One that closes the route with the value.
    QPushButton *addClosingAction(const QString &label, const QColor &color, const QVariant &value);
    // Closes the route with the value, if this card is the top route of its navigator.
    void closeWith(const QVariant &value);

private:
    QVBoxLayout *m_body;
    QHBoxLayout *m_actions;
};
