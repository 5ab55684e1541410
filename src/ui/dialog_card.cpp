/*
 * Builds a dialog's content as a column of title, body and action row, and closes the route it is
 * shown in. Callers fill body() and add buttons; a closing action carries a value that closeWith()
 * hands to the enclosing Navigator. The card keeps no pointer to that navigator but looks for it
 * among its parents at the moment of closing, so it can be built before it is placed.
 */
#include "dialog_card.h"

#include "navigator.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogCard::DialogCard(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_body(new QVBoxLayout)
    , m_actions(new QHBoxLayout) {
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);

    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // Titles may carry a name from the server: never read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkInk.name()));
    Theme::setFontRole(heading, FontRole::Title);
    layout->addWidget(heading);

    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    layout->addLayout(m_body);

    m_actions->setContentsMargins(0, 8, 0, 0);
    m_actions->setSpacing(8);
    // The stretch comes first and takes the spare width, which pushes the buttons added after it
    // to the right.
    m_actions->addStretch();
    layout->addLayout(m_actions);
}

QPushButton *DialogCard::addAction(const QString &label, const QColor &color) {
    auto *button = new QPushButton(label, this);
    button->setProperty("buttonStyle", QStringLiteral("text"));
    button->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    button->setCursor(Qt::PointingHandCursor);
    // Inside a QDialog an auto-default button could be triggered by Enter; this keeps the actions
    // to explicit presses.
    button->setAutoDefault(false);
    m_actions->addWidget(button);
    return button;
}

QPushButton *DialogCard::addClosingAction(const QString &label, const QColor &color,
                                          const QVariant &value) {
    QPushButton *button = addAction(label, color);
    // The value is copied into the lambda, so it is fixed when the action is added, not when it is
    // clicked.
    connect(button, &QPushButton::clicked, this, [this, value] { closeWith(value); });
    return button;
}

void DialogCard::closeWith(const QVariant &value) {
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(widget)) {
            // Popping only when this card is on top keeps a second click, or a click on a covered
            // card, from closing another route. The search ends at the nearest navigator either
            // way; with none among the parents, nothing happens.
            if (navigator->top() == this)
                navigator->pop(value);
            return;
        }
    }
}
