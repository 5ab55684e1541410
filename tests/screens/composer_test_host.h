#pragma once

#include "platform/attachment_picker.h"
#include "platform/voice_recorder.h"
#include "screens/chat/chat_composer.h"
#include "screens/chat/composer/composer_field.h"
#include "screens/chat/composer/composer_icon_button.h"
#include "screens/common/choice_row.h"
#include "screens/navigator_window.h"
#include "screens/sheet_probe.h"
#include "standin_server.h"

#include <QFile>
#include <QJsonObject>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// Fakes of the composer's platform facilities and a window that hosts it, for its tests.
namespace ComposerTest {

// Writes the bytes to a new file; its path, or "" when it could not be written.
inline QString writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

constexpr qint64 conversationId = 42;
inline const QString accountPath = QStringLiteral("/api/v1/accounts/3");
inline const QString messagesPath = accountPath + QStringLiteral("/conversations/42/messages");

// The messages the composer posted to the stand-in, in order.
inline QList<RecordedRequest> postedMessages(const StandinServer &server) {
    QList<RecordedRequest> posts;
    for (const RecordedRequest &request : server.requests())
        if (request.method == "POST" && request.path == messagesPath)
            posts << request;
    return posts;
}

// What a fake recorder was asked and what it answers.
struct RecorderScript {
    VoiceRecorder::Start start = VoiceRecorder::Start::Recording;
    QString started; // path of the last start
    int stops = 0;
    int cancels = 0;
};

// Writes a few bytes where it is told to record, and hands that file back when stopped; or
// answers the scripted failure and writes nothing.
class FakeRecorder : public VoiceRecorder {
public:
    explicit FakeRecorder(std::shared_ptr<RecorderScript> script)
        : m_script(std::move(script)) {}

    QCoro::Task<VoiceRecorder::Start> start(QString path) override {
        m_script->started = path;
        if (m_script->start != VoiceRecorder::Start::Recording)
            co_return m_script->start;
        QFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) && file.write("voice") == 5;
        co_return written ? VoiceRecorder::Start::Recording : VoiceRecorder::Start::Failed;
    }
    QCoro::Task<std::optional<QString>> stop() override {
        ++m_script->stops;
        // QCoro 0.8 moves from what co_return names: hand out a copy.
        const QString path = m_script->started;
        co_return path;
    }
    QCoro::Task<> cancel() override {
        ++m_script->cancels;
        co_return;
    }

private:
    std::shared_ptr<RecorderScript> m_script;
};

struct PickerScript {
    bool camera = true;
    std::optional<QString> answer; // what every chooser answers
    QStringList asked;             // "camera", "gallery", "file" in order
};

class FakePicker : public AttachmentPicker {
public:
    explicit FakePicker(std::shared_ptr<PickerScript> script)
        : m_script(std::move(script)) {}

    bool hasCamera() const override { return m_script->camera; }
    QCoro::Task<PickedFile> takePhoto(QWidget *) override {
        m_script->asked << "camera";
        return answer();
    }
    QCoro::Task<PickedFile> pickImage(QWidget *) override {
        m_script->asked << "gallery";
        return answer();
    }
    QCoro::Task<PickedFile> pickFile(QWidget *) override {
        m_script->asked << "file";
        return answer();
    }

private:
    QCoro::Task<PickedFile> answer() const {
        // QCoro 0.8 moves from what co_return names: hand out a copy.
        PickedFile picked{m_script->answer, {}};
        co_return picked;
    }

    std::shared_ptr<PickerScript> m_script;
};

// The columns of a table of keys typed into the composer: the text typed first, the keys (as
// QKeySequence writes them: "Return", "Shift+Return", "Down"), the field afterwards, and what
// was sent ("-": nothing).
inline void addKeyTableColumns() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("posted");
}

// Presses each key in turn, as the keyboard does (shortcuts get their chance first).
inline void press(QWidget *widget, const QStringList &keys) {
    for (const QString &key : keys) {
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

inline QJsonObject canned(const QString &shortCode, const QString &content) {
    return {{"id", shortCode.size()}, {"short_code", shortCode}, {"content", content}};
}

// Eight responses: more than the panel shows.
inline QList<QJsonObject> cannedList() {
    return {canned("bomdia", "Bom dia! Como posso ajudar?"),
            canned("boanoite", "Boa noite, até amanhã."),
            canned("obrigado", "Obrigado pelo contato, tenha um BOM dia."),
            canned("prazo", "O prazo de entrega é de 5 dias úteis."),
            canned("pix", "Segue a chave pix: 123."),
            canned("troca", "Para trocas, responda com o número do pedido."),
            canned("horario", "Atendemos das 8h às 18h."),
            canned("bomfim", "Fim de semana bom para você!")};
}

inline QStringList codesOf(const QList<QJsonObject> &responses) {
    QStringList codes;
    for (const QJsonObject &response : responses)
        codes << response["short_code"].toString();
    return codes;
}

// A chat-like screen on a navigator window with the composer at its bottom.
struct Host {
    NavigatorWindow nav;
    ChatComposer *composer = nullptr;
    std::shared_ptr<RecorderScript> recorder = std::make_shared<RecorderScript>();
    std::shared_ptr<PickerScript> picker = std::make_shared<PickerScript>();

    explicit Host(ChatwootApi *api, qint64 conversation = conversationId) {
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        composer = new ChatComposer(api, conversation, screen);
        composer->setRecorder(std::make_unique<FakeRecorder>(recorder));
        composer->setPicker(std::make_unique<FakePicker>(picker));
        layout->addWidget(composer);
        nav.navigator->push(screen);
    }

    QString toast() const {
        const Toast *shown = SheetProbe::shownToast(nav.window);
        return shown ? shown->text() : QString();
    }

    void type(const QString &text) {
        composer->field()->setFocus();
        composer->field()->setTextWithCursorAtEnd(text);
    }

    // Presses the action button and waits until the send it starts has ended.
    bool sendAndWait(const std::function<void()> &start) {
        QSignalSpy finished(composer, &ChatComposer::sendFinished);
        start();
        return finished.wait(5000);
    }

    // Chooses an entry of the attachment sheet.
    void attachFrom(const QString &label) {
        QTest::mouseClick(composer->attachButton(), Qt::LeftButton);
        QTRY_COMPARE(nav.navigator->depth(), 2);
        QWidget *sheet = nav.navigator->top();
        for (ChoiceRow *row : sheet->findChildren<ChoiceRow *>())
            if (row->text() == label)
                QTest::mouseClick(row, Qt::LeftButton);
    }
};

} // namespace ComposerTest
