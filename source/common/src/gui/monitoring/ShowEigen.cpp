#include "ShowEigen.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PmBusManager.h"
#include "QFormat.h"

#include <QColor>
#include <QHeaderView>
#include <QTimer>
#include <QVector>

#include <cmath>

namespace {

constexpr int staticRole = Qt::UserRole;
constexpr int dynamicRole = Qt::UserRole + 1;

const QString notApplicable = QStringLiteral("n/a");

QString number(double value)
{
    return QString::number(value, 'f', 6);
}

QString componentClass(bool minor)
{
    return minor ? QStringLiteral("Minor") : QStringLiteral("Major");
}

double eigenvalue(int raw)
{
    return QFormat::decode(raw, 12, 4, false);
}

double vectorElement(int raw)
{
    return QFormat::decode(raw, 0, 15, true);
}

// lightBlue where both sets agree, tomato lightened by the difference
// otherwise.
QColor differenceColour(double difference)
{
    const QColor base(difference == 0 ? QStringLiteral("lightBlue") : QStringLiteral("tomato"));
    return base.lighter(int(difference * 50 + 100));
}

QString cellToolTip(double staticValue, int staticRaw, double dynamicValue, int dynamicRaw)
{
    return QStringLiteral("<b>Static:</b><br>  Val %1, Reg %2<br><b>Dynamic:</b><br>  Val %3, "
                          "Reg %4<br><b>Diff value:</b><br>  %5")
        .arg(number(staticValue), toHexString(staticRaw, 4, true), number(dynamicValue),
            toHexString(dynamicRaw, 4, true), number(std::abs(staticValue - dynamicValue)));
}

// Gives the table the shape, emptied, unless it has it already. Its sections
// share the fixed-size dialog's room: sized to their contents, ten columns
// would run past the table's edge.
void shapeTable(QTableWidget* table, int rows, int columns)
{
    if (table->rowCount() == rows && table->columnCount() == columns)
        return;
    table->clearContents();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setRowCount(rows);
    table->setColumnCount(columns);
}

QTableWidgetItem* itemAt(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row, column, item);
    }
    return item;
}

int rawWord(const QTableWidgetItem* item, int role)
{
    return item ? item->data(role).toInt() : 0;
}

void showCell(QTableWidgetItem* item, const QString& text, const QColor& colour,
    const QString& toolTip = QString())
{
    item->setData(Qt::DisplayRole, text);
    item->setData(Qt::BackgroundRole, colour);
    item->setData(Qt::ToolTipRole, toolTip);
}

} // namespace

ShowEigen::ShowEigen(QWidget* parent) : QDialog(nullptr)
{
    Q_UNUSED(parent)
    setupUi(this);
    setFixedSize(size());
    connect(PmBusManager::instance(), &PmBusWorker::pmBusReadByteArrayDone, this,
        &ShowEigen::pmBusReadByteArrayDone);

    const QStringList formats
        = { tr("Static,Dynamic"), tr("Static"), tr("Dynamic"), tr("Diff Value"), tr("Diff Row"),
              tr("M*_T(Static)"), tr("M*_T(Dynamic)"), tr("_T(Static)"), tr("_T(Dynamic)") };
    for (int i = 0; i < formats.size(); ++i)
        cbView->addItem(formats.at(i), i);
    cbView->setCurrentIndex(StaticDynamicView);
    connect(
        cbView, qOverload<int>(&QComboBox::currentIndexChanged), this, &ShowEigen::updateTables);

    readEigen();
    refreshTimer = new QTimer();
    connect(refreshTimer, &QTimer::timeout, this, &ShowEigen::readEigen);
    refreshTimer->start(refreshPeriodMs);
    adjustSize();
}

ShowEigen::~ShowEigen()
{
    delete refreshTimer;
}

void ShowEigen::readEigen()
{
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device || !currentGlobalModel || !currentGlobalModel->dataModel)
        return;
    // The last pair is still on its way: asking again would only queue more.
    if (pending > 0)
        return;
    const int phases = int(currentGlobalModel->dataModel->PhaseNPhaseCfg.value()) + 1;
    const int components = 2 * phases + 2;
    if (components > maxMatrixSize) {
        qWarning("PCA view: %d phases give %d components, more than a block read returns; "
                 "nothing requested",
            phases, components);
        return;
    }
    phaseCount = phases;
    matrixSize = components;
    expectedLength = 2 * components * (components + 1) + 3;

    PmBusManager* pmBus = PmBusManager::instance();
    for (int command : { staticCommand, dynamicCommand }) {
        ++pending;
        pmBus->requestPmBusReadByteArray(this, device->getDeviceId(), command, expectedLength);
    }
}

void ShowEigen::pmBusReadByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
    const QByteArray& value, const QString& error)
{
    Q_UNUSED(deviceId)
    if (correlator != this)
        return;
    if (pending > 0)
        --pending;
    if (!error.isEmpty()) {
        qWarning().noquote() << "PMbus read byte array failed with error" << error;
        return;
    }
    if (command != staticCommand && command != dynamicCommand)
        return;
    if (value.size() != expectedLength) {
        qWarning("Command MFR_EVAL_EVEC_x_READ expected %d bytes, read %d bytes", expectedLength,
            int(value.size()));
        return;
    }
    if (expectedLength > 0 && quint8(value.at(0)) + 1 == expectedLength)
        storeAnswer(value, command == staticCommand ? staticRole : dynamicRole);
    if (command == dynamicCommand)
        updateTables();
}

