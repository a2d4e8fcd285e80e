// The forms of the dialogs, wizard pages and docks at the demo's default
// font: no caption of a label, check box, radio button, push button or group
// box is cut at the size the form gives it. Our own widget classes are built
// as their Qt base classes. (The family pages are checked as they run, with a
// device and its configuration: tst_pagecaptions.)
#include "CutCaptions.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QXmlStreamReader>
#include <QtTest>
#include <QtUiTools/QUiLoader>

#include <memory>

using namespace vrctest;

class TestFormCaptions : public QObject {
    Q_OBJECT

private slots:
    void noCaptionIsCut_data()
    {
        QTest::addColumn<QString>("path");
        const QDir forms(QStringLiteral(VRC_SOURCE_DIR "/forms"));
        const QStringList names = forms.entryList({ QStringLiteral("*.ui") }, QDir::Files);
        QVERIFY(names.size() > 50);
        for (const QString& name : names) {
            const QString root = rootClass(forms.filePath(name));
            if (root == QLatin1String("QDialog") || root == QLatin1String("QWizardPage")
                || root == QLatin1String("QDockWidget"))
                QTest::newRow(qPrintable(name)) << forms.filePath(name);
        }
    }

    void noCaptionIsCut()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        QtMessageHandler previous = qInstallMessageHandler(quiet);
        std::unique_ptr<QWidget> form(loader.load(&file));
        qInstallMessageHandler(previous);
        QVERIFY2(form, qPrintable(loader.errorString()));
        form->show();
        QCoreApplication::processEvents();

        QStringList cut = cutCaptions(*form);
        // Every page of the form's tab and stacked widgets in turn.
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                cut << cutCaptions(*form);
            }
        }
        for (QStackedWidget* stack : form->findChildren<QStackedWidget*>()) {
            for (int i = 0; i < stack->count(); ++i) {
                stack->setCurrentIndex(i);
                QCoreApplication::processEvents();
                cut << cutCaptions(*form);
            }
        }
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

private:
    static QString rootClass(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QXmlStreamReader xml(&file);
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("widget"))
                return xml.attributes().value(QLatin1String("class")).toString();
            if (xml.name() != QLatin1String("ui"))
                xml.skipCurrentElement();
        }
        return {};
    }

    // The loader's notes on our own classes, built as their base classes.
    static void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }
};

int main(int argc, char* argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    useDemoLook();
    TestFormCaptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formcaptions.moc"
