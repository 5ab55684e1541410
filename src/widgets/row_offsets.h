#pragma once

#include <QList>

// The heights of a column of rows and where each one starts, so that finding the rows in a band
// of pixels is a binary search, a row added at the end costs only itself and rows added at the
// top cost one shift of the offsets below them.
class RowOffsets {
public:
    int count() const { return int(m_tops.size()) - 1; }
    // The height of all rows together.
    int total() const { return m_tops.constLast(); }
    int top(int row) const { return m_tops.at(row); }
    int height(int row) const { return m_tops.at(row + 1) - m_tops.at(row); }
    // The row that covers `y`; -1 above the first and below the last.
    int rowAt(int y) const;

    // Replaces every row.
    void assign(const QList<int> &heights);
    void insert(int first, const QList<int> &heights);
    // New heights for the rows from `first` on, one per row.
    void replace(int first, const QList<int> &heights);

private:
    void shiftFrom(int index, int by);

    QList<int> m_tops{0}; // one more than the rows: the last is the bottom of the last row
};
