#include "timeline_seek.h"

#include "chat_screen.h"
#include "widgets/chat_timeline_model.h"
#include "widgets/chat_timeline_view.h"

#include <QCoroSignal>

#include <algorithm>
#include <chrono>

namespace {

// A load that has not ended by then will not; the chat's own view says what went wrong.
constexpr std::chrono::seconds longestLoad{60};

} // namespace

namespace TimelineSeek {

QCoro::Task<bool> firstLoad(QPointer<ChatScreen> chat) {
    if (chat && chat->isLoading())
        co_await qCoro(chat.data(), &ChatScreen::loaded, longestLoad);
    co_return chat && !chat->isLoading() && !chat->hasError();
}

QCoro::Task<bool> olderPage(QPointer<ChatScreen> chat) {
    if (!chat || !chat->hasMore())
        co_return false;
    const qint64 oldest = chat->messages().isEmpty() ? 0 : chat->messages().constFirst().id;
    if (chat->isLoadingOlder())
        co_await qCoro(chat.data(), &ChatScreen::olderLoaded, longestLoad);
    else
        co_await chat->_loadOlder();
    // A failed page brings nothing: going on would ask the same again and again.
    co_return chat && !chat->messages().isEmpty() && chat->messages().constFirst().id != oldest;
}

int rowOf(const ChatScreen *chat, qint64 messageId) {
    const ChatTimelineModel *model = chat->model();
    const QList<ChatMessage> &messages = model->messages();
    const auto at = std::lower_bound(messages.begin(), messages.end(), messageId,
                                     [](const ChatMessage &m, qint64 id) { return m.id < id; });
    return at != messages.end() && at->id == messageId ? int(at - messages.begin()) : -1;
}

void showRow(ChatScreen *chat, int row) {
    const QModelIndex index = chat->model()->index(row);
    chat->timeline()->setCurrentIndex(index);
    chat->timeline()->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QCoro::Task<bool> reveal(QPointer<ChatScreen> chat, qint64 messageId) {
    if (!co_await firstLoad(chat))
        co_return false;
    while (chat && rowOf(chat, messageId) < 0) {
        const QList<ChatMessage> &held = chat->messages();
        // Newer than the oldest held and still missing: not a message shown in this chat.
        if (!held.isEmpty() && messageId > held.constFirst().id)
            co_return false;
        if (!co_await olderPage(chat))
            co_return false;
    }
    if (!chat)
        co_return false;
    showRow(chat, rowOf(chat, messageId));
    co_return true;
}

} // namespace TimelineSeek
