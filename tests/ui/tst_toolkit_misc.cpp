#include "theme.h"
#include "ui/floating_button.h"
#include "ui/section_caption.h"
#include "ui/spinner.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestToolkitMisc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(); }

    void floatingButtonStaysInTheBottomRightCornerAboveTheHost();
    void spinnerTurnsOnlyWhileShown();
    void sectionCaptionKeepsItsLookUnderTheApplicationStyle();
};

void TestToolkitMisc::floatingButtonStaysInTheBottomRightCornerAboveTheHost() {
    QWidget host;
    host.resize(400, 300);
    auto *button = new FloatingButton(QStringLiteral("add"), QStringLiteral("Adicionar"), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(button->accessibleName(), QStringLiteral("Adicionar"));
    QVERIFY(button->isVisible());

    const auto corner = [&] {
        return QPoint(host.width() - FloatingButton::margin,
                      host.height() - FloatingButton::margin);
    };
    QCOMPARE(button->geometry().bottomRight() + QPoint(1, 1), corner());
    host.resize(640, 480);
    QCOMPARE(button->geometry().bottomRight() + QPoint(1, 1), corner());
    QVERIFY(button->height() + FloatingButton::margin <= FloatingButton::clearance);

    // Content the host gets later does not cover it.
    auto *late = new QLabel(QStringLiteral("lista"), &host);
    late->setGeometry(host.rect());
    late->show();
    QCoreApplication::processEvents();
    QCOMPARE(host.childAt(button->geometry().center()), button);

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestToolkitMisc::spinnerTurnsOnlyWhileShown() {
    QWidget window;
    auto *spinner = new Spinner(&window);
    QCOMPARE(spinner->accessibleName(), QStringLiteral("Carregando"));
    QCOMPARE(spinner->sizeHint(), QSize(36, 36));
    QVERIFY(!spinner->isSpinning());
    window.show();
    QVERIFY(spinner->isSpinning());
    spinner->hide();
    QVERIFY(!spinner->isSpinning());
    spinner->show();
    window.hide();
    QVERIFY(!spinner->isSpinning());
}

void TestToolkitMisc::sectionCaptionKeepsItsLookUnderTheApplicationStyle() {
    SectionCaption caption(QStringLiteral("MEUS SERVIDORES"));
    caption.show();
    caption.ensurePolished();
    for (const qreal scale : {1.0, 1.5}) {
        Theme::setTextScale(scale);
        QCOMPARE(caption.font().pixelSize(), Theme::pixelSize(FontRole::Caption));
        QVERIFY(caption.font().bold());
        QVERIFY(caption.font().letterSpacing() > 0);
        QCOMPARE(caption.palette().color(QPalette::WindowText), Theme::mutedGrey);
    }
    Theme::setTextScale(1.0);
}

QTEST_MAIN(TestToolkitMisc)
#include "tst_toolkit_misc.moc"
