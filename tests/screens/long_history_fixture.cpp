#include "long_history_fixture.h"

#include "common/await_task.h"
#include "conversations_opener.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/standin_record.h"
#include "services/draft_store.h"
#include "services/notifications.h"
#include "services/storage.h"

using namespace std::chrono_literals;

LongHistoryFixture::LongHistoryFixture(const QList<QJsonObject> &history)
    : m_standin(std::make_unique<StandinServer>()) {
    m_listening = m_standin->listen();
    DraftStore::setFolder(m_drafts.path());
    Storage::useBackends(std::make_shared<MemorySecureStore>(),
                         std::make_shared<MemoryPreferences>());
    Notifications::useNotifier(std::make_shared<SilentNotifier>());
    m_record = standinRecord(*m_standin);
    TestAwait::await(Storage::upsertServer(m_record));
    StandinAccount &account = *m_standin->data().account(1);
    m_conversationId = account.conversations.constFirst()["id"].toInteger();
    // Filled in before a window exists, so the first load of this conversation already finds the
    // given history.
    account.messages[m_conversationId] = history;
    m_window = std::make_unique<NavigatorWindow>();
}

LongHistoryFixture::~LongHistoryFixture() {
    // Goes first, while the notifier, storage and server its screens use are still in place.
    m_window.reset();
    Notifications::resetNotifier();
    Storage::resetBackends();
    m_standin.reset();
}

ConversationsScreen *LongHistoryFixture::openList() {
    ConversationsScreen::Tuning tuning;
    tuning.reconnectDelay = 100ms;
    return openConversations(m_window->navigator, m_record, m_record.accounts.constFirst(), tuning);
}
