#include "DeviceSecrets.h"
#include "TestEnvironment.h"

#include <QSettings>
#include <QtTest>

class TestDeviceSecrets : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().remove(QStringLiteral("secrets")); }

    void missingSettingsAreErrors()
    {
        QString error;
        QVERIFY(DeviceSecrets::pimoUnlockKey(QStringLiteral("RevA 01.02.70"), error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("secrets/pimoUnlockKey_RevA_01.02.70")));

        quint32 constant = 0;
        error.clear();
        QVERIFY(!DeviceSecrets::belvantaUnlockConstant(constant, error));
        QVERIFY(error.contains(QStringLiteral("belvantaUnlockConstant")));

        quint16 code = 0;
        error.clear();
        QVERIFY(!DeviceSecrets::otpAccessCode(code, error));
        error.clear();
        QVERIFY(!DeviceSecrets::softwareResetTrigger(code, error));
        QVERIFY(error.contains(QStringLiteral("softwareResetTrigger")));
    }

    void malformedSettingsAreErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("key too short") << "pimoUnlockKey_RevA_01.02.70" << "00112233";
        QTest::newRow("key not hex") << "pimoUnlockKey_RevA_01.02.70"
                                     << "zz112233445566778899aabbccddeeff";
        QTest::newRow("constant too long") << "belvantaUnlockConstant" << "123456789";
        QTest::newRow("code not hex") << "otpAccessCode" << "12G4";
        QTest::newRow("key with one letter O") << "pimoUnlockKey_RevA_01.02.70"
                                               << "O0112233445566778899aabbccddeeff";
        QTest::newRow("key with a blank inside") << "pimoUnlockKey_RevA_01.02.70"
                                                 << "00112233445566778899aabbccdd eef";
        QTest::newRow("constant with a blank") << "belvantaUnlockConstant" << "1234 678";
    }
    void malformedSettingsAreErrors()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QSettings().setValue(QStringLiteral("secrets/") + key, text);
        QString error;
        quint32 constant = 0;
        quint16 code = 0;
        if (key.startsWith(QStringLiteral("pimo")))
            QVERIFY(DeviceSecrets::pimoUnlockKey(QStringLiteral("RevA 01.02.70"), error).isEmpty());
        else if (key == QStringLiteral("belvantaUnlockConstant"))
            QVERIFY(!DeviceSecrets::belvantaUnlockConstant(constant, error));
        else
            QVERIFY(!DeviceSecrets::otpAccessCode(code, error));
        QVERIFY(error.contains(key));
    }

    void configuredValuesAreRead()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("secrets/pimoUnlockKey_RevA_01.05.14"),
            QStringLiteral("00112233445566778899AABBCCDDEEFF"));
        settings.setValue(QStringLiteral("secrets/belvantaUnlockConstant"), QStringLiteral("cafe0123"));
        settings.setValue(QStringLiteral("secrets/otpAccessCode"), QStringLiteral("A55A"));

        QString error;
        QCOMPARE(DeviceSecrets::pimoUnlockKey(QStringLiteral("RevA 01.05.14"), error),
            QByteArray::fromHex("00112233445566778899aabbccddeeff"));
        QVERIFY(error.isEmpty());
        quint32 constant = 0;
        QVERIFY(DeviceSecrets::belvantaUnlockConstant(constant, error));
        QCOMPARE(constant, 0xCAFE0123u);
        quint16 code = 0;
        QVERIFY(DeviceSecrets::otpAccessCode(code, error));
        QCOMPARE(code, quint16(0xA55A));
    }

    // A scenario's values stand in for the settings during its run only.
    void runValuesTakeThePlaceOfSettings()
    {
        QSettings().setValue(QStringLiteral("secrets/otpAccessCode"), QStringLiteral("1234"));
        QVERIFY(DeviceSecrets::isSecretName(QStringLiteral("otpAccessCode")));
        QVERIFY(DeviceSecrets::isSecretName(DeviceSecrets::pimoUnlockKeyName("RevA 01.02.70")));
        QVERIFY(!DeviceSecrets::isSecretName(QStringLiteral("password")));

        DeviceSecrets::setRunValues({ { QStringLiteral("otpAccessCode"), QStringLiteral("BEEF") } });
        quint16 code = 0;
        QString error;
        QVERIFY(DeviceSecrets::otpAccessCode(code, error));
        QCOMPARE(code, quint16(0xBEEF));
        QCOMPARE(QSettings().value(QStringLiteral("secrets/otpAccessCode")).toString(),
            QStringLiteral("1234"));

        DeviceSecrets::setRunValues({});
        QVERIFY(DeviceSecrets::otpAccessCode(code, error));
        QCOMPARE(code, quint16(0x1234));
    }

    void revisionsWithoutKeyUseAnEmptyKey()
    {
        QString error;
        QVERIFY(!DeviceSecrets::hasPimoUnlockKey(QStringLiteral("RevA 01.05.00")));
        QVERIFY(DeviceSecrets::hasPimoUnlockKey(QStringLiteral("RevA 01.02.44")));
        QVERIFY(DeviceSecrets::pimoUnlockKey(QStringLiteral("RevA 01.05.00"), error).isEmpty());
        QVERIFY(error.isEmpty());
    }

    void responses()
    {
        // HMAC-SHA1 reference values (RFC 2202, case 2).
        QCOMPARE(DeviceSecrets::pimoUnlockResponse("what do ya want for nothing?", "Jefe").toHex(),
            QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
        const quint32 a = DeviceSecrets::belvantaUnlockResponse(0x12345678, 0xCAFE0123);
        QCOMPARE(DeviceSecrets::belvantaUnlockResponse(0x12345678, 0xCAFE0123), a);
        QVERIFY(a != DeviceSecrets::belvantaUnlockResponse(0x12345678, 0xCAFE0124));
        QVERIFY(a != DeviceSecrets::belvantaUnlockResponse(0x12345679, 0xCAFE0123));
    }
};

VRC_TEST_MAIN(TestDeviceSecrets)
#include "tst_devicesecrets.moc"
