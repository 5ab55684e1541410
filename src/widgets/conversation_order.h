#pragma once

#include <QtGlobal>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

// The rows of a conversation list in their order, newest activity first, as a tree that also
// knows each row's rank: a row's rank is found by its place, and one comes or goes, in
// logarithmic time. Reading rows by rank, as a view does for every row after each change, goes
// through a flat copy made again on the first read after a change.
class ConversationOrder {
public:
    struct Key {
        qint64 activity = 0;
        qint64 sequence = 0; // among rows of the same activity, the order they came in
        qint64 id = 0;
        // Newest first; of the same activity, the one that came first.
        bool operator<(const Key &other) const {
            return std::tie(other.activity, sequence) < std::tie(activity, other.sequence);
        }
    };

    int size() const { return int(m_tree.size()); }
    bool isEmpty() const { return m_tree.empty(); }
    void clear() {
        m_tree.clear();
        m_flatStale = true;
    }
    void insert(const Key &key) {
        m_tree.insert(key);
        m_flatStale = true;
    }
    void erase(const Key &key) { m_flatStale = m_tree.erase(key) || m_flatStale; }
    bool contains(const Key &key) const { return m_tree.find(key) != m_tree.end(); }
    // How many rows come before that place, whether a row is there or not.
    int rankOf(const Key &key) const { return int(m_tree.order_of_key(key)); }
    // The row at that rank, 0 being the first; the rank must be below size().
    const Key &at(int rank) const {
        if (m_flatStale) {
            m_flat.assign(m_tree.begin(), m_tree.end());
            m_flatStale = false;
        }
        return m_flat[size_t(rank)];
    }

    // The last row; the order must not be empty.
    const Key &last() const { return *std::prev(m_tree.end()); }

    template <typename Visit> void forEach(Visit visit) const {
        for (const Key &key : m_tree)
            visit(key);
    }

private:
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        m_tree;
    mutable std::vector<Key> m_flat;
    mutable bool m_flatStale = true;
};
