#pragma once

#include <QtGlobal>

#include <optional>

// Whether a page of a conversation list may have another after it. The server's page size is
// its own setting (25 unless changed), so a list learns it from its first page: a later page
// with fewer rows is the last, and so is any page that brings the rows shown up to the count
// the server gives for the list.
class ConversationPaging {
public:
    // `page` is 1-based; `total` is the server's count for the whole list, when it gives one.
    bool mayContinue(int page, qsizetype rows, std::optional<qint64> total);

private:
    qsizetype m_firstRows = 0;
};
