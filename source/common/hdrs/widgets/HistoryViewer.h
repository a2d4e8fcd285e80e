#pragma once

#include <QDockWidget>
#include <QMetaObject>
#include <QPointer>

class DataModelBase;
class DataModelHistory;
class QTableWidget;
struct SDataModelEdit;

namespace Ui {
class HistoryViewer;
}

// The edit-history dock: the parameters whose text differs from where it
// started (summary) and every recorded change in order (full list). Undo sets
// the selected summary rows back to their starting texts, in model order.
// Infinity shows as its sign. The form is built when the dock is first shown
// or a table is asked for, and filled from the history then.
class HistoryViewer : public QDockWidget {
    Q_OBJECT

public:
    explicit HistoryViewer(QWidget* parent = nullptr);
    ~HistoryViewer() override;

    // Follows the edit history of the model; without one, that of the current
    // global model record's working model. The model replaces its history
    // when it is set up again; the dock follows the new one.
    void setup(DataModelBase* model = nullptr);

    QTableWidget* summaryTable() const;
    QTableWidget* fullTable() const;
    void setVisible(bool visible) override;

public slots:
    void populateTable();
    void whenUpdatedSummary(SDataModelEdit* pDMEdit);
    void whenUpdatedFull(SDataModelEdit* pDMEdit);

private slots:
    void on_pbUndo_clicked();

private:
    void buildForm();
    void followHistory();
    // The first summary row whose abbreviation does not sort before this one.
    int firstSummaryRowNotBefore(const QString& abbrev) const;
    void removeSummaryRows(const QString& abbrev);
    void addSummaryRow(const SDataModelEdit& edit);
    void addFullRow(const SDataModelEdit& edit);

    Ui::HistoryViewer* ui = nullptr;
    QPointer<DataModelBase> m_model;
    QPointer<DataModelHistory> m_history;
    QMetaObject::Connection m_modelConnection;
    QMetaObject::Connection m_historyConnections[3];
};
