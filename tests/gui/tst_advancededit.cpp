// The "Advanced Edit" dialogs of a fault's response and of the trim values,
// and the main window's Trimming entry that opens the second.
#include "CommonDataModel.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "ProtectResponseEdit.h"
#include "Settings.h"
#include "TrimEdit.h"

#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

CommonDataModel* modelOf(int deviceType)
{
    return getGlobalModel(deviceType, true)->dataModel;
}

// The object names of the widgets the Tab key reaches, in its order.
QStringList tabChain(QWidget* dialog)
{
    QStringList names;
    for (QWidget* widget = dialog->nextInFocusChain(); widget != dialog;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(dialog))
            names << widget->objectName();
    }
    return names;
}

// Types into a field as a user does and leaves it with Return.
void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestAdvancedEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        singleInstance = false;
    }

    void init() { setGlobalModel(QStringLiteral("RD5401P01"), QString(), true); }

    void cleanup() { ModeFlags::expert = false; }

    void responseEditShowsTheFault_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("ordinary");
        QTest::addColumn<QStringList>("responses");
        const QStringList lowHiz = { "None", "Low", "High-Z" };
        const QStringList softOff = { "None", "Soft-off" };
        QTest::newRow("Pimo VOUT OV")
            << 5 << "VOUT OVER-VOLTAGE" << int(CommonDataModel::VoutOVEvent)
            << "VOUT OVER-VOLTAGE - Advanced Edit" << true << lowHiz;
        QTest::newRow("Pimo external OT")
            << 5 << "EXTERNAL OVER-TEMPERATURE" << int(CommonDataModel::ExtTOTEvent)
            << "EXTERNAL OVER-TEMPERATURE - Advanced Edit" << false << softOff;
        QTest::newRow("Pimo internal OT")
            << 5 << "INTERNAL OVER-TEMPERATURE" << int(CommonDataModel::IntTOTEvent)
            << "INTERNAL OVER-TEMPERATURE - Advanced Edit" << false << softOff;
        QTest::newRow("Belvanta IOUT OC LV")
            << 4 << "IOUT OVER-CURRENT LOW-VOLTAGE" << int(CommonDataModel::IOutOCLVEvent)
            << "IOUT OVER-CURRENT LOW-VOLTAGE - Advanced Edit" << true << lowHiz;
        QTest::newRow("Belvanta internal OT")
            << 4 << "INTERNAL OVER-TEMPERATURE" << int(CommonDataModel::IntTOTEvent)
            << "INTERNAL OVER-TEMPERATURE - Advanced Edit" << false << softOff;
        QTest::newRow("empty name")
            << 5 << "" << int(CommonDataModel::VOutUVEvent) << " - Advanced Edit" << true << lowHiz;
    }

    void responseEditShowsTheFault()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, name);
        QFETCH(int, event);
        QFETCH(QString, title);
        QFETCH(bool, ordinary);
        QFETCH(QStringList, responses);
        ProtectionEvent& record = modelOf(deviceType)->protectionEvents[event];
        QWidget page;
        ProtectResponseEdit dialog(&page, name, &record);
        QCOMPARE(dialog.parentWidget(), &page);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.minimumSize(), QSize(279, 273));
        QCOMPARE(dialog.maximumSize(), QSize(279, 273));
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.pbOk->autoDefault());

        for (QWidget* shown :
            { static_cast<QWidget*>(dialog.cbResponse), static_cast<QWidget*>(dialog.cbRetries),
                static_cast<QWidget*>(dialog.leDelay), static_cast<QWidget*>(dialog.pbOk) })
            QVERIFY2(shown->isVisibleTo(&dialog), qPrintable(shown->objectName()));
        for (QWidget* optional : { static_cast<QWidget*>(dialog.cHasEvent),
                 static_cast<QWidget*>(dialog.cHasFilter), static_cast<QWidget*>(dialog.cbFilter) })
            QCOMPARE(optional->isVisibleTo(&dialog), ordinary);

        // Hidden fields are bound all the same.
        const QList<QPair<DMWBase*, DMTValue*>> bindings = {
            { dialog.cHasEvent, &record.hasEvent },
            { dialog.cHasFilter, &record.hasFilter },
            { dialog.cbResponse, &record.Response },
            { dialog.cbRetries, &record.Retries },
            { dialog.cbFilter, &record.Filter },
            { dialog.leDelay, &record.Delay },
        };
        for (const auto& binding : bindings)
            QCOMPARE(binding.first->dmt(), binding.second);
        QCOMPARE(itemTexts(dialog.cbResponse), responses);
        QCOMPARE(itemTexts(dialog.cbRetries),
            (QStringList { "None", "1", "2", "3", "4", "5", "6", "Infinity" }));
        if (ordinary) {
            QCOMPARE(itemTexts(dialog.cbFilter), (QStringList { "Slow", "Medium", "Fast" }));
            QCOMPARE(tabChain(&dialog),
                (QStringList { "cHasEvent", "cbResponse", "cbRetries", "leDelay", "cHasFilter",
                    "cbFilter", "pbOk" }));
        }
    }

    // The fields start enabled whatever the switch shows, then follow every
    // change of it, made in the dialog or elsewhere.
    void responseFieldsFollowTheEventSwitch()
    {
        ProtectionEvent& record = modelOf(5)->protectionEvents[CommonDataModel::VoutOVEvent];
        const bool was = record.hasEvent.value();
        record.hasEvent.setValue(false);
        ProtectResponseEdit dialog(nullptr, QStringLiteral("VOUT OVER-VOLTAGE"), &record);
        const QList<QWidget*> fields = { dialog.cHasFilter, dialog.cbResponse, dialog.cbRetries,
            dialog.cbFilter, dialog.leDelay };
        const auto enabledFields = [&fields] {
            int count = 0;
            for (QWidget* field : fields)
                count += field->isEnabled();
            return count;
        };
        QVERIFY(!dialog.cHasEvent->isChecked());
        QCOMPARE(enabledFields(), 5);

        dialog.cHasEvent->click();
        QVERIFY(record.hasEvent.value());
        QCOMPARE(enabledFields(), 5);
        dialog.cHasEvent->click();
        QVERIFY(!record.hasEvent.value());
        QCOMPARE(enabledFields(), 0);
        dialog.cHasEvent->click();
        QCOMPARE(enabledFields(), 5);

        // The page changes the switch while the dialog is open.
        record.hasEvent.setValue(false);
        QVERIFY(!dialog.cHasEvent->isChecked());
        QCOMPARE(enabledFields(), 0);
        record.hasEvent.setValue(true);
        QCOMPARE(enabledFields(), 5);
        record.hasEvent.setValue(was);
    }

    // Every edit is taken at once: closing by the title bar keeps it.
    void responseEditKeepsTheEditOnClose_data()
    {
        QTest::addColumn<bool>("viaOk");
        QTest::newRow("close button") << false;
        QTest::newRow("OK") << true;
    }

    void responseEditKeepsTheEditOnClose()
    {
        QFETCH(bool, viaOk);
        ProtectionEvent& record = modelOf(5)->protectionEvents[CommonDataModel::VoutOVEvent];
        const double response = record.Response.value();
        const double delay = record.Delay.value();
        record.Response.setValue(0);
        {
            ProtectResponseEdit dialog(nullptr, QStringLiteral("VOUT OVER-VOLTAGE"), &record);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.cbResponse->setCurrentText(QStringLiteral("High-Z"));
            type(dialog.leDelay, QStringLiteral("7"));
            if (viaOk)
                dialog.pbOk->click();
            else
                dialog.close();
            QVERIFY(dialog.isHidden());
        }
        QCOMPARE(record.Response.value(), 2.0);
        QCOMPARE(record.Delay.value(), 7.0);
        record.Response.setValue(response);
        record.Delay.setValue(delay);
    }

    // From the main window in the Expert mode: a top-level window over the
    // working model, its trims with the bound field's own mask.
    void trimEditFromTheMainWindow()
    {
        ModeFlags::expert = true;
        MainWindow window;
        auto* action = window.findChild<QAction*>(QStringLiteral("action_Trimming_Settings"));
        QVERIFY(action->isVisible());
        QVERIFY(action->isEnabled());
        CommonDataModel* model = currentGlobalModel->dataModel;
        const QString trim = model->TrimPsu3.toString();

        DialogAnswerer answerer;
        bool answered = false;
        answerer << DialogAnswer::call([&](QWidget* shown) {
            auto* dialog = qobject_cast<TrimEdit*>(shown);
            if (!dialog) {
                shown->close();
                return;
            }
            answered = true;
            QCOMPARE(
                dialog->windowTitle(), QStringLiteral("Edit OTP Trimming Values - Advanced Edit"));
            QVERIFY(!dialog->parentWidget());
            QCOMPARE(dialog->size(), QSize(427, 327));
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            DMWLineEdit bound(nullptr, &model->TrimPsu3);
            QCOMPARE(dialog->leTrimPsu3->inputMask(), bound.inputMask());
            QVERIFY(dialog->leTrimPsu3->inputMask() != QLatin1String("0xHHHH"));
            QCOMPARE(tabChain(dialog),
                (QStringList { "leSensitivity", "leVDNominal", "leTrimIsns0", "leTrimIsns1",
                    "leTrimIsns2", "leTrimIsns3", "leTrimPsu2", "leTrimPsu3", "leTrimPsu4",
                    "leTrimPsu5", "leTrimDPWM", "pbOk" }));
            type(dialog->leTrimPsu3, QStringLiteral("0x001f"));
            dialog->close();
        });
        action->trigger();
        QVERIFY(answered);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(model->TrimPsu3.toString(), QStringLiteral("0x001F"));
        model->TrimPsu3.setFromString(trim);
    }

    // A record without a working model (other makers' controllers) offers
    // no trims: the entry is disabled and its slot opens nothing.
    void trimEntryNeedsAWorkingModel()
    {
        ModeFlags::expert = true;
        MainWindow window;
        auto* action = window.findChild<QAction*>(QStringLiteral("action_Trimming_Settings"));
        SGlobalModel* saved = currentGlobalModel;
        currentGlobalModel = getGlobalModel(6, true);
        QVERIFY(!currentGlobalModel->dataModel);
        window.refreshUi();
        QVERIFY(!action->isEnabled());
        DialogAnswerer answerer;
        QMetaObject::invokeMethod(&window, "on_action_Trimming_Settings_triggered");
        QCoreApplication::processEvents();
        QVERIFY(answerer.seen().isEmpty());
        currentGlobalModel = saved;
        window.refreshUi();
        QVERIFY(action->isEnabled());
    }

    // Every field is bound; the ISNS trims the family does not declare are
    // shown but take no edits.
    void trimEditBindsTheFamilysTrims_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<bool>("upperIsnsDeclared");
        QTest::newRow("Pimo") << 5 << true;
        QTest::newRow("Belvanta") << 4 << false;
    }

    void trimEditBindsTheFamilysTrims()
    {
        QFETCH(int, deviceType);
        QFETCH(bool, upperIsnsDeclared);
        CommonDataModel* model = modelOf(deviceType);
        QWidget parent;
        TrimEdit dialog(&parent, QStringLiteral("Trims"), model);
        QVERIFY(!dialog.parentWidget());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Trims - Advanced Edit"));
        const QList<QPair<DMWLineEdit*, DMTValue*>> bindings = {
            { dialog.leSensitivity, &model->IntTempSen },
            { dialog.leVDNominal, &model->IntTempOff },
            { dialog.leTrimIsns0, &model->TrimISNS0 },
            { dialog.leTrimIsns1, &model->TrimISNS1 },
            { dialog.leTrimIsns2, &model->TrimISNS2 },
            { dialog.leTrimIsns3, &model->TrimISNS3 },
            { dialog.leTrimPsu2, &model->TrimPsu2 },
            { dialog.leTrimPsu3, &model->TrimPsu3 },
            { dialog.leTrimPsu4, &model->TrimPsu4 },
            { dialog.leTrimPsu5, &model->TrimPsu5 },
            { dialog.leTrimDPWM, &model->TrimDPWM },
        };
        for (const auto& binding : bindings) {
            QCOMPARE(binding.first->dmt(), binding.second);
            const bool upper
                = binding.second == &model->TrimISNS2 || binding.second == &model->TrimISNS3;
            QCOMPARE(binding.first->isReadOnly(), upper && !upperIsnsDeclared);
        }

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const QString before = model->TrimISNS2.toString();
        type(dialog.leTrimIsns2, QStringLiteral("0x0042"));
        QCOMPARE(model->TrimISNS2.toString() != before, upperIsnsDeclared);
        model->TrimISNS2.setFromString(before);
    }

    // Given an object that is no working model, the fields stay unbound.
    void trimEditWithoutAModel()
    {
        QObject notAModel;
        TrimEdit dialog(nullptr, QStringLiteral("Trims"), &notAModel);
        for (DMWLineEdit* field : dialog.findChildren<DMWLineEdit*>())
            QVERIFY2(!field->dmt(), qPrintable(field->objectName()));
        TrimEdit none(nullptr, QStringLiteral("Trims"), nullptr);
        QVERIFY(!none.leTrimDPWM->dmt());
    }
};

QTEST_MAIN(TestAdvancedEdit)
#include "tst_advancededit.moc"
