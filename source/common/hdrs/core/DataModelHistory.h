#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class DataModelBase;
class DMTValue;

// One recorded edit: in the summary the starting and the latest text of a
// parameter, in the full list the texts before and after one change.
struct SDataModelEdit {
    QString abbrev;
    QString oldText;
    QString newText;
};

// Records the working model's changes as texts while the Debug mode flag is
// set; it has no undo of its own.
class DataModelHistory : public QObject {
    Q_OBJECT

public:
    explicit DataModelHistory(QObject* parent = nullptr);

    void attach(DataModelBase* model);
    void detach();

    const QMap<QString, SDataModelEdit>& edits() const { return m_edits; }
    const QList<SDataModelEdit>& order() const { return m_order; }

    void reset();
    QString previousText(const QString& abbrev) const;
    QList<SDataModelEdit> editsOf(const QString& abbrev) const;

signals:
    void signalCleared();
    void signalUpdatedSummary(SDataModelEdit* pDMEdit);
    void signalUpdatedFull(SDataModelEdit* pDMEdit);

public slots:
    void whenDataModelSet(DMTValue* pDMT);

private:
    DataModelBase* m_model = nullptr;
    QMap<QString, SDataModelEdit> m_edits;
    QList<SDataModelEdit> m_order;
};
