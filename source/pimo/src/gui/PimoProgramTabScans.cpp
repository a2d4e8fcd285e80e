#include "PimoProgramTab.h"

#include "NumberConverters.h"

// PMBus and register scans, and the number calculators.

void PimoProgramTab::initScanAndConverterLists()
{
    for (QComboBox* list : { cbPmBusScanType, cbRegisterScanType }) {
        list->setEditable(false);
        list->clear();
        list->addItem(tr("Loops"), 0);
        list->addItem(tr("Seconds"), 1);
    }

    const auto unique = Qt::UniqueConnection;
    cbLinearCvtType->setEditable(false);
    cbLinearCvtType->clear();
    cbLinearCvtType->addItem(
        QStringLiteral("L11  [Misc] (N 5b:2c, Y 11b:2c)"), int(NumberConverters::L11));
    cbLinearCvtType->addItem(
        QStringLiteral("L16  [VOut] (N 5b:2c, Y 16b:uint)"), int(NumberConverters::L16));
    cbLinearCvtType->addItem(
        QStringLiteral("L16S [VOut] (N 5b:2c, Y 16b:2c)"), int(NumberConverters::L16S));
    connect(cbLinearCvtType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_recalculateLinearCvt, unique);
    connect(leLinearCvtNormal, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateLinearCvt, unique);
    connect(leLinearCvtEncHex, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateLinearCvt, unique);
    when_recalculateLinearCvt();

    cbCompCvtType->setEditable(false);
    cbCompCvtType->clear();
    cbCompCvtType->addItem(tr("Two's complement"), int(NumberConverters::TwosComplement));
    connect(cbCompCvtType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_recalculateCompCvt, unique);
    connect(leCompCvtNormal, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateCompCvt, unique);
    connect(leCompCvtEncHex, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateCompCvt, unique);
    when_recalculateCompCvt();
}

void PimoProgramTab::when_recalculateLinearCvt() { }

void PimoProgramTab::when_recalculateCompCvt() { }

void PimoProgramTab::pmBusScanProgress(void*, int, int) { }

void PimoProgramTab::pmBusScanDone(
    void*, SDeviceId, QList<int>, QList<QList<QString>>, QList<int>, QString)
{ }

void PimoProgramTab::registerScanProgress(void*, int, int) { }

void PimoProgramTab::registerScanDone(
    void*, SDeviceId, QList<int>, QList<QList<int>>, QList<int>, QString)
{ }

void PimoProgramTab::on_pbPmBusScan_clicked() { }

void PimoProgramTab::on_pbRegisterScan_clicked() { }
