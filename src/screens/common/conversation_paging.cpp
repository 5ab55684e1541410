/*
 * Decides whether a list goes on, measuring later pages against page 1, which must come first.
 */
#include "conversation_paging.h"

bool ConversationPaging::mayContinue(int page, qsizetype rows, std::optional<qint64> total) {
    if (page <= 1)
        m_firstRows = rows;
    if (rows == 0)
        return false;
    if (total)
        return qint64(page - 1) * m_firstRows + rows < *total;
    return rows >= m_firstRows;
}
