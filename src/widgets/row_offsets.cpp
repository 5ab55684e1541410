#include "row_offsets.h"

#include <algorithm>

int RowOffsets::rowAt(int y) const {
    if (y < 0 || y >= total())
        return -1;
    // The first top past `y` starts the row after the one sought.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(after - m_tops.cbegin()) - 1;
}

void RowOffsets::assign(const QList<int> &heights) {
    m_tops.resize(heights.size() + 1);
    m_tops[0] = 0;
    for (qsizetype row = 0; row < heights.size(); ++row)
        m_tops[row + 1] = m_tops.at(row) + heights.at(row);
}

void RowOffsets::insert(int first, const QList<int> &heights) {
    if (heights.isEmpty())
        return;
    int sum = 0;
    for (int height : heights)
        sum += height;
    // The new rows take the place of `first`; the tops from there on move down by their sum.
    const int start = m_tops.at(first);
    m_tops.insert(first + 1, heights.size(), 0);
    shiftFrom(first + int(heights.size()) + 1, sum);
    int y = start;
    for (qsizetype i = 0; i < heights.size(); ++i) {
        y += heights.at(i);
        m_tops[first + 1 + i] = y;
    }
}

void RowOffsets::replace(int first, const QList<int> &heights) {
    const int last = first + int(heights.size());
    const int oldBottom = m_tops.at(last);
    int y = m_tops.at(first);
    for (qsizetype i = 0; i < heights.size(); ++i) {
        y += heights.at(i);
        m_tops[first + 1 + i] = y;
    }
    shiftFrom(last + 1, y - oldBottom);
}

void RowOffsets::shiftFrom(int index, int by) {
    for (qsizetype i = index; i < m_tops.size(); ++i)
        m_tops[i] += by;
}
