#include "common/await_task.h"
#include "fault_matrix.h"
#include "navigator_window.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "screens/common/primary_button.h"
#include "screens/servers/add_server_screen.h"
#include "screens/servers/error_box.h"
#include "screens/servers/profile_card.h"
#include "services/storage.h"
#include "theme.h"

#include <QLabel>
#include <QLineEdit>

using FaultMatrix::Fault;

// The validation of a new server answered with each kind of failure: the error box says why,
// the form stays filled for another try, and nothing is stored. (Its deadline is the
// client's fixed one, too long for a test.)
class AddServerFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Theme::apply();
        QVERIFY(m_server.listen());
    }

    // A server saved by one row would make the emptiness check of the next one fail, hence new
    // stores each time.
    void init() {
        Storage::useBackends(std::make_shared<MemorySecureStore>(),
                             std::make_shared<MemoryPreferences>());
    }

    void cleanup() { Storage::resetBackends(); }

    void validation_data() {
        QTest::addColumn<int>("fault");
        // The fault crosses the table as an int and is cast back in validation().
        for (const auto &[name, fault] : FaultMatrix::all())
            if (fault != Fault::Deadline)
                QTest::newRow(name) << int(fault);
    }

    void validation() {
        QFETCH(int, fault);
        FaultMatrix::inject(m_server, "GET", "/api/v1/profile", Fault(fault));
        NavigatorWindow window;
        window.navigator->push(new QLabel(QStringLiteral("servidores")));
        auto *screen = new AddServerScreen;
        auto closed = window.navigator->push(screen);
        auto *address = screen->findChild<QLineEdit *>(QStringLiteral("addressField"));
        address->setText(m_server.baseUrl());
        screen->findChild<QLineEdit *>(QStringLiteral("tokenField"))->setText(m_server.token());
        auto *validate = screen->findChild<PrimaryButton *>(QStringLiteral("validateButton"));
        QTest::mouseClick(validate, Qt::LeftButton);
        // The click returns before the answer has come, so the wait has to precede every check on
        // the error box.
        QTRY_VERIFY(!validate->isBusy());

        auto *error = screen->findChild<ErrorBox *>();
        QVERIFY(error && error->isVisible());
        QVERIFY(!error->message().isEmpty());
        QVERIFY(!screen->findChild<ProfileCard *>());
        // Unlike the profile card, which must not exist at all, the save button has to exist and
        // be hidden.
        QVERIFY(!screen->findChild<PrimaryButton *>(QStringLiteral("saveButton"))->isVisible());
        QCOMPARE(address->text(), m_server.baseUrl());
        QVERIFY(validate->isEnabled());
        QVERIFY(!FaultMatrix::spinning(window.window));
        QVERIFY(TestAwait::await(Storage::loadServers()).isEmpty());
    }

private:
    StandinServer m_server;
};

QTEST_MAIN(AddServerFaultsTest)
#include "tst_faults_add_server.moc"
