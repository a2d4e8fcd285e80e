#pragma once

#include "BodeResultFiles.h"
#include "SCompensatorId.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DMTValue;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class QWidget;
struct SGlobalModel;

// The calculation requests of one compensator editor and the stack of Bode
// charts their result files give. The editor is the correlator of its
// requests; announcements and replies of other requesters, of other
// compensators and of the frequency calculation are ignored. The busy state is
// on from the first announced request to the last reply, and the reply that
// ends the last outstanding request rebuilds the charts of its calculation
// type. Plot navigation (previous, next, the name label) follows the stack.
class BodeCompensatorPlots : public QObject {
    Q_OBJECT

public:
    // Which of the result file sets a finished calculation charts.
    using ChartFilter = std::function<bool(const BodeResults::FileSet& files)>;

    BodeCompensatorPlots(QWidget* editor, SGlobalModel* models, int compensatorIndex,
        QStackedWidget* pages, QAbstractButton* previous, QAbstractButton* next, QLabel* nameLabel,
        ChartFilter charts);

    // The editor's requests announced and not yet answered.
    int pendingCalculations() const { return m_pending; }

    // Whether a request or reply is the editor's own.
    bool isOwn(void* correlator, const SCompensatorId& id) const;

    // One calculation (kind 2 steady state, 3 transient) of the editor's
    // compensator, after the pending calculations and the inputs are checked.
    void requestCalculation(int kind, bool calculate, bool showGraphs);
    // Both calculations without plots, after one check of their inputs; the
    // present plots go.
    void calculateAll();
    // Whether an analysis plot is selected; the error box when none is.
    bool checkAnalyzeGraphsSelection();

    // Drops the pages of the calculation type; with showGraphs, charts the
    // result files of the logs folder and deletes them. The page that was
    // current stays current when its name comes back.
    void rebuildPlots(int calcType, bool showGraphs);
    void removeAllPages();
    void changePlot(bool previous);
    void updatePlotNavigation();

    // The folder of the result files: "logs/" of the application folder.
    static QString resultFolder();

public slots:
    void calculationQueued(
        void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs);
    void calculationDone(void* correlator, SCompensatorId compensatorId, bool calculate,
        bool showGraphs, QString error);

signals:
    // An own reply has been handled.
    void answered();

private:
    void submitCalculation(
        SCompensatorId id, bool calculate, bool showGraphs, const QList<DMTValue*>& inputs);
    bool inputsAccepted(const QList<DMTValue*>& inputs);
    SCompensatorId makeId(int kind) const;

    QWidget* m_editor;
    SGlobalModel* m_models;
    int m_index;
    int m_pending = 0;
    QStackedWidget* m_pages;
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
    QLabel* m_nameLabel;
    ChartFilter m_charts;
};