void ShowEigen::storeAnswer(const QByteArray& value, int role)
{
    QVector<int> words;
    words.reserve(value.size() / 2);
    for (int i = 1; i + 1 < value.size(); i += 2)
        words.append(quint8(value.at(i)) | (quint8(value.at(i + 1)) << 8));
    const int mask = words.takeFirst();
    const int d = matrixSize;

    shapeTable(twComponents, 1, d);
    for (int c = 0; c < d; ++c)
        itemAt(twComponents, 0, c)->setData(role, (1 << c) & mask);
    shapeTable(twValues, 1, d);
    for (int c = 0; c < d; ++c)
        itemAt(twValues, 0, c)->setData(role, words.at(c));
    shapeTable(twVectors, d, d);
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j)
            itemAt(twVectors, i, j)->setData(role, words.at(d + i * d + j));
    }
}

void ShowEigen::updateTables()
{
    const int view = cbView->currentIndex();

    for (int c = 0; c < twComponents->columnCount(); ++c) {
        QTableWidgetItem* item = twComponents->item(0, c);
        if (!item)
            continue;
        const bool staticMinor = item->data(staticRole).toBool();
        const bool dynamicMinor = item->data(dynamicRole).toBool();
        QString text = notApplicable;
        if (view == StaticDynamicView)
            text = componentClass(staticMinor) + QLatin1Char('\n') + componentClass(dynamicMinor);
        else if (view == StaticView)
            text = componentClass(staticMinor);
        else if (view == DynamicView)
            text = componentClass(dynamicMinor);
        showCell(item, text,
            QColor(staticMinor == dynamicMinor ? QStringLiteral("lightBlue")
                                               : QStringLiteral("tomato")));
    }

    for (int c = 0; c < twValues->columnCount(); ++c) {
        QTableWidgetItem* item = twValues->item(0, c);
        if (!item)
            continue;
        const int staticRaw = rawWord(item, staticRole);
        const int dynamicRaw = rawWord(item, dynamicRole);
        const double s = eigenvalue(staticRaw);
        const double y = eigenvalue(dynamicRaw);
        const double difference = std::abs(s - y);
        QString text = notApplicable;
        if (view == StaticDynamicView)
            text = number(s) + QLatin1Char('\n') + number(y);
        else if (view == StaticView)
            text = number(s);
        else if (view == DynamicView)
            text = number(y);
        else if (view == DiffValueView)
            text = number(difference);
        showCell(
            item, text, differenceColour(difference), cellToolTip(s, staticRaw, y, dynamicRaw));
    }

    const int rows = twVectors->rowCount();
    const int columns = twVectors->columnCount();
    QVector<int> staticRaw(rows * columns), dynamicRaw(rows * columns);
    QVector<double> s(rows * columns), y(rows * columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const QTableWidgetItem* item = twVectors->item(i, j);
            const int k = i * columns + j;
            staticRaw[k] = rawWord(item, staticRole);
            dynamicRaw[k] = rawWord(item, dynamicRole);
            s[k] = vectorElement(staticRaw.at(k));
            y[k] = vectorElement(dynamicRaw.at(k));
        }
    }
    // Element (j, i), 0 outside a square table.
    const auto transposed = [rows, columns](const QVector<double>& m, int i, int j) {
        return j < rows && i < columns ? m.at(j * columns + i) : 0.0;
    };
    for (int i = 0; i < rows; ++i) {
        double sum = 0;
        double difference = 0;
        for (int j = 0; j < columns; ++j) {
            sum += s.at(i * columns + j) + y.at(i * columns + j);
            difference += s.at(i * columns + j) - y.at(i * columns + j);
        }
        const bool alignBySum = difference > sum;
        for (int j = 0; j < columns; ++j) {
            const int k = i * columns + j;
            const double absDifference = std::abs(s.at(k) - y.at(k));
            QString text = notApplicable;
            switch (view) {
            case StaticDynamicView:
                text = number(s.at(k)) + QLatin1Char('\n') + number(y.at(k));
                break;
            case StaticView:
                text = number(s.at(k));
                break;
            case DynamicView:
                text = number(y.at(k));
                break;
            case DiffValueView:
                text = number(absDifference);
                break;
            case DiffRowView:
                text = number(alignBySum ? s.at(k) + y.at(k) : s.at(k) - y.at(k));
                break;
            case StaticProductView:
                text = number(s.at(k) * transposed(s, i, j));
                break;
            case DynamicProductView:
                text = number(y.at(k) * transposed(y, i, j));
                break;
            case StaticTransposeView:
                text = number(transposed(s, i, j));
                break;
            case DynamicTransposeView:
                text = number(transposed(y, i, j));
                break;
            default:
                break;
            }
            QTableWidgetItem* item = itemAt(twVectors, i, j);
            showCell(item, text, differenceColour(absDifference),
                cellToolTip(s.at(k), staticRaw.at(k), y.at(k), dynamicRaw.at(k)));
        }
    }
}

void ShowEigen::on_ShowEigen_finished(int result)
{
    Q_UNUSED(result)
    delete refreshTimer;
    refreshTimer = nullptr;
    deleteLater();
}
