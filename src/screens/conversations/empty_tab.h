#pragma once

#include <QScrollArea>

// What a tab shows when no conversation is left to show: a large forum icon and
// "Nenhuma conversa nesse filtro".
class EmptyTab : public QScrollArea {
    Q_OBJECT
public:
    explicit EmptyTab(QWidget *parent = nullptr);
};
