#include "shell/qt_translations.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

// Qt's own texts read in Portuguese once the catalogue is installed, as it is at start-up.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void qtsOwnTextsReadInPortuguese() {
        QVERIFY(QtTranslations::install());

        // The right-click menu of every text field, the composer's included.
        QLineEdit field;
        field.setText(QStringLiteral("olá"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts.append(
                    action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
        QVERIFY2(texts.contains(QStringLiteral("Desfazer")), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains(QStringLiteral("Colar")), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains(QStringLiteral("Selecionar tudo")), qPrintable(texts.join(", ")));

        // The standard buttons of dialogs.
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "tst_qt_translations.moc"
