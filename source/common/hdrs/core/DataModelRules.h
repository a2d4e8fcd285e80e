#pragma once

#include <QObject>

class DataModelBase;
class DMTValue;

// Validation engine of a working model. This form registers no rules: each
// value in use is checked on its own and its state is set from the messages.
class DataModelRules : public QObject {
    Q_OBJECT

public:
    explicit DataModelRules(QObject* parent = nullptr);

    // Connects the model's validation requests to validate().
    void setup(DataModelBase* model);

public slots:
    void validate(DMTValue* pDMT, bool isImpacted);

private:
    DataModelBase* m_model = nullptr;
};
