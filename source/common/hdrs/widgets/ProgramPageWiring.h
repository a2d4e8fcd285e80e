#pragma once

#include "PmBusManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>

// The connections every "Control && Program" page makes. A page class
// declares both templates its friends, since its slots are private:
//     template <class Page> friend void connectBusReplies(PmBusManager*, Page*);
//     template <class Page> friend void connectPanelSignals(Page*);

// The PmBusManager replies to the page's slots of the same names (register
// replies to registerReadDone / registerWriteDone, OTP replies to the otp*
// slots, both configuration write replies to otpWriteConfigDone).
template<class Page>
void connectBusReplies(PmBusManager* bus, Page* page)
{
    using B = PmBusManager;
    QObject::connect(bus, &B::pmBusReadByteDone, page, &Page::pmBusReadByteDone);
    QObject::connect(bus, &B::pmBusReadWordDone, page, &Page::pmBusReadWordDone);
    QObject::connect(bus, &B::pmBusReadDoubleWordDone, page, &Page::pmBusReadDoubleWordDone);
    QObject::connect(bus, &B::pmBusReadByteArrayDone, page, &Page::pmBusReadByteArrayDone);
    QObject::connect(bus, &B::pmBusSendByteDone, page, &Page::pmBusSendByteDone);
    QObject::connect(bus, &B::pmBusWriteByteDone, page, &Page::pmBusWriteByteDone);
    QObject::connect(bus, &B::pmBusWriteWordDone, page, &Page::pmBusWriteWordDone);
    QObject::connect(bus, &B::pmBusWriteDoubleWordDone, page, &Page::pmBusWriteDoubleWordDone);
    QObject::connect(bus, &B::pmBusWriteByteArrayDone, page, &Page::pmBusWriteByteArrayDone);
    QObject::connect(bus, &B::readRegisterDone, page, &Page::registerReadDone);
    QObject::connect(bus, &B::writeRegisterDone, page, &Page::registerWriteDone);
    QObject::connect(bus, &B::readOtpDone, page, &Page::otpReadDone);
    QObject::connect(bus, &B::readOtpProgress, page, &Page::otpReadProgress);
    QObject::connect(bus, &B::writeOtpDone, page, &Page::otpWriteDone);
    QObject::connect(bus, &B::writeOtpProgress, page, &Page::otpWriteProgress);
    QObject::connect(bus, &B::jumpToBootloaderDone, page, &Page::jumpToBootloaderDone);
    QObject::connect(bus, &B::jumpToApplicationDone, page, &Page::jumpToApplicationDone);
    QObject::connect(bus, &B::programFirmwareDone, page, &Page::programFirmwareDone);
    QObject::connect(bus, &B::softwareResetDone, page, &Page::softwareResetDone);
    QObject::connect(bus, &B::collectDiagnosticsDone, page, &Page::collectDiagnosticsDone);
    QObject::connect(bus, &B::pmBusScanDone, page, &Page::pmBusScanDone);
    QObject::connect(bus, &B::pmBusScanProgress, page, &Page::pmBusScanProgress);
    QObject::connect(bus, &B::registerScanDone, page, &Page::registerScanDone);
    QObject::connect(bus, &B::registerScanProgress, page, &Page::registerScanProgress);
    QObject::connect(bus, &B::readOtpConfigDone, page, &Page::otpReadConfigDone);
    QObject::connect(bus, &B::writeOtpConfigDone, page, &Page::otpWriteConfigDone);
    QObject::connect(bus, &B::writeOtpMfrStoreDone, page, &Page::otpWriteConfigDone);
}

// The command and register panels and the converters to the page's slots;
// each connection is made once however often the lists are rebuilt.
template<class Page>
void connectPanelSignals(Page* page)
{
    const auto unique = Qt::UniqueConnection;
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    QObject::connect(
        page->cbPmBusNames, indexChanged, page, &Page::when_cbPmBusNames_changed, unique);
    QObject::connect(page->lePmBusCode, &QLineEdit::editingFinished, page,
        &Page::when_lePmBusCode_changed, unique);
    QObject::connect(page->lePmBusSize, &QLineEdit::editingFinished, page,
        &Page::when_lePmBusSize_changed, unique);
    QObject::connect(page->lePmBusWriteValue, &QLineEdit::textChanged, page,
        &Page::when_lePmBusWriteValue_changed, unique);
    QObject::connect(
        page->cbRegisterNames, indexChanged, page, &Page::when_cbRegisterNames_changed, unique);
    QObject::connect(page->leRegisterAddress, &QLineEdit::editingFinished, page,
        &Page::when_leRegisterAddress_changed, unique);
    QObject::connect(
        page->cbLinearCvtType, indexChanged, page, &Page::when_recalculateLinearCvt, unique);
    QObject::connect(page->leLinearCvtNormal, &QLineEdit::editingFinished, page,
        &Page::when_recalculateLinearCvt, unique);
    QObject::connect(page->leLinearCvtEncHex, &QLineEdit::editingFinished, page,
        &Page::when_recalculateLinearCvt, unique);
    QObject::connect(
        page->cbCompCvtType, indexChanged, page, &Page::when_recalculateCompCvt, unique);
    QObject::connect(page->leCompCvtNormal, &QLineEdit::editingFinished, page,
        &Page::when_recalculateCompCvt, unique);
    QObject::connect(page->leCompCvtEncHex, &QLineEdit::editingFinished, page,
        &Page::when_recalculateCompCvt, unique);
}
