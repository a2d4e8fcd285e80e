#pragma once

#include <QDockWidget>
#include <QTextBrowser>
#include <QUrl>

class QHelpEngine;

// A text browser that reads the pages of the help collection.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void setHelpEngine(QHelpEngine* engine) { m_engine = engine; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngine* m_engine = nullptr;
};

// Context help dock: shows the help section of the widget that has the
// input focus, looked up by its object name in the help collection. Its
// browser is made when the dock is first shown or used.
class HelpViewer : public QDockWidget {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // The page shown last; empty before the first section was found.
    QUrl source() const;
    HelpBrowser* browser() const;
    void setVisible(bool visible) override;

public slots:
    // Shows the section for an identifier (a form object name); the help
    // engine is opened on the first call that finds the collection installed.
    // Unknown identifiers change nothing.
    void display(QString ref);
    void warning(QString msg);

private:
    void buildContents();

    HelpBrowser* helpBrowser = nullptr;
    QHelpEngine* m_engine = nullptr;
    bool m_missingReported = false;
};
