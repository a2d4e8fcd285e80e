#pragma once

#include <QPointer>
#include <QWizard>

// The current calibration wizard of a Belvanta device, on the working data
// model it is given. The program page runs it modally and destroys it when
// it closes. Its measurement pages are not built yet: the wizard only opens
// and closes, and changes nothing.
class BelvantaCalibrateCurrent : public QWizard {
    Q_OBJECT

public:
    BelvantaCalibrateCurrent(QWidget* parent, QObject* dataModel);

    QObject* dataModel() const { return m_dataModel; }

private:
    QPointer<QObject> m_dataModel;
};
