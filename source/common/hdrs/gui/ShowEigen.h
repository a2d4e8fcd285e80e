#pragma once

#include "ui_ShowEigen.h"

#include "SDeviceId.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QTimer;

// The principal component analysis that a Pimo device keeps for its anomaly
// detection: the components' classes (major or minor), the eigenvalues and
// the eigenvector matrix, static and dynamic set side by side. Polls the
// selected device every 5 s with the two block reads MFR_EVAL_EVEC_STATIC_READ
// and MFR_EVAL_EVEC_DYNAMIC_READ while open; the tables keep the raw words of
// the last valid answers (static under Qt::UserRole, dynamic under
// Qt::UserRole + 1) and show them in the view format chosen in cbView.
class ShowEigen : public QDialog, public Ui::ShowEigen {
    Q_OBJECT

public:
    static constexpr int staticCommand = 0xB5;
    static constexpr int dynamicCommand = 0xB6;
    static constexpr int refreshPeriodMs = 5000;
    // A block read returns at most 255 bytes after its length byte: ten
    // components at most.
    static constexpr int maxMatrixSize = 10;

    enum ViewFormat {
        StaticDynamicView,
        StaticView,
        DynamicView,
        DiffValueView,
        DiffRowView,
        StaticProductView,
        DynamicProductView,
        StaticTransposeView,
        DynamicTransposeView
    };

    // A top-level window: the parent is not used.
    explicit ShowEigen(QWidget* parent = nullptr);
    ~ShowEigen() override;

    int getPhaseCount() const { return phaseCount; }
    int getMatrixSize() const { return matrixSize; }
    int getExpectedLength() const { return expectedLength; }
    // Requests sent and not yet answered.
    int pendingReplies() const { return pending; }
    bool isPolling() const { return refreshTimer != nullptr; }

public slots:
    // Asks the selected device for both sets, unless a pair is outstanding.
    void readEigen();
    // Renders the stored words in the current view format.
    void updateTables();
    void pmBusReadByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    // Closed: polling ends and the dialog deletes itself later, so it is
    // made with new.
    void on_ShowEigen_finished(int result);

private:
    // Stores a valid answer's words under role.
    void storeAnswer(const QByteArray& value, int role);

    int phaseCount = 0;
    int matrixSize = 0;
    int expectedLength = 0;
    int pending = 0;
    QTimer* refreshTimer = nullptr;
};
